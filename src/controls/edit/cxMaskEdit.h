// The masked editor: a text editor whose input follows an edit mask, a fixed template or a
// regular expression. The properties hold the mask and convert values through a mode of their
// own; the editor owns one mode, to which it routes keys, pastes, selection changes and value
// conversions. A blank mask is no mask: everything falls back to the text editor.
#pragma once

#include "controls/edit/cxMaskEdit_Modes.h"
#include "controls/edit/cxTextEdit.h"

#include <memory>

namespace cx {

class TcxCustomMaskEdit;

class TcxCustomMaskEditProperties : public TcxCustomTextEditProperties {
public:
    class TClass : public TcxCustomTextEditProperties::TClass {
    public:
        using TcxCustomTextEditProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
    };
    PLATFORM_CLASS(TcxCustomMaskEditProperties, TcxCustomTextEditProperties)

public:
    explicit TcxCustomMaskEditProperties(platform::TPersistent* owner);
    ~TcxCustomMaskEditProperties() override;

    bool AlwaysShowBlanksAndLiterals() const { return m_alwaysShowBlanksAndLiterals; }
    void SetAlwaysShowBlanksAndLiterals(bool value);
    // Always true while CharCase converts.
    bool CaseInsensitive() const { return m_caseInsensitive || CharCase() != TEditCharCase::ecNormal; }
    void SetCaseInsensitive(bool value);
    // The mask in force: the own mask, or for a standard kind without one the default-values
    // provider's (a field's edit mask).
    QString EditMask() const;
    // A regular expression with errors raises EcxMaskEditError and changes nothing.
    void SetEditMask(const QString& value);
    const QString& OwnEditMask() const { return m_editMask; }
    bool HasMask() const { return !IsEmptyMaskText(EditMask()); }
    bool IgnoreMaskBlank() const { return m_ignoreMaskBlank; }
    void SetIgnoreMaskBlank(bool value) { m_ignoreMaskBlank = value; }
    TcxEditMaskKind MaskKind() const { return m_maskKind; }
    // Between the standard kind and a regular-expression kind the own mask is cleared: its text
    // means something else in the other language.
    void SetMaskKind(TcxEditMaskKind value);
    // The text of an empty value, as the editor's mode gives it.
    const QString& EmptyMaskedText() const { return m_emptyMaskedText; }
    void SetEmptyMaskedText(const QString& value) { m_emptyMaskedText = value; }

    // The mode of a mask kind, for the editor (`edit`) or, with null, for the properties alone. A
    // descendant with a mode of its own (a time mask) overrides it.
    virtual std::unique_ptr<TcxMaskEditCustomMode> CreateMode(TcxEditMaskKind kind, IcxMaskEditPort* edit) const;
    // Whether the mask kind and mask follow the editor's own settings and the locale (a date
    // editor's): then a stored form keeps neither, and reads none an older form kept.
    virtual bool DerivesEditMask() const { return false; }

    // The mask governs the length.
    int MaxLength() const override;
    bool AcceptsEditValue(const Variant& value, bool focused) const override;
    unsigned DisplayFormatFlags() const override;
    void EditValueToDisplayValue(const Variant& editValue, Variant& displayValue, bool focused) const override;
    void ValidateDisplayValue(Variant& displayValue, QString& errorText, TcxCustomEdit* edit, bool& error) override;
    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;
    void PropagateChange() override;

    // A mode without editor holding the mask in force: it converts and checks texts without
    // moving an editor's mode. The caller holds it while it converts: a change of the properties
    // meanwhile (a mode reading them may cause one) drops it only here.
    std::shared_ptr<TcxMaskEditCustomMode> TempMode() const;

protected:
    // The mask's check of a text as the editor shows it: an incomplete one is an error.
    void ValidateMaskedText(const QString& text, QString& errorText, TcxCustomEdit* edit, bool& error);

private:
    mutable std::shared_ptr<TcxMaskEditCustomMode> m_tempMode;
    QString m_editMask;
    QString m_emptyMaskedText;
    TcxEditMaskKind m_maskKind = TcxEditMaskKind::emkStandard;
    bool m_alwaysShowBlanksAndLiterals = false;
    bool m_caseInsensitive = true;
    bool m_ignoreMaskBlank = false;
};

class TcxMaskEditProperties : public TcxCustomMaskEditProperties {
    PLATFORM_CLASS(TcxMaskEditProperties, TcxCustomMaskEditProperties)
public:
    using TcxCustomMaskEditProperties::TcxCustomMaskEditProperties;
};

// The editor. Keys that edit reach the mode first; the mode writes the text itself or lets the
// line edit do it. The value text (CurrentValueText) follows every change of the shown text.
class TcxCustomMaskEdit : public TcxCustomTextEdit {
    PLATFORM_CLASS(TcxCustomMaskEdit, TcxCustomTextEdit)
public:
    ~TcxCustomMaskEdit() override;

    TcxCustomMaskEditProperties& MaskProperties() const
    {
        return static_cast<TcxCustomMaskEditProperties&>(EffectiveProperties());
    }
    TcxMaskEditCustomMode& Mode() const { return *m_mode; }
    bool HasMask() const { return MaskProperties().HasMask(); }
    // The line edit's text, literals and blanks included.
    QString MaskedText() const { return CurrentDisplayText(); }
    const QString& CurrentValueText() const { return m_currentValueText; }
    bool IsCursorAtStart() const { return m_mode->IsCursorAtStart(); }
    bool IsCursorAtEnd() const { return m_mode->IsCursorAtEnd(); }
    // Only without a mask text at all (a mask of blanks still counts).
    bool CanSpellCheck() const override
    {
        return MaskProperties().EditMask().isEmpty() && MaskProperties().OwnEditMask().isEmpty() &&
               TcxCustomTextEdit::CanSpellCheck();
    }

    TcxCustomEditPropertiesClass PropertiesClass() const override
    {
        return TcxCustomMaskEditProperties::StaticClass();
    }
    void PasteText(const QString& text) override;
    // With a mask, the Delete key's step: the selected positions are blanked in place.
    void ClearSelectedText() override;
    // A template takes an input method's text as its characters typed one by one; while the text
    // is composed, the block over the character the next key replaces is no selection to replace.
    bool ComposedTextChanges(const QString& text, int replacementStart, int replacementLength) override;
    void CompositionStarts() override;
    void TypeComposedText(const QString& text) override;

    // ---- virtual operations
    // The editor's own say on a typed character at a 1-based position. It may change the
    // character, or write the text itself and answer true with the character turned to NUL.
    virtual bool AcceptsCharAt(QChar&, int) { return true; }
    virtual bool ShouldApplyMask() const { return true; }

protected:
    explicit TcxCustomMaskEdit(QWidget* parent = nullptr, bool inPlace = false);

    void InitializeEdit() override;
    void HandleKeyDown(std::uint16_t& key, platform::TShiftState shift) override;
    void HandleKeyPress(QChar& key) override;
    bool TypingChanges(QChar c) override;
    // A typed character in the letter case the editor forces, as the mode gets it.
    QChar CasedChar(QChar key) const;
    void HandleContentChange() override;
    void HandlePropertiesChange(TcxCustomEditProperties* properties) override;
    void ApplyDisplayValue(const Variant& value) override;
    void DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool focused) override;
    void SyncDisplayFromEditValue() override;
    void SelectWholeText() override;
    // Focused and unfocused, a mask may show the value differently.
    void EditFocusChanged() override;
    void CutToClipboard() override;
    void PasteFromClipboard() override;
    void UndoEditing() override;
    bool PrepareTextInsertion(const QString& text, QString& newText, int& caret, bool keyboardAction) override;
    void SessionWrite(const TcxEditChange& change, const TcxEditOutcome& outcome) override;
    // Hands a text the editor now shows to the mode.
    void ApplyTextToMode(const QString& text);

private:
    class Port;
    // The mode shows the edit value again: no edit of the user's.
    void ResyncModeFromEditValue();
    // The mode shows its text: literals and blanks when focused or with a regular expression.
    QString DisplayTextOfValue(const QString& valueText, bool focused, bool literalsInText);
    void ConnectSelectionNotices();
    // The mode writes every typed character itself.
    bool TypesOverTemplate() const;
    void SelectionChanged();
    // Text that reached the line edit past the session: the mode takes it as it is.
    void LineTextChanged();
    // Something is selected and, focused, the editor may be edited.
    bool MayDeleteSelection();
    // The mode blanks the selection, as the Delete key does.
    void DeleteSelectionByMask();

    std::unique_ptr<Port> m_port;
    std::unique_ptr<TcxMaskEditCustomMode> m_mode;
    QString m_currentValueText;
    bool m_shiftPressed = false;
    bool m_appliedAlwaysShow = false;
    bool m_quietSelection = false;
    bool m_pasting = false;
    bool m_backspaceHandled = false;
    // The selection a composition began at, put back for its committed text.
    int m_composedSelStart = -1;
    int m_composedSelLength = 0;
    // The editor is showing its value, not taking the user's text.
    bool m_showingValue = false;
};

class TcxMaskEdit : public TcxCustomMaskEdit {
    PLATFORM_CLASS(TcxMaskEdit, TcxCustomMaskEdit)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxMaskEditProperties::StaticClass(); }
    TcxMaskEditProperties& Properties() const
    {
        return static_cast<TcxMaskEditProperties&>(TcxCustomEdit::Properties());
    }

protected:
    using TcxCustomMaskEdit::TcxCustomMaskEdit;
};

// A mask edit as a filter field: the pattern pair of operators only for unmasked text; an
// expression mask matches partially there (a condition's value may be a prefix); a masked field
// does not select its text on entry.
class TcxFilterMaskEditHelper : public TcxFilterTextEditHelper {
public:
    class TClass : public TcxFilterTextEditHelper::TClass {
    public:
        using TcxFilterTextEditHelper::TClass::TClass;
        const platform::TObject::TClass* EditClassForFilter() const override;
        void FilterOperatorSet(TcxValueTypeClass valueType, const TcxCustomEditProperties* properties,
                               TcxFilterOperators& operators, bool extended) const override;
        void SetUpFilterProperties(TcxCustomEditProperties& properties, const TcxCustomEditProperties& source,
                                   bool keepButtons) const override;
    };
    PLATFORM_CLASS(TcxFilterMaskEditHelper, TcxFilterTextEditHelper)
};

// Start-up registers the mask edit's properties class and its filter helper with the editors'
// registries; finalization takes them out again.
platform::TUnitInitialization cxMaskEditUnit();

}  // namespace cx
