// The text editors: a native line edit inside the editor's client area does the typing
// (TcxCustomInnerTextEdit), the properties keep case, echo, length limit, formats and lookup
// items (TcxCustomTextEditProperties), and the editor (TcxCustomTextEdit) keeps the line edit,
// the edit value and the display text in step. Every text-based editor derives from these.
#pragma once

#include "controls/edit/cxEdit.h"
#include "controls/edit/cxFilterControlUtils.h"
#include "controls/edit/cxTextEdit_Lookup.h"
#include "controls/edit/cxTextEdit_Text.h"
#include "controls/edit/cxTextEdit_ViewInfo.h"

#include "platform/StdCtrls.h"

#include <QStringList>

#include <optional>

namespace cx {

class TcxCustomTextEdit;

// The registered messages of an outside spell checker: the first, posted by a text editor to its
// inner window after it painted, has the misspellings drawn again once the paints are done; the
// second, sent to a text editor, replaces a word (LParam: a TcxSpellCheckerAutoCorrectWordInfo*).
unsigned cxRedrawMisspellingsMessage();
unsigned cxSpellCheckerAutoCorrectMessage();

struct TcxSpellCheckerAutoCorrectWordInfo {
    QString Replacement;
    int SelStart = 0;  // the word replaced, UTF-16 units
    int SelLength = 0;
    int CaretPosition = 0;  // where the caret goes afterwards
};

// The inner edit before a key or character was processed, so that afterwards it can tell
// whether anything happened.
struct TcxCustomInnerTextEditPrevState {
    bool TextSaved = false;
    QString Text;
    int SelLength = 0;
    int SelStart = 0;
};

// What the text editor asks of its inner edit beyond the framework's inner-edit operations.
// Selection and caret are UTF-16 units.
class IcxInnerTextEdit : public IcxCustomInnerEdit {
public:
    virtual int SelStart() const = 0;
    virtual int SelLength() const = 0;
    virtual QString SelText() const = 0;
    virtual void SetSelection(int start, int length) = 0;
    virtual void SetSelText(const QString& text) = 0;
    virtual int CaretPosition() const = 0;
    virtual void SetCaretPosition(int position) = 0;
    virtual void SelectAll() = 0;
    virtual void SetMaxLength(int length) = 0;
    virtual void SetEcho(TcxEditEchoMode echo, QChar passwordChar) = 0;
    virtual void SetAlignment(platform::TAlignment alignment) = 0;
    virtual void SetHideSelection(bool hide) = 0;
    // Copies, cuts, pastes and undoes as the line edit itself does.
    virtual void NativeCopy() = 0;
    virtual void NativeCut() = 0;
    virtual void NativePaste() = 0;
    virtual void NativeUndo() = 0;
    // An input-method composition is running (its preedit is not text yet).
    virtual bool CompositionActive() const = 0;
    // A snapshot of the selection, and of the text when `withText`.
    virtual TcxCustomInnerTextEditPrevState SaveInnerEditState(bool withText) const
    {
        TcxCustomInnerTextEditPrevState state;
        state.TextSaved = withText;
        if (withText) state.Text = const_cast<IcxInnerTextEdit*>(this)->ReadInnerValue().ToString();
        state.SelStart = SelStart();
        state.SelLength = SelLength();
        return state;
    }
    // The selection, or the text when it was saved, differs from the snapshot.
    virtual bool InnerEditStateChanged(const TcxCustomInnerTextEditPrevState& state) const
    {
        if (state.SelStart != SelStart() || state.SelLength != SelLength()) return true;
        return state.TextSaved && state.Text != const_cast<IcxInnerTextEdit*>(this)->ReadInnerValue().ToString();
    }
};

// The line edit of a text editor. Its keys reach the editor first (the editor may consume
// them), then the line edit's own handling; Tab never reaches it.
class TcxCustomInnerTextEdit : public platform::TCustomEdit, public IcxInnerTextEdit {
    PLATFORM_CLASS(TcxCustomInnerTextEdit, platform::TCustomEdit)
public:
    explicit TcxCustomInnerTextEdit(TcxCustomTextEdit* owner);
    ~TcxCustomInnerTextEdit() override;

    // ---- IcxContainerInnerControl / IcxCustomInnerEdit
    TcxContainer* OwnerContainer() const override;
    platform::TControl* InnerControl() override { return this; }
    bool HandlesClipboardMessages() const override { return false; }
    platform::Variant ReadInnerValue() const override;
    bool ReadInnerReadOnly() const override { return ReadOnly(); }
    void LockBounds(bool lock) override;
    void FocusKeepingSelection() override;
    void WriteInnerValue(const platform::Variant& value) override;
    void WriteParent(QWidget* parent) override;
    void WriteChangeHandler(platform::TNotifyEvent handler) override { OnChange = std::move(handler); }
    void WriteInnerReadOnly(bool value) override { SetReadOnly(value); }

    // ---- IcxInnerTextEdit
    int SelStart() const override;
    int SelLength() const override;
    QString SelText() const override { return platform::TCustomEdit::SelText(); }
    void SetSelection(int start, int length) override;
    void SetSelText(const QString& text) override { platform::TCustomEdit::SetSelText(text); }
    int CaretPosition() const override;
    void SetCaretPosition(int position) override;
    void SelectAll() override { platform::TCustomEdit::SelectAll(); }
    void SetMaxLength(int length) override { platform::TCustomEdit::SetMaxLength(length); }
    void SetEcho(TcxEditEchoMode echo, QChar passwordChar) override;
    void SetAlignment(platform::TAlignment alignment) override;
    void SetHideSelection(bool hide) override { m_hideSelection = hide; }
    void SetAutoSelect(bool value) { m_autoSelect = value; }
    // A focused editor shows its text left-aligned whatever its own alignment.
    void SetUseLeftAlignmentOnEditing(bool value);
    void NativeCopy() override;
    void NativeCut() override;
    void NativePaste() override;
    void NativeUndo() override;
    bool CompositionActive() const override { return m_composing; }

    // The editor is going: its line edit reports to it no more.
    void DetachOwner() { m_owner = nullptr; }
    bool BoundsLocked() const { return m_boundsLock > 0; }
    void SetBounds(int left, int top, int width, int height) override;
    // Draws nothing of its own (its editor paints the text beneath it) while it keeps the focus,
    // the caret keys and the typing.
    void SetSeeThrough(bool value);
    bool SeeThrough() const { return m_seeThrough; }
    // The first character the line edit shows (it scrolls to keep the caret in view).
    int FirstVisibleCharIndex() const;
    // Shows `text` as one step the line edit can undo: the range `start`, `length` is replaced
    // when the rest stays as it is (else the part between what stays at either end); the caret
    // goes to `caret`.
    void ReplaceText(int start, int length, const QString& text, int caret);

protected:
    void Paint() override;
    void Change() override;
    void CMColorChanged(platform::TMessage& message) override;
    void CMFontChanged(platform::TMessage& message) override;
    void KeyDown(std::uint16_t& key, platform::TShiftState shift) override;
    void KeyPress(QChar& key) override;
    void KeyUp(std::uint16_t& key, platform::TShiftState shift) override;
    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;
    bool DoMouseWheel(platform::TShiftState shift, int wheelDelta, TPoint mousePos) override;
    void DefaultHandler(platform::TMessage& message) override;
    void WndProc(platform::TMessage& message) override;
    void WMGetDlgCode(platform::TMessage& message) override;
    // A typed character goes to the editor's session, not straight into the line edit (the two
    // halves of a pair as one).
    void NativeChar(QChar ch) override;

private:
    class LineEditWatch;
    class EchoStyle;
    TcxCustomTextEdit* m_owner;
    std::unique_ptr<LineEditWatch> m_watch;
    EchoStyle* m_echoStyle = nullptr;  // a Qt child of this edit, so it outlives the line edit
    int m_boundsLock = 0;
    bool m_hideSelection = true;
    bool m_composing = false;
    bool m_seeThrough = false;

    void ApplySeeThroughPalette();
    // The editor's rules for what the line edit would do on its own.
    bool HandleDrop(QDropEvent& event);
    bool HandleCommit(QInputMethodEvent& event);
    void ShowContextMenu(const QPoint& globalPos);
    void RememberSelection();
    void ApplyFocusRules(bool focusIn);
    void ApplyAlignment();

    platform::TAlignment m_alignment = platform::taLeftJustify;
    bool m_useLeftAlignment = false;
    bool m_autoSelect = true;
    bool m_feeding = false;
    QChar m_pendingHighSurrogate;
    int m_savedSelStart = 0;
    int m_savedSelLength = 0;
    int m_savedCaret = 0;
};

// Lays a text editor out: its content is one line of the style's font, and where the line edit
// does not show the text, the text rectangle, flags and highlight its view info paints with.
class TcxCustomTextEditViewData : public TcxCustomEditViewData {
    PLATFORM_CLASS(TcxCustomTextEditViewData, TcxCustomEditViewData)
public:
    using TcxCustomEditViewData::TcxCustomEditViewData;

    // A highlighted range of the text (a host's find selection); colours clDefault: the system's.
    int SelStart = 0;
    int SelLength = 0;
    platform::TColor SelTextColor = platform::clDefault;
    platform::TColor SelBackgroundColor = platform::clDefault;

    TSize ContentSize(TcxCanvas& canvas, const Variant& value, const TcxEditSizeProperties& params) override;
    void Calculate(TcxCanvas& canvas, const TRect& bounds, const TPoint& p, int button, platform::TShiftState shift,
                   TcxCustomEditViewInfo& viewInfo, bool isMouseEvent) override;
    void PrepareViewInfoValue(const Variant& value, TcxCustomEditViewInfo& viewInfo) override;
    QString DisplayTextForValue(const Variant& value) override;

    // ---- virtual operations
    virtual bool InnerEditShowsText() const;
    virtual int DisplayLineCount() const { return 1; }
    // The engine flags of the text: the alignments, one line, never left of or above its rectangle.
    virtual unsigned TextDrawFlags() const;
    // The margins of the text inside the client rectangle (left, top, right, bottom).
    virtual TRect TextRectangle() const;
    // Whether the editor looks like a combo box (its native frame and button are the combo box's).
    virtual bool DrawsAsComboBox() const { return false; }
    // A stand-alone native editor whose text cannot be typed shows its combo-box button normal
    // (or disabled) whatever the pointer does: the whole editor shows the state.
    void CalculateButtonNativeState(TcxCustomEditViewInfo& viewInfo, int index) override;
    // A stand-alone editor drawn as a themed combo box keeps one more pixel at the right, where the
    // theme's frame meets its button.
    TRect ContentExtent(TcxCanvas& canvas, const TcxCustomEditViewInfo& viewInfo) const override;

protected:
    void PrepareSelectionColors(TcxCustomTextEditViewInfo& viewInfo) const;
};

class TcxTextEditPropertiesValues : public TcxCustomEditPropertiesValues {
    PLATFORM_CLASS(TcxTextEditPropertiesValues, TcxCustomEditPropertiesValues)
public:
    using TcxCustomEditPropertiesValues::TcxCustomEditPropertiesValues;
    bool DisplayFormat() const { return m_displayFormat; }
    bool EditFormat() const { return m_editFormat; }
    bool MaxLength() const { return m_maxLength; }
    void SetDisplayFormat(bool value) { m_displayFormat = value; }
    void SetEditFormat(bool value) { m_editFormat = value; }
    // The owner's MaxLengthChanged follows a change: the length in force is the own one or the default.
    void SetMaxLength(bool value);
    void ClearAssignedValues() override;

private:
    bool m_displayFormat = false;
    bool m_editFormat = false;
    bool m_maxLength = false;
};

// How a text editor shows itself: its text, its text without a caret (no typing), or only its
// buttons (at their width or sharing the editor's).
enum class TcxTextEditViewStyle { vsNormal, vsHideCursor, vsButtonsOnly, vsButtonsAutoWidth };

// A text that is no lookup item was shown in the editor.
using TcxNewLookupDisplayTextEvent = std::function<void(platform::TObject* sender, const QString& text)>;

class TcxCustomTextEditProperties : public TcxCustomEditProperties {
public:
    class TClass : public TcxCustomEditProperties::TClass {
    public:
        using TcxCustomEditProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
        TcxCustomEditPropertiesValuesClass AssignedValuesClass() const override;
        TcxCustomEditViewDataClass ViewDataClass() const override;
        TcxCustomEditViewInfoClass ViewInfoClass() const override;
    };
    PLATFORM_CLASS(TcxCustomTextEditProperties, TcxCustomEditProperties)

public:
    explicit TcxCustomTextEditProperties(platform::TPersistent* owner);

    TEditCharCase CharCase() const { return m_charCase; }
    void SetCharCase(TEditCharCase value);
    TcxEditEchoMode EchoMode() const { return m_echoMode; }
    void SetEchoMode(TcxEditEchoMode value);
    QChar PasswordChar() const { return m_passwordChar; }
    void SetPasswordChar(QChar value);
    bool HideSelection() const { return m_hideSelection; }
    void SetHideSelection(bool value);
    bool HideCursor() const { return m_hideCursor; }
    void SetHideCursor(bool value);
    bool IncrementalSearch() const { return m_incrementalSearch; }
    void SetIncrementalSearch(bool value);
    const QStringList& LookupItems() const { return m_lookupItems; }
    // Sorted, the items are kept in order, letter case ignored.
    void SetLookupItems(const QStringList& items);
    bool LookupItemsSorted() const { return m_lookupItemsSorted; }
    void SetLookupItemsSorted(bool value);
    // Read from the buttons view mode and HideCursor; written into both at once.
    TcxTextEditViewStyle ViewStyle() const;
    void SetViewStyle(TcxTextEditViewStyle value);
    // Unassigned: DefaultMaxLength. Negative becomes 0 (unlimited).
    virtual int MaxLength() const;
    void SetMaxLength(int value);
    QString DisplayFormat() const;
    void SetDisplayFormat(const QString& value);
    QString EditFormat() const { return m_editFormat; }
    void SetEditFormat(const QString& value);
    bool UseDisplayFormatWhenEditing() const { return m_useDisplayFormatWhenEditing; }
    void SetUseDisplayFormatWhenEditing(bool value);
    // Moving through the items while their list is shown writes the item into the text at once,
    // not only when the item is chosen.
    bool ImmediateUpdateText() const { return m_immediateUpdateText; }
    void SetImmediateUpdateText(bool value) { m_immediateUpdateText = value; }
    // Kept and streamed for forms made where they act: the input-method mode and name asked of the
    // keyboard layout, and typed text converted through the OEM code page. Qt picks the input method
    // per window and the text stays Unicode, so here they change nothing.
    TImeMode ImeMode() const { return m_imeMode; }
    void SetImeMode(TImeMode value) { m_imeMode = value; }
    QString ImeName() const { return m_imeName; }
    void SetImeName(const QString& value) { m_imeName = value; }
    bool OEMConvert() const { return m_oemConvert; }
    void SetOEMConvert(bool value) { m_oemConvert = value; }
    TcxTextEditPropertiesValues& TextAssignedValues() const;

    TcxNewLookupDisplayTextEvent OnNewLookupDisplayText;

    // ---- virtual operations
    virtual TcxEditEditingStyle EditingStyle() const;
    virtual int DefaultMaxLength() const;
    virtual QString DefaultDisplayFormat() const { return {}; }
    virtual bool SupportsValueRange() const { return false; }
    // A ranged editor's numbers shown with thousand separators, also while they are typed.
    virtual bool UsesThousandSeparators() const { return false; }
    // A lookup item equal to the text, letter case ignored.
    virtual bool IsLookupItemText(const QString& text) const;
    // List styles accept only lookup items; an accepted text gets the letter case.
    virtual bool ValidateEditText(QString& text) const;
    // The list styles' rule alone: with lookup items, an empty text or an item's.
    bool ListStyleAcceptsText(const QString& text) const;
    // Whether the editor holds several lines of text (for hosts that edit in place).
    virtual bool IsMultiLine() const { return false; }
    // The assigned MaxLength or its flag changed.
    virtual void MaxLengthChanged() { SignalChanged(); }
    // The keys that move through the lookup items (Ctrl with Page Up and Page Down: the first and
    // last item); never with Alt, which opens and closes a drop-down list.
    virtual bool IsLookupNavigationKey(std::uint16_t key, platform::TShiftState shift) const;
    // The format of the focused text (empty: the plain text).
    QString EffectiveEditFormat() const;
    TcxValueBounds ValueBounds() const;

    bool SupportsValidation() const override { return true; }
    bool NotifiesContentChange() const override { return true; }
    bool NotifiesEditValueChange() const override { return true; }
    bool FormatsDisplayValue(bool) const override { return true; }
    bool CanRestoreOnEscape() const override { return EditingStyle() != TcxEditEditingStyle::esNoEdit; }
    unsigned DisplayFormatFlags() const override { return 1; }
    bool ValuesAreEqual(const Variant& a, const Variant& b) const override;
    void DisplayTextOfValue(const Variant& value, QString& text, bool fullText) const override;
    bool AcceptsEditValue(const Variant& value, bool focused) const override;
    void EditValueToDisplayValue(const Variant& editValue, Variant& displayValue, bool focused) const override;
    void InputErrorText(int kind, QString& text) const override;
    void ValidateDisplayValue(Variant& displayValue, QString& errorText, TcxCustomEdit* edit, bool& error) override;
    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;

private:
    QString FormatNumberText(const Variant& value, bool focused) const;

    QStringList m_lookupItems;
    QString m_displayFormat;
    QString m_editFormat;
    int m_maxLength = 0;
    QChar m_passwordChar;
    TEditCharCase m_charCase = TEditCharCase::ecNormal;
    TcxEditEchoMode m_echoMode = TcxEditEchoMode::eemNormal;
    bool m_hideSelection = true;
    bool m_hideCursor = false;
    bool m_incrementalSearch = true;
    bool m_lookupItemsSorted = false;
    bool m_useDisplayFormatWhenEditing = false;
    bool m_immediateUpdateText = false;
    TImeMode m_imeMode = TImeMode::imDontCare;
    QString m_imeName;
    bool m_oemConvert = false;
};

class TcxTextEditProperties : public TcxCustomTextEditProperties {
    PLATFORM_CLASS(TcxTextEditProperties, TcxCustomTextEditProperties)
public:
    using TcxCustomTextEditProperties::TcxCustomTextEditProperties;
};

// The text editor: the shown text lives in the inner line edit, the edit value in the editor.
// With lookup items, typing searches them and completes the text (the completion stays
// selected), and the list keys move through them.
class TcxCustomTextEdit : public TcxCustomEdit, public IcxLookupDataOwner {
    PLATFORM_CLASS(TcxCustomTextEdit, TcxCustomEdit)
public:
    ~TcxCustomTextEdit() override;
    TcxCustomTextEditLookupData* LookupData() const { return m_lookupData.get(); }
    // The selection shows an automatic completion.
    bool HasFindSelection() const override { return m_findSelection; }
    // The current lookup item, -1 for none.
    int ItemIndex() const { return m_lookupData ? m_lookupData->CurrentKey() : -1; }
    virtual void SetItemIndex(int index);

    // In edit style, an accepted text that is no lookup item fires OnNewLookupDisplayText first.
    void AssignDisplayValue(const platform::Variant& value) override;
    // A stored text is read as the text shown; the editor makes its value of it once the whole
    // form is read, when its properties (a mask) are known whatever order they were stored in.
    void DefineProperties(platform::TFiler& filer) override;
    void Loaded() override;

    // ---- IcxLookupDataOwner
    int LookupItemCount() const override { return int(TextProperties().LookupItems().size()); }
    QString LookupItemText(int index) const override { return TextProperties().LookupItems().at(index); }
    TcxEditEditingStyle LookupEditingStyle() const override { return TextProperties().EditingStyle(); }
    QString LookupOwnerText() const override { return CurrentDisplayText(); }
    void SetLookupTextLock(bool locked) override { m_lookupTextLock = locked; }
    bool UpdatesTextFromShownList() override { return TextProperties().ImmediateUpdateText() && TryBeginEditing(); }
    platform::TColor LookupListColor() override { return ContentBackgroundColor(); }
    const platform::TFont* LookupListFont() override { return &DisplayFont(); }

    TcxCustomTextEditProperties& TextProperties() const
    {
        return static_cast<TcxCustomTextEditProperties&>(EffectiveProperties());
    }
    IcxInnerTextEdit* InnerTextEdit() const { return static_cast<IcxInnerTextEdit*>(InnerEdit()); }
    // nullptr when the inner window is not a line edit.
    TcxCustomInnerTextEdit* InnerLineEdit() const;
    QString Text() const { return CurrentDisplayText(); }
    // The program's text: it becomes the edit value and is shown.
    void SetText(const QString& text);
    bool BeepOnEnter() const { return m_beepOnEnter; }
    void SetBeepOnEnter(bool value) { m_beepOnEnter = value; }

    // Selection in UTF-16 units; 0 in no-edit style, writing ignored there.
    int SelStart() const;
    int SelLength() const;
    QString SelText() const;
    void SetSelStart(int value);
    void SetSelLength(int value);
    void SelectRange(int start, int length);
    // Pastes `text` over the selection as the user would (length limit, case, validation).
    virtual void PasteText(const QString& text);
    // The change a paste of `text` makes: it takes the place of the selection.
    TcxEditChange PasteChange(const QString& text) const { return SelectionChange(text, TcxEditOrigin::eoPasted); }
    // `text` from `origin` in the place of the selection.
    TcxEditChange SelectionChange(const QString& text, TcxEditOrigin origin) const;
    // The context menu's Delete: the selection goes as the Delete key takes it.
    virtual void ClearSelectedText();
    // A numeric text gets its thousand separators again, the caret after the same digit.
    void ApplyThousandSeparators();
    // A press on the inner edit, in the editor's coordinates.
    void InnerMouseDown(platform::TMouseButton button, platform::TShiftState shift, int x, int y);
    // Outside spell checker: the editor's text may be checked; a correction pasted as typed (and,
    // with `post`, posted at once by an editor that is not being edited).
    virtual bool CanSpellCheck() const;
    void ReplaceTextFromSpellChecker(const QString& text, bool post);
    // Every message of the inner edit, before it is handled: what a spell checker is told of.
    void ObserveInnerEditMessage(platform::TMessage& message);
    // The inner edit painted: the misspellings are drawn again after the paints.
    void InnerEditPainted();
    void NotifySpellCheckerTextChange();
    // The wheel over the inner edit; true when the editor used it.
    bool InnerMouseWheel(platform::TShiftState shift, int wheelDelta, TPoint mousePos)
    {
        return DoMouseWheel(shift, wheelDelta, mousePos);
    }

    QString CurrentDisplayText() const override;
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxCustomTextEditProperties::StaticClass(); }
    bool InnerEditShowsValue() const override;
    bool IsEditable() const override;
    bool HandlesNavigationKeys() const override { return true; }
    void AdjustInnerEditBounds() override;

    // Text typed by the user over the selection, through the session with its rules.
    void TypeText(const QString& text, TcxEditOrigin origin = TcxEditOrigin::eoTyped);
    // An input method's text. Whether it would change anything (one that cannot go in is no edit;
    // a commit's replacement range, relative to the caret, stands in for an empty selection); its
    // composition begins at the selection; what it commits goes in over the selection.
    virtual bool ComposedTextChanges(const QString& text, int replacementStart, int replacementLength);
    virtual void CompositionStarts() {}
    virtual void TypeComposedText(const QString& text) { TypeText(text, TcxEditOrigin::eoComposed); }
    // The whole text replaced by a step of the user's (a spin, a list key) that asked for the
    // editing permission already: through the session, signalled once, modified since entered.
    void AssignTextAsEdited(const QString& text);

    // ---- virtual operations
    // The text that results from inserting `text` over the selection (over the range of the
    // session's change while one is ruled on) and where the caret goes; false when the insertion
    // is refused.
    virtual bool PrepareTextInsertion(const QString& text, QString& newText, int& caret, bool keyboardAction);
    virtual void SyncInnerEditAppearance();
    // Typing may search the lookup items now (list styles always; plain edit with the caret at
    // the end, or over a selection).
    virtual bool CanLocate() const;
    virtual std::unique_ptr<TcxCustomTextEditLookupData> CreateLookupData();

protected:
    explicit TcxCustomTextEdit(QWidget* parent = nullptr, bool inPlace = false);

    IcxCustomInnerEdit* CreateInnerEdit() override;
    void InitializeEdit() override;
    void ShowDisplayValue(const Variant& value) override;
    // The text read with a stored form becomes the value, as if it had been typed.
    virtual void InitializeValueFromText(const QString& text) { ApplyDisplayValue(Variant(text)); }
    // Whether a stored form keeps the shown text; an editor whose shown text does not read back as
    // its value in another locale (an amount, a fraction, a date or a time in the locale's format)
    // keeps its value instead.
    virtual bool StoresText() const { return true; }
    // Whether the value is text, held as it is shown and so cut to MaxLength. A number or a date
    // cut to the length would be another one: it is held and shown whole, the length holds back
    // what the user types, and a paste or a drop that does not fit is refused whole.
    virtual bool CutsValueToMaxLength() const { return !TextProperties().SupportsValueRange(); }
    void SyncDisplayFromEditValue() override;
    void SyncEditValueFromDisplay() override;
    void ApplyDisplayValue(const Variant& value) override;
    void DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool focused) override;
    bool KeyModifiesContent(std::uint16_t key, platform::TShiftState shift) const override;
    // A list takes only its items: a text that is none of them gives way to the value held.
    void CheckDisplayValue(platform::Variant& value, QString& errorText, bool& error) override;
    bool CharModifiesContent(QChar c) const override;
    bool TypingChanges(QChar c) override;
    bool SessionApplyRules(const TcxEditChange& change, TcxEditOutcome& outcome) override;
    void SessionWrite(const TcxEditChange& change, const TcxEditOutcome& outcome) override;
    // A text value is held as it is shown where CutsValueToMaxLength: in the forced letter case,
    // cut to MaxLength.
    void StoreEditValue(const Variant& value, bool notify) override;
    void HandleKeyPress(QChar& key) override;
    void HandleKeyDown(std::uint16_t& key, platform::TShiftState shift) override;
    void DoExit() override;
    void EditFocusChanged() override;
    // The focused text is another form of the value than the one shown unfocused (the number to
    // edit, not its display format): focus changes show the other form.
    virtual bool ShowsAnotherFormWhileFocused() const { return false; }
    void HandlePropertiesChange(TcxCustomEditProperties* properties) override;
    void HandleContentChange() override;
    // After a properties change the display follows the new settings: free-text styles show the
    // value again unless the user has typed; list styles drop a text that is no item any more.
    virtual void ResyncDisplayValue();
    // The change the session rules on now, nullptr outside the session's rules.
    const TcxEditChange* RuledChange() const { return m_ruling; }
    // A list-style text is checked against the items even when not edited: no host and no data
    // decide it for the editor.
    bool NeedsLookupTextCheck() const { return !IsInplace() && !IsDataLinked(); }
    void CopyToClipboard() override;
    void CutToClipboard() override;
    bool HasContentToCut() const override { return SelLength() > 0; }
    bool HasContentToPaste() const override;
    void PasteFromClipboard() override;
    void UndoEditing() override;
    void SelectWholeText() override;
    void RefreshDisplayText() override;
    bool RecalculateAndRepaint(const TPoint& p, int button, platform::TShiftState shift, bool fromMouse) override;
    // Over lookup items the wheel moves to the next (down) or previous (up) item, never round.
    bool DoMouseWheel(platform::TShiftState shift, int wheelDelta, TPoint mousePos) override;
    void Paint() override;
    void WndProc(platform::TMessage& message) override;
    void EditValueChanged() override;

private:
    // The spell checker's notices (only while one is hooked).
    void RedrawMisspellings();
    void NotifySpellCheckerLayout();
    void NotifySpellCheckerSelection();
    // A scroll tells of a new layout, else a moved selection of itself.
    void CheckSpellCheckerSelection();
    void AutoCorrect(const TcxSpellCheckerAutoCorrectWordInfo& info);

    // Searches the lookup items for `text`; found: the item is shown with its rest selected.
    bool LocateText(QString text);
    // Consumes Backspace where it searches again (the edit list); false where the line edit deletes.
    bool SearchesBackOnBackspace();
    void LookupKeyChanged();
    void ChangeFindSelection(bool value);

    std::unique_ptr<TcxCustomTextEditLookupData> m_lookupData;
    // The change the session rules on now (PrepareTextInsertion reads its range).
    const TcxEditChange* m_ruling = nullptr;
    bool m_findSelection = false;
    bool m_lookupTextLock = false;
    std::optional<QString> m_textAsRead;  // a stored text waiting for the end of loading
    bool m_applyingSeparators = false;
    bool m_beepOnEnter = true;
    bool m_adjustingBounds = false;
    bool m_changeBySpellChecker = false;
    bool m_redrawMisspellingsPosted = false;
    int m_lastFirstVisibleChar = 0;
    int m_lastSelStart = 0;
    int m_lastSelLength = 0;
};

class TcxTextEdit : public TcxCustomTextEdit {
    PLATFORM_CLASS(TcxTextEdit, TcxCustomTextEdit)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxTextEditProperties::StaticClass(); }
    TcxTextEditProperties& Properties() const { return static_cast<TcxTextEditProperties&>(TcxCustomEdit::Properties()); }

protected:
    using TcxCustomTextEdit::TcxCustomTextEdit;
};

// A text editor as a filter field: it selects its text on entry, hides the selection when left and
// shows its text plainly (no buttons-only view, a caret); a condition's value is its edit value.
class TcxFilterTextEditHelper : public TcxCustomFilterEditHelper {
public:
    class TClass : public TcxCustomFilterEditHelper::TClass {
    public:
        using TcxCustomFilterEditHelper::TClass::TClass;
        const platform::TObject::TClass* EditClassForFilter() const override;
        void SetUpFilterProperties(TcxCustomEditProperties& properties, const TcxCustomEditProperties& source,
                                   bool keepButtons) const override;
        void PutFilterValue(TcxCustomEdit& edit, const TcxCustomEditProperties& properties,
                            const Variant& value) const override;
    };
    PLATFORM_CLASS(TcxFilterTextEditHelper, TcxCustomFilterEditHelper)
};

}  // namespace cx
