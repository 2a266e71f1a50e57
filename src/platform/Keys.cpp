/*
 * Converts between Qt's key and mouse input and Windows-style codes: virtual keys, shift-state
 * flags, shortcut words, key and mouse message data, and point parameters. Two tables drive key
 * conversion both ways. VirtualKeyFromQt checks the keypad table first when the keypad modifier is
 * set. QtKeyFromVirtualKey takes the first matching entry, so table order decides which Qt key a
 * shared virtual key returns. Shortcuts pack a virtual key in the low byte together with Shift,
 * Ctrl and Alt flags, and the key-sequence functions go through these packers.
 */
#include "platform/Keys.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <array>
#include <utility>

namespace platform {

// Meta and keypad modifiers have no flag here and are dropped.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (modifiers & Qt::AltModifier) shift |= ssAlt;
    if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
    if (buttons & Qt::LeftButton) shift |= ssLeft;
    if (buttons & Qt::RightButton) shift |= ssRight;
    if (buttons & Qt::MiddleButton) shift |= ssMiddle;
    return shift;
}

namespace {

// Qt keys whose virtual key is not their own code.
constexpr std::array<std::pair<int, std::uint16_t>, 49> kKeyTable{{
    {Qt::Key_Backspace, VK_BACK},     {Qt::Key_Tab, VK_TAB},           {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},        {Qt::Key_Return, VK_RETURN},     {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},        {Qt::Key_Control, VK_CONTROL},   {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},        {Qt::Key_CapsLock, VK_CAPITAL},  {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},        {Qt::Key_PageUp, VK_PRIOR},      {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},            {Qt::Key_Home, VK_HOME},         {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},              {Qt::Key_Right, VK_RIGHT},       {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Select, VK_SELECT},      {Qt::Key_Printer, VK_PRINT},     {Qt::Key_Execute, VK_EXECUTE},
    {Qt::Key_Print, VK_SNAPSHOT},     {Qt::Key_Insert, VK_INSERT},     {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},          {Qt::Key_Meta, VK_LWIN},         {Qt::Key_Super_L, VK_LWIN},
    {Qt::Key_Super_R, VK_RWIN},       {Qt::Key_Menu, VK_APPS},         {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},  {Qt::Key_Semicolon, VK_OEM_1},   {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},     {Qt::Key_Plus, VK_OEM_PLUS},     {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},    {Qt::Key_Period, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},    {Qt::Key_BracketLeft, VK_OEM_4}, {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_Apostrophe, VK_OEM_7},  {Qt::Key_Cancel, VK_CANCEL},
    {Qt::Key_Exit, VK_ATTN},
}};

// Keypad keys that are not digits.
constexpr std::array<std::pair<int, std::uint16_t>, 7> kKeypadTable{{
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},    {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
    {Qt::Key_Enter, VK_RETURN},
}};

}  // namespace

// Example: Qt::Key_5 with the keypad modifier gives VK_NUMPAD0 + 5, and without it '5'. Keypad
// keys missing from the keypad table, such as the arrows, fall through to the main table. Keys
// with no mapping give 0.
std::uint16_t VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::KeypadModifier) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return std::uint16_t(VK_NUMPAD0 + (qtKey - Qt::Key_0));
        for (const auto& [qt, vk] : kKeypadTable)
            if (qt == qtKey) return vk;
    }
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return std::uint16_t(qtKey);  // the same codes
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return std::uint16_t(VK_F1 + (qtKey - Qt::Key_F1));
    for (const auto& [qt, vk] : kKeyTable)
        if (qt == qtKey) return vk;
    return 0;
}

// Example: VK_NUMPAD0 + 3 gives Qt::Key_3 with no keypad flag; a caller that needs the flag adds
// it, as ShortCutToKeySequence does.
int QtKeyFromVirtualKey(std::uint16_t key)
{
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return key;
    if (key >= VK_F1 && key <= VK_F24) return Qt::Key_F1 + (key - VK_F1);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return Qt::Key_0 + (key - VK_NUMPAD0);
    for (const auto& [qt, vk] : kKeypadTable)
        if (vk == key && vk != VK_RETURN && qt != Qt::Key_Comma) return qt;
    // The first match wins: VK_TAB gives Key_Tab rather than Key_Backtab, and VK_LWIN gives
    // Key_Meta.
    for (const auto& [qt, vk] : kKeyTable)
        if (vk == key) return qt;
    return Qt::Key_unknown;
}

QString KeyPressText(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers mods = event.modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    const int key = event.key();
    // Ctrl+Alt is AltGr on many keyboards: it types the character it shows.
    if (alt && !ctrl) return {};
    switch (key) {
    case Qt::Key_Backspace: return QString(QChar(8));
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return QString(QChar(9));
    case Qt::Key_Return:
    // Ctrl+Enter types a line feed (10); plain Enter types a carriage return (13).
    case Qt::Key_Enter: return QString(QChar(ctrl ? 10 : 13));
    case Qt::Key_Escape: return QString(QChar(27));
    default: break;
    }
    if (ctrl && !alt) {
        // Ctrl+A to Ctrl+Z give codes 1 to 26, so Ctrl+C gives 3; other Ctrl keys type nothing.
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return QString(QChar(key - Qt::Key_A + 1));
        return {};
    }
    const QString text = event.text();
    // Control characters and DEL in Qt's text are dropped. Presses with Ctrl+Alt reach here and
    // use the typed text.
    if (text.isEmpty() || text[0].unicode() < 32 || text[0].unicode() == 127) return {};
    return text;
}

TShortCut ShortCut(std::uint16_t key, TShiftState shift)
{
    // Only the low byte holds the key, so a larger code cannot be a shortcut.
    if (key & 0xFF00) return scNone;
    TShortCut sc = key;
    if (shift & ssShift) sc |= scShift;
    if (shift & ssCtrl) sc |= scCtrl;
    if (shift & ssAlt) sc |= scAlt;
    return sc;
}

void ShortCutToKey(TShortCut shortCut, std::uint16_t& key, TShiftState& shift)
{
    key = shortCut & 0xFF;
    shift = 0;
    if (shortCut & scShift) shift |= ssShift;
    if (shortCut & scCtrl) shift |= ssCtrl;
    if (shortCut & scAlt) shift |= ssAlt;
}

// Only the modifiers are passed, since ShortCut keeps just Shift, Ctrl and Alt.
TShortCut ShortCutFromKeyEvent(const QKeyEvent& event)
{
    return ShortCut(VirtualKeyFromQt(event.key(), event.modifiers()), ShiftStateFromQt(event.modifiers()));
}

namespace {

// The keypad range of virtual keys, VK_SEPARATOR excepted.
bool IsKeypadKey(std::uint16_t key) { return key >= VK_NUMPAD0 && key <= VK_DIVIDE && key != VK_SEPARATOR; }

}  // namespace

QKeySequence ShortCutToKeySequence(TShortCut shortCut)
{
    if (shortCut == scNone) return {};
    std::uint16_t key = 0;
    TShiftState shift = 0;
    ShortCutToKey(shortCut, key, shift);
    const int qtKey = QtKeyFromVirtualKey(key);
    if (qtKey == Qt::Key_unknown) return {};
    Qt::KeyboardModifiers mods;
    if (shift & ssShift) mods |= Qt::ShiftModifier;
    if (shift & ssCtrl) mods |= Qt::ControlModifier;
    if (shift & ssAlt) mods |= Qt::AltModifier;
    // The keypad flag lets ShortCutFromKeySequence map the key back to its keypad code:
    // Ctrl+VK_ADD becomes Ctrl+Keypad+Plus and comes back as Ctrl+VK_ADD.
    if (IsKeypadKey(key)) mods |= Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(mods, Qt::Key(qtKey)));
}

TShortCut ShortCutFromKeySequence(const QKeySequence& sequence)
{
    // Empty and multi-chord sequences have no shortcut.
    if (sequence.count() != 1) return scNone;
    const QKeyCombination combination = sequence[0];
    const std::uint16_t key = VirtualKeyFromQt(combination.key(), combination.keyboardModifiers());
    if (key == 0) return scNone;
    return ShortCut(key, ShiftStateFromQt(combination.keyboardModifiers()));
}

std::intptr_t KeyDataFromShiftState(TShiftState shift)
{
    // The shift state goes to bits 16 to 23, and Alt also sets bit 29; KeyDataToShiftState reads
    // both back.
    std::intptr_t data = std::intptr_t(shift & 0xFF) << 16;
    if (shift & ssAlt) data |= std::intptr_t(1) << 29;
    return data;
}

TShiftState KeyDataToShiftState(std::intptr_t keyData)
{
    // Only Shift, Ctrl and Alt are kept, and bit 29 alone also gives Alt.
    TShiftState shift = TShiftState((keyData >> 16) & 0xFF) & (ssShift | ssCtrl | ssAlt);
    if (keyData & (std::intptr_t(1) << 29)) shift |= ssAlt;
    return shift;
}

namespace {

// One table serves both directions, so the two functions below invert each other for these six
// flags.
constexpr std::array<std::pair<TShiftState, unsigned>, 6> kMouseKeys{{
    {ssShift, MK_SHIFT}, {ssCtrl, MK_CONTROL}, {ssAlt, MK_ALT},
    {ssLeft, MK_LBUTTON}, {ssRight, MK_RBUTTON}, {ssMiddle, MK_MBUTTON},
}};

}  // namespace

unsigned MouseKeysFromShiftState(TShiftState shift)
{
    unsigned keys = 0;
    for (const auto& [state, key] : kMouseKeys)
        if (shift & state) keys |= key;
    return keys;
}

TShiftState MouseKeysToShiftState(unsigned keys)
{
    TShiftState shift = 0;
    for (const auto& [state, key] : kMouseKeys)
        if (keys & key) shift |= state;
    return shift;
}

std::intptr_t PointToLParam(int x, int y)
{
    // x fills the low 32 bits and y the high 32, each as its two's-complement bits. Example: x -1
    // and y 2 give low bits all set and high bits 2, and LParamX reads the low half back as
    // signed, -1.
    return std::intptr_t((std::uint64_t(std::uint32_t(y)) << 32) | std::uint32_t(x));
}

int LParamX(std::intptr_t lParam) { return int(std::int32_t(std::uint32_t(std::uint64_t(lParam) & 0xFFFFFFFFu))); }

int LParamY(std::intptr_t lParam) { return int(std::int32_t(std::uint32_t(std::uint64_t(lParam) >> 32))); }

}  // namespace platform
