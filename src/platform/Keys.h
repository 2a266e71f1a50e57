// The key vocabulary of the class library: virtual-key codes, shift states, mouse buttons, and the
// one translation from Qt's key and mouse events to them, so that every control sees the same keys.
#pragma once

#include <QChar>
#include <QString>
#include <Qt>

#include <cstdint>
#include <optional>

class QKeyEvent;
class QKeySequence;

namespace platform {

// Shift state: which modifier keys and mouse buttons are held, and whether this is a double click.
enum TShiftStateFlag : unsigned {
    ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64
};
using TShiftState = unsigned;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);

// Virtual-key codes (the values a Windows program sees).
constexpr std::uint16_t VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04,
    VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
    VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21,
    VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27,
    VK_DOWN = 0x28, VK_SELECT = 0x29, VK_PRINT = 0x2A, VK_EXECUTE = 0x2B, VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_HELP = 0x2F, VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D,
    VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F24 = 0x87, VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
    VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3, VK_LMENU = 0xA4,
    VK_RMENU = 0xA5, VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC,
    VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE, VK_PROCESSKEY = 0xE5, VK_ATTN = 0xF6, VK_OEM_CLEAR = 0xFE;

// The virtual key of a Qt key (0 when there is none); keypad keys become the numeric-pad codes.
std::uint16_t VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
// The Qt key of a virtual key (Qt::Key_unknown when there is none); the inverse of the above.
int QtKeyFromVirtualKey(std::uint16_t key);

// The characters a key press delivers to KeyPress, one WM_CHAR each, as the Windows keyboard
// produces them: control characters for Backspace, Tab, Return and Escape, Ctrl+letter as 1..26
// (Ctrl+V = 22), nothing for Alt combinations and keys without text; a key's whole text
// otherwise (both halves of a character outside the basic plane, a dead key's accent with its
// letter).
QString KeyPressText(const QKeyEvent& event);

// A short-cut, the form menus and editors store a key combination in: the virtual key in the low
// byte with scShift, scCtrl and scAlt.
using TShortCut = std::uint16_t;
constexpr TShortCut scNone = 0, scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
// scNone for a key beyond one byte.
TShortCut ShortCut(std::uint16_t key, TShiftState shift);
void ShortCutToKey(TShortCut shortCut, std::uint16_t& key, TShiftState& shift);
// The short-cut of a key press (keypad keys as the numeric-pad codes).
TShortCut ShortCutFromKeyEvent(const QKeyEvent& event);
// Qt's one-key sequence of a short-cut, empty for scNone or a key Qt has no name for; keypad keys
// carry the keypad modifier, so that the way back gives the same short-cut.
QKeySequence ShortCutToKeySequence(TShortCut shortCut);
// The short-cut of a one-key sequence; scNone for an empty sequence, one of several keys, or a key
// without a virtual key.
TShortCut ShortCutFromKeySequence(const QKeySequence& sequence);

// Key messages carry the shift state of their moment in bits 16-23 of LParam (where Windows keeps
// the scan code, which nothing here reads) and Alt in bit 29, as Windows does.
std::intptr_t KeyDataFromShiftState(TShiftState shift);
TShiftState KeyDataToShiftState(std::intptr_t keyData);

// Mouse messages: the key flags of WParam, and the point packed whole into LParam (32 bits each,
// so wide controls keep their coordinates). Alt travels in the flags too (MK_ALT, a bit Windows
// leaves unused) instead of being read from the keyboard afterwards.
constexpr unsigned MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08, MK_MBUTTON = 0x10,
                   MK_ALT = 0x1000;
unsigned MouseKeysFromShiftState(TShiftState shift);
TShiftState MouseKeysToShiftState(unsigned keys);
std::intptr_t PointToLParam(int x, int y);
int LParamX(std::intptr_t lParam);
int LParamY(std::intptr_t lParam);

}  // namespace platform
