/*
 * Implements a masked text editor whose typing, deleting, pasting, composition and focus changes
 * all pass through a mask mode, either a template or a regular expression, built from the
 * properties' mask kind and mask text. The properties keep the mask settings and a cached detached
 * mode (TempMode) for formatting, validating and judging text with no editor attached. The editor
 * owns a live mode that reaches back into it only through the Port adapter. The m_quietSelection
 * flag stops the line edit's selection and text notices from feeding the mode's own writes back
 * into it. InitializeEdit must run before any of this, because the mode is created there. A filter
 * helper, the unit's registration and the streaming of the settings close the file.
 */
#include "controls/edit/cxMaskEdit.h"
#include "controls/edit/cxEdit_Streaming.h"

#include "controls/edit/cxFilterControlUtils.h"

#include "platform/Files.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace cx {

using platform::TShiftState;
using platform::Variant;

namespace {
// A null or empty variant gives an empty string, so no caller ever converts a null value to text.
QString TextOf(const Variant& value) { return value.IsNull() || value.IsEmpty() ? QString() : value.ToString(); }
// Every kind other than the standard template counts as a regular expression here. Only a move
// between these two families clears the mask text.
bool IsRegExprKind(TcxEditMaskKind kind) { return kind != TcxEditMaskKind::emkStandard; }
}  // namespace

// ---- properties -----------------------------------------------------------------------------

TcxCustomEditClass TcxCustomMaskEditProperties::TClass::EditClass() const { return TcxMaskEdit::StaticClass(); }

// Masked editors validate on Enter by default, which is where ValidateMaskedText can reject an
// incomplete value.
TcxCustomMaskEditProperties::TcxCustomMaskEditProperties(platform::TPersistent* owner)
    : TcxCustomTextEditProperties(owner)
{
    SetValidateOnEnter(true);
}

TcxCustomMaskEditProperties::~TcxCustomMaskEditProperties() = default;

// Each setter compares first, so assigning the current value sends no SignalChanged and starts no
// HandlePropertiesChange round in the editors.
void TcxCustomMaskEditProperties::SetAlwaysShowBlanksAndLiterals(bool value)
{
    if (m_alwaysShowBlanksAndLiterals == value) return;
    m_alwaysShowBlanksAndLiterals = value;
    SignalChanged();
}

void TcxCustomMaskEditProperties::SetCaseInsensitive(bool value)
{
    if (m_caseInsensitive == value) return;
    m_caseInsensitive = value;
    SignalChanged();
}

// Returns the mask in force. A standard kind whose stored text IsEmptyMaskText takes the default
// values provider's mask, and gives an empty string when there is no provider.
QString TcxCustomMaskEditProperties::EditMask() const
{
    if (m_maskKind == TcxEditMaskKind::emkStandard && IsEmptyMaskText(m_editMask)) {
        const IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
        return provider ? provider->DefaultEditMask() : QString();
    }
    return m_editMask;
}

void TcxCustomMaskEditProperties::SetEditMask(const QString& value)
{
    // A value equal to the mask in force (for instance the provider's default) is stored without a
    // change notice, since nothing shown would differ.
    if (value == EditMask()) {
        m_editMask = value;
        return;
    }
    // A mask that does not compile raises here, before anything changed.
    CreateMode(m_maskKind, nullptr)->SetMask(value);
    m_editMask = value;
    SignalChanged();
}

void TcxCustomMaskEditProperties::SetMaskKind(TcxEditMaskKind value)
{
    if (m_maskKind == value) return;
    // A template string would be read as an expression after the switch, or the other way round,
    // so the text is dropped. A move between two expression kinds keeps it.
    if (IsRegExprKind(m_maskKind) != IsRegExprKind(value)) m_editMask.clear();
    m_maskKind = value;
    SignalChanged();
}

std::unique_ptr<TcxMaskEditCustomMode> TcxCustomMaskEditProperties::CreateMode(TcxEditMaskKind kind,
                                                                             IcxMaskEditPort* edit) const
{
    // With a null edit the mode is detached from any editor; TempMode and SetEditMask use it this
    // way only to parse and format.
    return CreateMaskMode(kind, edit, this);
}

// With a mask the base's length limit is not used, and 0 is returned.
int TcxCustomMaskEditProperties::MaxLength() const { return HasMask() ? 0 : TcxCustomTextEditProperties::MaxLength(); }

// With a mask every value is accepted here; the mask's own check is left to ValidateMaskedText.
bool TcxCustomMaskEditProperties::AcceptsEditValue(const Variant& value, bool focused) const
{
    return HasMask() || TcxCustomTextEditProperties::AcceptsEditValue(value, focused);
}

unsigned TcxCustomMaskEditProperties::DisplayFormatFlags() const { return HasMask() ? 0 : 1; }

// The cached mode is rebuilt whenever its kind or mask text no longer matches the properties.
// Callers receive a shared_ptr, so a mode in use stays alive even if PropagateChange or a later
// call replaces the cache.
std::shared_ptr<TcxMaskEditCustomMode> TcxCustomMaskEditProperties::TempMode() const
{
    const QString mask = EditMask();
    if (!m_tempMode || m_tempMode->ModeMaskKind() != m_maskKind || m_tempMode->EditMaskText() != mask) {
        std::shared_ptr<TcxMaskEditCustomMode> mode = CreateMode(m_maskKind, nullptr);
        mode->SetMask(mask);
        m_tempMode = std::move(mode);
    }
    return m_tempMode;
}

// Without a mask, or when unfocused with a provider display format, the text properties convert.
// Otherwise the mode renders the text.
void TcxCustomMaskEditProperties::EditValueToDisplayValue(const Variant& editValue, Variant& displayValue,
                                                          bool focused) const
{
    const IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
    if (!HasMask() || (!focused && provider && provider->DefaultDisplayFormat().size() > 0)) {
        TcxCustomTextEditProperties::EditValueToDisplayValue(editValue, displayValue, focused);
        return;
    }
    // The held pointer keeps the mode alive for the rest of the call, even if the cache is
    // replaced meanwhile.
    const std::shared_ptr<TcxMaskEditCustomMode> held = TempMode();
    TcxMaskEditCustomMode& mode = *held;
    const QString text = TextOf(editValue);
    // No value, nor an empty text, shows nothing, rather than the literals of a bare value.
    if (!focused && !m_alwaysShowBlanksAndLiterals && text.isEmpty()) {
        displayValue = Variant(QString());
        return;
    }
    if (focused || mode.ModeMaskKind() != TcxEditMaskKind::emkStandard || m_alwaysShowBlanksAndLiterals)
        displayValue = Variant(mode.FormatText(text, false));
    else
        displayValue = Variant(mode.TextToValue(text, false));
}

// The mask check runs first, so its error and text are already set when the base step runs.
void TcxCustomMaskEditProperties::ValidateDisplayValue(Variant& displayValue, QString& errorText, TcxCustomEdit* edit,
                                                       bool& error)
{
    ValidateMaskedText(TextOf(displayValue), errorText, edit, error);
    TcxCustomTextEditProperties::ValidateDisplayValue(displayValue, errorText, edit, error);
}

void TcxCustomMaskEditProperties::ValidateMaskedText(const QString& text, QString& errorText, TcxCustomEdit* edit,
                                                     bool& error)
{
    // An earlier error keeps its own text. A mask editor's live mode is used; any other editor, or
    // none, is judged by TempMode, held for the call.
    if (error || !HasMask()) return;
    auto* maskEdit = dynamic_cast<TcxCustomMaskEdit*>(edit);
    const std::shared_ptr<TcxMaskEditCustomMode> held = maskEdit ? nullptr : TempMode();
    TcxMaskEditCustomMode& mode = maskEdit ? maskEdit->Mode() : *held;
    if (!mode.IsFullValid(text)) {
        error = true;
        errorText = LoadLocalizedString(scxMaskEditInvalidEditValue);
    }
}

// Changes are locked so that one notice follows the whole copy, and the guard unlocks even when
// SetEditMask raises on a bad mask.
void TcxCustomMaskEditProperties::Assign(const platform::TPersistent* source)
{
    const auto* other = dynamic_cast<const TcxCustomMaskEditProperties*>(source);
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    TcxCustomTextEditProperties::Assign(source);
    if (!other) return;
    // The kind goes before the mask: SetMaskKind may clear the mask text, which would wipe a mask
    // set first.
    SetMaskKind(other->MaskKind());
    SetEditMask(other->EditMask());
    SetCaseInsensitive(other->m_caseInsensitive);
    SetIgnoreMaskBlank(other->IgnoreMaskBlank());
    SetAlwaysShowBlanksAndLiterals(other->AlwaysShowBlanksAndLiterals());
}

// Dropping the cache makes the next TempMode rebuild from the new settings; modes already handed
// out stay with their holders.
void TcxCustomMaskEditProperties::PropagateChange()
{
    m_tempMode.reset();
    TcxCustomTextEditProperties::PropagateChange();
}

// ---- the editor's side of a mode --------------------------------------------------------------

class TcxCustomMaskEdit::Port final : public IcxMaskEditPort {
public:
    explicit Port(TcxCustomMaskEdit& edit) : m_edit(edit) {}

    TcxCustomMaskEditProperties& MaskProperties() const override { return m_edit.MaskProperties(); }
    bool HasWindow() const override { return m_edit.InnerLineEdit() != nullptr; }
    QString MaskedText() const override { return m_edit.MaskedText(); }
    int SelStart() const override { return m_edit.SelStart(); }
    int SelLength() const override { return m_edit.SelLength(); }
    // Without a line edit the caret reads as 0.
    int CaretPosition() const override { return Line() ? Line()->cursorPosition() : 0; }
    void SelectQuietly(int start, int length) override
    {
        const QScopedValueRollback quiet(m_edit.m_quietSelection, true);
        if (m_edit.InnerTextEdit()) m_edit.InnerTextEdit()->SetSelection(start, length);
    }
    void SelectFromQuietly(int anchor, int caret) override
    {
        const QScopedValueRollback quiet(m_edit.m_quietSelection, true);
        if (!Line()) return;
        // Anchor and caret are clamped to the text. The length caret minus anchor may be negative,
        // which QLineEdit takes as a selection running backwards to the caret.
        const int size = int(Line()->text().size());
        anchor = std::clamp(anchor, 0, size);
        Line()->setSelection(anchor, std::clamp(caret, 0, size) - anchor);
    }
    void ShowText(const QString& text) override
    {
        const QScopedValueRollback quiet(m_edit.m_quietSelection, true);
        m_edit.ShowDisplayValue(Variant(text));
    }
    // The mode's own steps in the line edit, each a step of the editor's session.
    void NativeInsert(const QString& text) override
    {
        // Insert, backspace and delete are each run as one session step tagged eoMask, and only
        // when a line edit exists.
        MaskStep([this, &text] { Line()->insert(text); });
    }
    void NativeBackspace() override
    {
        MaskStep([this] { Line()->backspace(); });
    }
    void NativeDelete() override
    {
        MaskStep([this] { Line()->del(); });
    }
    void Beep() override { platform::Beep(); }
    bool ShiftPressed() const override { return m_edit.m_shiftPressed; }
    void SetShiftPressed(bool value) override { m_edit.m_shiftPressed = value; }
    bool AcceptsCharAt(QChar& ch, int position) override { return m_edit.AcceptsCharAt(ch, position); }
    bool AcceptsTypedText(const QString& text) override { return m_edit.MaskProperties().ListStyleAcceptsText(text); }
    // Unfocused, the text still holds the user's change until the value took it (the window went
    // to the background while typing).
    bool ModifiedAfterEnter() const override
    {
        // ModifiedAfterEnter
        return m_edit.ModifiedAfterEnter() && (m_edit.EditFocused() || !m_edit.Validated());
    }
    // Renders the current edit value in the form (focused or not) that the editor is using now,
    // for the mode to compare with the text shown.
    QString EditValueDisplayText() const override
    {
        Variant shown;
        m_edit.MaskProperties().EditValueToDisplayValue(m_edit.EditValue(), shown, m_edit.UsesFocusedForm());
        return TextOf(shown);
    }
    void ChangeEditValue(const QString& value) override { m_edit.ChangeEditValue(Variant(value)); }

private:
    // Null when the editor has no inner line edit; every caller checks the result or goes through
    // MaskStep.
    QLineEdit* Line() const { return m_edit.InnerLineEdit() ? m_edit.InnerLineEdit()->LineEdit() : nullptr; }
    void MaskStep(const std::function<void()>& step)
    {
        const QScopedValueRollback quiet(m_edit.m_quietSelection, true);
        // Without a line edit the step is dropped rather than run on a null pointer.
        if (Line()) m_edit.EditSession().ApplyNative(TcxEditOrigin::eoMask, step);
    }
    TcxCustomMaskEdit& m_edit;
};

// ---- editor ---------------------------------------------------------------------------------

TcxCustomMaskEdit::TcxCustomMaskEdit(QWidget* parent, bool inPlace)
    : TcxCustomTextEdit(parent, inPlace), m_port(std::make_unique<Port>(*this))
{
}

// The line edit outlives the editor's parts: its selection changing as the focus leaves it while
// the window goes must not reach a mask edit without properties.
TcxCustomMaskEdit::~TcxCustomMaskEdit()
{
    // Removes every connection from the line edit to this editor, including the three made in
    // ConnectSelectionNotices.
    if (TcxCustomInnerTextEdit* inner = InnerLineEdit()) QObject::disconnect(inner->LineEdit(), nullptr, this, nullptr);
}

// Order matters. The base builds the properties, then the mode is created, and
// HandlePropertiesChange, which runs the mask path only once m_mode exists, replaces the mode when
// the kind differs and sets the mask.
void TcxCustomMaskEdit::InitializeEdit()
{
    // The base makes the properties; until the mode exists the editor is a plain text edit.
    TcxCustomTextEdit::InitializeEdit();
    // The kind is corrected by the properties change below.
    m_mode = MaskProperties().CreateMode(TcxEditMaskKind::emkStandard, m_port.get());
    m_shiftPressed = false;
    // Cleared here; HandlePropertiesChange sets it again from the mode when it applies a kind or
    // mask.
    MaskProperties().SetEmptyMaskedText(QString());
    ConnectSelectionNotices();
    HandlePropertiesChange(&EffectiveProperties());
}

void TcxCustomMaskEdit::ConnectSelectionNotices()
{
    // Without a line edit nothing is connected. Passing this as the context object makes Qt drop
    // the lambdas when the editor is destroyed.
    if (!InnerLineEdit()) return;
    QLineEdit* line = InnerLineEdit()->LineEdit();
    QObject::connect(line, &QLineEdit::selectionChanged, this, [this] { SelectionChanged(); });
    QObject::connect(line, &QLineEdit::cursorPositionChanged, this, [this] { SelectionChanged(); });
    QObject::connect(line, &QLineEdit::textChanged, this, [this] { LineTextChanged(); });
}

void TcxCustomMaskEdit::LineTextChanged()
{
    // The session's writes and the mode's own steps tell the mode themselves. A write past them (a
    // host's setText or del on the line edit) may leave the caret where it was, so no selection
    // notice comes: the mode would go on from the text it had.
    if (m_quietSelection || !m_mode || EditSession().Writing()) return;
    ApplyTextToMode(MaskedText());
}

void TcxCustomMaskEdit::SelectionChanged()
{
    // The mode re-reads the caret after a click or a caret move. The quiet flag keeps any
    // selection the mode then sets from re-entering here.
    if (m_quietSelection || !m_mode || !HasMask()) return;
    const QScopedValueRollback quiet(m_quietSelection, true);
    m_mode->HandleMouseAction();
}

// Each key starts with no pending Backspace. Keys that are not the mask's, the editor's own keys
// and Tab go straight to the base. For the rest, the mode's handler decides: false swallows the
// key (key = 0), true lets the base and the line edit run the key's native step.
void TcxCustomMaskEdit::HandleKeyDown(std::uint16_t& key, TShiftState shift)
{
    m_backspaceHandled = false;
    if (!HasMask() || IsEditorKey(key, shift) || key == platform::VK_TAB) {
        TcxCustomTextEdit::HandleKeyDown(key, shift);
        return;
    }
    const bool ctrl = shift & platform::ssCtrl;
    const bool alt = shift & platform::ssAlt;
    const bool editing = key == platform::VK_DELETE || (key == platform::VK_BACK && !alt);
    // A refused Delete or Backspace is still reported to OnAfterKeyDown, then swallowed.
    if (editing && !AllowsKeyEditing(key, shift)) {
        if (OnAfterKeyDown) OnAfterKeyDown(this, key, shift);
        key = 0;
        return;
    }
    m_shiftPressed = shift & platform::ssShift;
    QLineEdit* line = InnerLineEdit() ? InnerLineEdit()->LineEdit() : nullptr;
    // The previous quiet value is restored on every exit, so a nested call leaves the outer state
    // as it found it.
    const bool quietBefore = m_quietSelection;
    m_quietSelection = true;
    const auto loud = qScopeGuard([this, quietBefore] { m_quietSelection = quietBefore; });
    switch (key) {
    // With a mask Up and Down never reach the line edit. They are reported to OnAfterKeyDown and
    // swallowed.
    case platform::VK_UP:
    case platform::VK_DOWN:
        if (OnAfterKeyDown) OnAfterKeyDown(this, key, shift);
        key = 0;
        return;
    case platform::VK_LEFT:
    case platform::VK_RIGHT: {
        const bool left = key == platform::VK_LEFT;
        if (ctrl) {
            // Ctrl+arrow goes to the start or the end, as Home and End do.
            key = 0;
            if (left ? m_mode->HandleHome() : m_mode->HandleEnd()) {
                if (line && left) line->home(m_shiftPressed);
                if (line && !left) line->end(m_shiftPressed);
            }
            return;
        }
        // The edge is read before the mode moves. OnAfterKeyDown hears about the key only when the
        // caret could go no further, for instance Left at the start.
        const bool atEdge = left ? m_mode->IsCursorAtStart() : m_mode->IsCursorAtEnd();
        if (!(left ? m_mode->HandleLeft() : m_mode->HandleRight())) {
            if (atEdge && OnAfterKeyDown) OnAfterKeyDown(this, key, shift);
            key = 0;
            return;
        }
        break;
    }
    case platform::VK_DELETE:
        // Shift+Delete with a selection goes to the base untouched; without a selection it deletes
        // backwards like Backspace.
        if (m_shiftPressed && SelLength() > 0) break;
        if (!(m_shiftPressed ? m_mode->HandleBackspace() : m_mode->HandleDelete())) key = 0;
        if (key == 0) return;
        break;
    case platform::VK_BACK:
        // Alt+Backspace skips the mode and goes to the base as it is.
        if (alt) break;
        // The line edit deletes on the key, before its character arrives.
        m_backspaceHandled = true;
        if (!m_mode->HandleBackspace()) key = 0;
        if (key == 0) return;
        break;
    case platform::VK_HOME:
        if (!m_mode->HandleHome()) key = 0;
        if (key == 0) return;
        break;
    case platform::VK_END:
        if (!m_mode->HandleEnd()) key = 0;
        if (key == 0) return;
        break;
    default: break;
    }
    // Recorded before the base call, since the base may zero the key.
    const bool backspace = key == platform::VK_BACK && !alt;
    TcxCustomTextEdit::HandleKeyDown(key, shift);
    // An edit list's Backspace searches back and writes the text itself: the mode let the key go
    // expecting the line edit's step, so it takes the text shown instead.
    if (backspace && key == 0) ApplyTextToMode(MaskedText());
}

// Characters reach the mode only after control characters, Backspace and surrogates are sorted
// out; the mode's HandleChar then keeps or drops each one.
void TcxCustomMaskEdit::HandleKeyPress(QChar& key)
{
    if (!HasMask()) {
        TcxCustomTextEdit::HandleKeyPress(key);
        return;
    }
    const ushort code = key.unicode();
    // With a mask, Tab and the other listed code produce no character.
    if (code == platform::VK_TAB || code == 0x1B) {
        key = QChar();
        return;
    }
    if (code == platform::VK_BACK) {
        // Done on the key; the character only follows it.
        if (m_backspaceHandled) key = QChar();
        // Reset here so a later Backspace character is not dropped on a stale flag.
        m_backspaceHandled = false;
        return;
    }
    // A key that FilterKeyPress refuses, Return and the listed control codes are left unchanged
    // for the base to handle.
    if (!FilterKeyPress(key) || code == platform::VK_RETURN || code == 3 || code == 22 || code == 24) return;
    // Any other control character is dropped.
    if (code < 32) {
        key = QChar();
        return;
    }
    if (key.isSurrogate()) {
        // A template place or an expression's step holds one UTF-16 unit: half a pair would
        // break the text. The pair beeps once, on its first half.
        if (!key.isLowSurrogate() && MaskProperties().BeepOnError()) m_port->Beep();
        key = QChar();
        return;
    }
    // The character is cased by CharCase before the mode judges it. If the mode accepts it, the
    // cased character replaces the key; otherwise an empty character drops the key.
    QChar ch = CasedChar(key);
    const QScopedValueRollback quiet(m_quietSelection, true);
    key = m_mode->HandleChar(ch) ? ch : QChar();
}

// When ApplyCharCase gives more than one character (such as a letter whose upper case is two
// letters), the key is kept as typed, since a mask place holds one character.
QChar TcxCustomMaskEdit::CasedChar(QChar key) const
{
    const QString cased = ApplyCharCase(QString(key), MaskProperties().CharCase());
    return cased.size() == 1 ? cased[0] : key;
}

bool TcxCustomMaskEdit::TypingChanges(QChar c)
{
    if (!HasMask()) return TcxCustomTextEdit::TypingChanges(c);
    // With a mask the mode types the character, not the session; a control character goes on
    // to the line edit.
    return c.unicode() < 32 || (!c.isSurrogate() && m_mode->TakesCharAtCaret(CasedChar(c)));
}

// True only with a mask of the standard template kind, where typing overwrites template places.
bool TcxCustomMaskEdit::TypesOverTemplate() const
{
    return HasMask() && m_mode->ModeMaskKind() == TcxEditMaskKind::emkStandard;
}

// Over a template only the first composed character is judged. Empty text passes QChar(), code 0,
// and that is below 32, so TypingChanges answers true.
bool TcxCustomMaskEdit::ComposedTextChanges(const QString& text, int replacementStart, int replacementLength)
{
    return TypesOverTemplate() ? TypingChanges(text.isEmpty() ? QChar() : text[0])
                               : TcxCustomTextEdit::ComposedTextChanges(text, replacementStart, replacementLength);
}

// The selection is saved in m_composedSelStart and m_composedSelLength, and the caret is collapsed
// at its start, so the line edit cannot remove the selected block.
void TcxCustomMaskEdit::CompositionStarts()
{
    if (!TypesOverTemplate()) return;
    // The line edit would take the selected block out for the composed text.
    m_composedSelStart = SelStart();
    m_composedSelLength = SelLength();
    m_port->SelectQuietly(m_composedSelStart, 0);
}

void TcxCustomMaskEdit::TypeComposedText(const QString& text)
{
    // The saved start is reset to -1, so one composition's selection is never reused by the next.
    const int start = std::exchange(m_composedSelStart, -1);
    if (!TypesOverTemplate() || !InnerLineEdit()) {
        TcxCustomTextEdit::TypeComposedText(text);
        return;
    }
    // The keys go on from the selection the composition began at, unless the caret moved since.
    if (start == SelStart() && SelLength() == 0) m_port->SelectQuietly(start, m_composedSelLength);
    // Each character is sent through Perform as WM_CHAR, so it passes HandleKeyPress and the mode
    // exactly as a typed key would.
    for (const QChar c : text) InnerLineEdit()->Perform(platform::WM_CHAR, c.unicode());
    // Nothing typed in: the caret shows as the block again.
    ApplyTextToMode(MaskedText());
}

void TcxCustomMaskEdit::HandleContentChange()
{
    // The value text is rebuilt from the text shown on every content change, literals included.
    if (m_mode) m_currentValueText = m_mode->TextToValue(MaskedText(), true);
    // Showing the value, its template or forced prefix included, is not the user's edit.
    if (m_showingValue) return;
    TcxCustomTextEdit::HandleContentChange();
}

// Until the mode exists, only the base runs. Every flag compares the live mode or the last applied
// setting with the properties, so all of them are read before anything changes.
void TcxCustomMaskEdit::HandlePropertiesChange(TcxCustomEditProperties* properties)
{
    if (!m_mode) {
        TcxCustomTextEdit::HandlePropertiesChange(properties);
        return;
    }
    TcxCustomMaskEditProperties& mask = MaskProperties();
    const QString maskInForce = mask.EditMask();
    const bool maskChanged = m_mode->EditMaskText() != maskInForce;
    const bool kindChanged = m_mode->ModeMaskKind() != mask.MaskKind();
    const bool caseChanged = m_mode->AppliedCharCase != mask.CharCase();
    const bool hasMask = !IsEmptyMaskText(maskInForce);
    const bool showChanged = m_appliedAlwaysShow != mask.AlwaysShowBlanksAndLiterals();
    m_appliedAlwaysShow = mask.AlwaysShowBlanksAndLiterals();
    if (kindChanged) {
        const TEditCharCase appliedCase = m_mode->AppliedCharCase;
        m_mode = mask.CreateMode(mask.MaskKind(), m_port.get());
        // The new mode inherits the old applied case, so caseChanged, computed against the old
        // mode, still holds for it.
        m_mode->AppliedCharCase = appliedCase;
    }
    if (kindChanged || maskChanged) {
        m_mode->SetMask(maskInForce);
        if (hasMask) {
            ResyncModeFromEditValue();
        } else if (m_mode->ModeMaskKind() == TcxEditMaskKind::emkStandard && SelLength() == 1) {
            m_port->SelectQuietly(SelStart(), 0);
        }
        mask.SetEmptyMaskedText(hasMask ? m_mode->EmptyText() : QString());
    }
    // Only a template shows differently for the setting: a regular expression's caret stays.
    const bool showsTemplate = m_mode->ModeMaskKind() == TcxEditMaskKind::emkStandard;
    if (showChanged && !kindChanged && !maskChanged && hasMask && showsTemplate) ResyncModeFromEditValue();
    if (caseChanged) {
        // A return to normal case redraws the text from the edit value, since letters cased under
        // the old setting would otherwise stay.
        if (mask.CharCase() == TEditCharCase::ecNormal && hasMask) ResyncModeFromEditValue();
        m_mode->AppliedCharCase = mask.CharCase();
    }
    // With a mask and a null value, the mode applies its empty value.
    if (hasMask && EditValue().IsNull()) m_mode->ApplyPendingEmptyValue();
    if (auto* regExpr = dynamic_cast<TcxMaskEditRegExprMode*>(m_mode.get()))
        regExpr->RegExpr().SetCaseInsensitive(mask.CaseInsensitive());
    TcxCustomTextEdit::HandlePropertiesChange(properties);
    // Recorded after the base has applied the properties.
    m_mode->AppliedEchoMode = mask.EchoMode();
    // The value text follows a new kind, case or mask right away rather than waiting for the next
    // content change.
    if (kindChanged || caseChanged || maskChanged) m_currentValueText = m_mode->TextToValue(MaskedText(), true);
}

void TcxCustomMaskEdit::ResyncModeFromEditValue()
{
    // The rewrite happens with m_showingValue set, so HandleContentChange does not take it for a
    // user edit.
    const QScopedValueRollback showing(m_showingValue, true);
    m_mode->ResyncFromEditValue();
}

// Follows the same choice as the properties' EditValueToDisplayValue, but with the editor's live
// mode and a caller-chosen literalsInText.
QString TcxCustomMaskEdit::DisplayTextOfValue(const QString& valueText, bool focused, bool literalsInText)
{
    if (focused || m_mode->ModeMaskKind() != TcxEditMaskKind::emkStandard ||
        MaskProperties().AlwaysShowBlanksAndLiterals())
        return m_mode->FormatText(valueText, literalsInText);
    return m_mode->TextToValue(valueText, literalsInText);
}

// Unmasked or loading, the base applies the value as given. Otherwise the value is formatted for
// the current form, converted back to an edit value, applied, and the mode takes the text it
// produced, so the shown text and the mode agree.
void TcxCustomMaskEdit::ApplyDisplayValue(const Variant& value)
{
    if (!HasMask() || InLoadingState()) {
        TcxCustomTextEdit::ApplyDisplayValue(value);
        return;
    }
    const bool focused = UsesFocusedForm();
    Variant editValue;
    DisplayValueToEditValue(Variant(DisplayTextOfValue(TextOf(value), focused, true)), editValue, focused);
    TcxCustomTextEdit::ApplyDisplayValue(editValue);
    ApplyTextToMode(MaskedText());
}

// The mode converts when focused, for an expression, or for a template that always shows literals
// it does not save, where the shown text holds literals the value must lose. Otherwise the
// unfocused text already holds only the value, and the base converts it.
void TcxCustomMaskEdit::DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool focused)
{
    if (!HasMask()) {
        TcxCustomTextEdit::DisplayValueToEditValue(displayValue, editValue, focused);
        return;
    }
    auto* standard = dynamic_cast<TcxMaskEditStandardMode*>(m_mode.get());
    const bool convert = focused || !standard ||
                         (!standard->Mask().SavesLiterals() && MaskProperties().AlwaysShowBlanksAndLiterals());
    if (!convert) {
        TcxCustomTextEdit::DisplayValueToEditValue(displayValue, editValue, focused);
        return;
    }
    editValue = Variant(m_mode->TextToValue(TextOf(displayValue), true));
}

// The inner scope ends m_showingValue before the mode takes the text.
void TcxCustomMaskEdit::SyncDisplayFromEditValue()
{
    {
        const QScopedValueRollback showing(m_showingValue, true);
        TcxCustomTextEdit::SyncDisplayFromEditValue();
    }
    if (m_mode && HasMask()) ApplyTextToMode(MaskedText());
}

// Any text reaching the mode passes here; without a mask, or when ShouldApplyMask refuses, the
// mode keeps what it had.
void TcxCustomMaskEdit::ApplyTextToMode(const QString& text)
{
    if (!HasMask() || !ShouldApplyMask()) return;
    const QScopedValueRollback quiet(m_quietSelection, true);
    m_mode->TakeText(text);
}

// The base selects everything first; then the mode may adjust that selection for its mask.
void TcxCustomMaskEdit::SelectWholeText()
{
    TcxCustomTextEdit::SelectWholeText();
    if (!m_mode || !HasMask()) return;
    const QScopedValueRollback quiet(m_quietSelection, true);
    m_mode->HandleSelectAll();
}

// Focused and unfocused forms differ (an unfocused template may show only the value), so the text
// is redrawn unless the user has an unapplied change. A selection that covered the old text is
// widened again to cover the new one.
void TcxCustomMaskEdit::EditFocusChanged()
{
    TcxCustomTextEdit::EditFocusChanged();
    if (!m_mode || !HasMask() || ModifiedAfterEnter()) return;
    const QString before = MaskedText();
    const bool wholeSelected = SelLength() > 0 && SelLength() == before.size();
    SyncDisplayFromEditValue();
    if (MaskedText() != before && wholeSelected && EditFocused()) SelectWholeText();
}

// The base prepares newText and the caret first. With a mask, surrogates are refused. Then
// TempMode judges newText, and a refused result may still go in as a whole value replacing a shown
// forced prefix. The result is formatted with literals, and the caret is finally clamped to its
// length.
bool TcxCustomMaskEdit::PrepareTextInsertion(const QString& text, QString& newText, int& caret, bool keyboardAction)
{
    if (!TcxCustomTextEdit::PrepareTextInsertion(text, newText, caret, keyboardAction)) return false;
    if (HasMask()) {
        // No character outside the basic plane goes in: see HandleKeyPress.
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); })) {
            if (MaskProperties().BeepOnError()) m_port->Beep();
            return false;
        }
        const QString shown = MaskedText();
        // Judged on a mode of its own: asked before an input method's text that may then not go
        // in, the editor's mode stays where the next key expects it.
        const std::shared_ptr<TcxMaskEditCustomMode> judge = MaskProperties().TempMode();
        bool wholeValue = false;
        // A forced prefix shown as EmptyMaskedText, with a pasted text the mask takes on its own,
        // replaces that prefix. Any other refusal beeps and inserts nothing.
        if (!judge->TakesWholeText(newText)) {
            // Into an editor that shows no more than its empty value (a forced prefix), a whole
            // value replaces that text.
            if (shown.isEmpty() || shown != MaskProperties().EmptyMaskedText() || !judge->TakesWholeText(text)) {
                // Cut down to what the mask takes, the text would lose what the user had; it stays.
                if (MaskProperties().BeepOnError()) m_port->Beep();
                return false;
            }
            newText = text;
            wholeValue = true;
        }
        newText = judge->FormatText(newText, true);
        // The caret goes after a literal the mask adds, where typing the value would leave it.
        if (wholeValue) caret = int(newText.size());
    }
    caret = std::min(caret, int(newText.size()));
    return true;
}

// A composed commit or a drop changes the text past the mode, so the mode retakes the text shown.
void TcxCustomMaskEdit::SessionWrite(const TcxEditChange& change, const TcxEditOutcome& outcome)
{
    TcxCustomTextEdit::SessionWrite(change, outcome);
    // A commit or a drop writes past the mode: its model of the text is rebuilt, or the next key
    // goes on from the text it had.
    if (change.Origin == TcxEditOrigin::eoComposed || change.Origin == TcxEditOrigin::eoDropped)
        ApplyTextToMode(MaskedText());
}

// A nested paste (m_pasting already set) goes to the base. The mode learns the pasted length
// through ClipboardTextLength, and that value returns to 0 on both exits.
void TcxCustomMaskEdit::PasteText(const QString& text)
{
    if (!HasMask() || m_pasting) {
        TcxCustomTextEdit::PasteText(text);
        return;
    }
    // One bracket per paste, however the paste was asked for.
    const QScopedValueRollback pasting(m_pasting, true);
    const QScopedValueRollback quiet(m_quietSelection, true);
    const int start = SelStart();
    m_mode->ClipboardTextLength = int(text.size());
    m_mode->BeforePaste();
    QString newText;
    int caret = 0;
    if (!PrepareTextInsertion(text, newText, caret, EditFocused())) {
        m_mode->ClipboardTextLength = 0;
        return;
    }
    // After showing the prepared text, the caret goes quietly to where the paste began, so the
    // mode takes the new text from that position.
    ShowDisplayValue(Variant(newText));
    m_port->SelectQuietly(start, 0);
    m_mode->TakeText(newText);
    m_mode->AfterPaste();
    m_mode->ClipboardTextLength = 0;
}

void TcxCustomMaskEdit::PasteFromClipboard()
{
    if (!HasMask()) {
        TcxCustomTextEdit::PasteFromClipboard();
        return;
    }
    // An empty clipboard pastes nothing.
    const QString clip = QGuiApplication::clipboard()->text();
    if (!clip.isEmpty()) PasteText(clip);
}

void TcxCustomMaskEdit::CutToClipboard()
{
    if (!HasMask()) {
        TcxCustomTextEdit::CutToClipboard();
        return;
    }
    // Nothing is copied unless the selection may be deleted, so a cut is either done whole or not
    // at all.
    if (!MayDeleteSelection()) return;
    CopyToClipboard();
    DeleteSelectionByMask();
}

void TcxCustomMaskEdit::ClearSelectedText()
{
    if (!HasMask()) {
        TcxCustomTextEdit::ClearSelectedText();
        return;
    }
    if (MayDeleteSelection()) DeleteSelectionByMask();
}

// A selection is required. When focused, the editor must also be able to enter editing; unfocused,
// no edit needs to start.
bool TcxCustomMaskEdit::MayDeleteSelection()
{
    return SelLength() > 0 && (!EditFocused() || TryBeginEditing());
}

void TcxCustomMaskEdit::DeleteSelectionByMask()
{
    const QScopedValueRollback quiet(m_quietSelection, true);
    // The mode decides the deletion; only when it agrees does the line edit delete, as one eoMask
    // session step.
    if (m_mode->HandleDelete()) m_port->NativeDelete();
}

void TcxCustomMaskEdit::UndoEditing()
{
    // The undone text bypasses the mode, so the mode retakes it.
    TcxCustomTextEdit::UndoEditing();
    ApplyTextToMode(MaskedText());
}

// ---- filter helper --------------------------------------------------------------------------

const platform::TObject::TClass* TcxFilterMaskEditHelper::TClass::EditClassForFilter() const
{
    return TcxMaskEdit::StaticClass();
}

void TcxFilterMaskEditHelper::TClass::FilterOperatorSet(TcxValueTypeClass valueType,
                                                        const TcxCustomEditProperties* properties,
                                                        TcxFilterOperators& operators, bool extended) const
{
    // The comparisons, null tests and, when extended, operators 11 to 14. With a mask, extended
    // and a string type the set is 0x7E7E; with no mask the pattern pair adds 0x180, giving
    // 0x7FFE.
    operators = ComparisonFilterOperators(extended, 14);
    const auto* mask = dynamic_cast<const TcxCustomMaskEditProperties*>(properties);
    // The pattern pair needs unmasked properties, or none, and a text value type, or no type
    // given.
    if ((!mask || !mask->HasMask()) && (!valueType || valueType->IsTextType()))
        operators |= FilterOperatorBit(cxFilterOperatorLike) | FilterOperatorBit(cxFilterOperatorNotLike);
}

void TcxFilterMaskEditHelper::TClass::SetUpFilterProperties(TcxCustomEditProperties& properties,
                                                            const TcxCustomEditProperties& source,
                                                            bool keepButtons) const
{
    // Changes stay locked through all the steps, and the guard unlocks even if a step raises.
    properties.LockChanges();
    const auto unlock = qScopeGuard([&properties] { properties.UnlockChanges(true); });
    TcxFilterTextEditHelper::TClass::SetUpFilterProperties(properties, source, keepButtons);
    auto* mask = dynamic_cast<TcxCustomMaskEditProperties*>(&properties);
    const auto* from = dynamic_cast<const TcxCustomMaskEditProperties*>(&source);
    if (!mask) return;
    // A source using emkRegExpr gets emkRegExprEx in the filter field. A masked field does not
    // auto-select its text.
    if (from && from->MaskKind() == TcxEditMaskKind::emkRegExpr) mask->SetMaskKind(TcxEditMaskKind::emkRegExprEx);
    mask->SetAutoSelect(!mask->HasMask());
}

platform::TUnitInitialization cxMaskEditUnit()
{
    // Registers under the unit's name. Start-up registers the properties class with the repository
    // description and the helper; finalization unregisters the same pair.
    return {"cxMaskEdit",
            [] {
                RegisterEditorUnit(TcxMaskEditProperties::StaticClass(), scxSEditRepositoryMaskItem,
                                   TcxFilterMaskEditHelper::StaticClass());
            },
            [] { UnregisterEditorUnit(TcxMaskEditProperties::StaticClass(), TcxFilterMaskEditHelper::StaticClass()); }};
}

void TcxCustomMaskEditProperties::DefineProperties(platform::TFiler& filer)
{
    using P = TcxCustomMaskEditProperties;
    TcxCustomTextEditProperties::DefineProperties(filer);
    // The kind first: it decides how the mask is read. A derived mask is the writer's locale's:
    // it would be wrong, or no mask at all, where the form is read.
    const bool derived = DerivesEditMask();
    // Both kind branches are defined before the other settings, so a reader meets MaskKind before
    // EditMask.
    TcxStoredSettings<P> settings(filer, *this);
    if (derived)
        DefineEnum<TcxEditMaskKind>(filer, "MaskKind", MaskKind(), false, TcxEditMaskKind::emkRegExprEx,
                                    [](const TcxEditMaskKind&) {});
    else
        settings.AddEnum("MaskKind", &P::MaskKind, &P::SetMaskKind, TcxEditMaskKind::emkStandard,
                         TcxEditMaskKind::emkRegExprEx);
    settings.Add("AlwaysShowBlanksAndLiterals", &P::AlwaysShowBlanksAndLiterals, &P::SetAlwaysShowBlanksAndLiterals, false)
        .Add("IgnoreMaskBlank", &P::IgnoreMaskBlank, &P::SetIgnoreMaskBlank, false)
        .Add("EmptyMaskedText", &P::EmptyMaskedText, &P::SetEmptyMaskedText, QString());
    // Reading goes through the setter, so a read value sends the usual change notice.
    DefineBoolean(filer, "CaseInsensitive", m_caseInsensitive, !m_caseInsensitive, [this](bool v) { SetCaseInsensitive(v); });
    DefineString(filer, "EditMask", m_editMask, !derived && !m_editMask.isEmpty(), [this, derived](const QString& v) {
        if (!derived) SetEditMask(v);
    });
}

}  // namespace cx
