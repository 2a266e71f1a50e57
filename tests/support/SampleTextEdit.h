// A small text editor on the edit framework: it shows its text itself (no inner window), takes
// typed characters and Backspace, cuts, copies and pastes through the clipboard, undoes the last
// change and validates through its properties. The edit tests, the gallery and the benchmark
// drive it.
#pragma once

#include "controls/edit/cxEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace sampleedit {

using namespace cx;
using namespace platform;

class SampleTextEdit;

// A line of text in the style's font.
class SampleTextViewData : public TcxCustomEditViewData {
    PLATFORM_CLASS(SampleTextViewData, TcxCustomEditViewData)
public:
    using TcxCustomEditViewData::TcxCustomEditViewData;
    // Measures the text with "Zg" appended, and a null value as "Zg" alone, so an empty edit is as
    // high as a filled one. The top and bottom content offsets are added to the height, while the
    // width gets none.
    TSize ContentSize(TcxCanvas& canvas, const Variant& value, const TcxEditSizeProperties&) override
    {
        canvas.AssignFont(Style->DisplayFont());
        const TSize text = canvas.MeasureText(value.IsNull() ? QStringLiteral("Zg") : value.ToString() + "Zg");
        return {text.cx, text.cy + ContentParams.Offsets.Top + ContentParams.Offsets.Bottom};
    }
};

class SampleTextProperties : public TcxCustomEditProperties {
public:
    class TClass : public TcxCustomEditProperties::TClass {
    public:
        using TcxCustomEditProperties::TClass::TClass;
        // Defined after SampleTextEdit, which has to be a complete type for StaticClass.
        TcxCustomEditClass EditClass() const override;
        TcxCustomEditViewDataClass ViewDataClass() const override { return SampleTextViewData::StaticClass(); }
    };
    PLATFORM_CLASS(SampleTextProperties, TcxCustomEditProperties)

public:
    explicit SampleTextProperties(TPersistent* owner) : TcxCustomEditProperties(owner) { SetValidateOnEnter(true); }
    bool SupportsValidation() const override { return true; }
    bool CanRestoreOnEscape() const override { return true; }
    // Null and empty both become an empty string and anything else its string form; the
    // focused-form flag is ignored.
    void EditValueToDisplayValue(const Variant& editValue, Variant& displayValue, bool) const override
    {
        displayValue = editValue.IsNull() || editValue.IsEmpty() ? Variant(QString()) : Variant(editValue.ToString());
    }
};

// Keeps its text in m_text and draws it in Paint. Typed changes go through Edit, and the edit
// value follows only when ApplyDisplayValue stores it at validation.
class SampleTextEdit : public TcxCustomEdit {
    PLATFORM_CLASS(SampleTextEdit, TcxCustomEdit)
public:
    const QString& Text() const { return m_text; }
    bool AllSelected() const { return m_allSelected; }
    int Paints() const { return m_paints; }

    QString CurrentDisplayText() const override { return m_text; }
    TcxCustomEditPropertiesClass PropertiesClass() const override { return SampleTextProperties::StaticClass(); }

protected:
    explicit SampleTextEdit(QWidget* parent = nullptr, bool inPlace = false) : TcxCustomEdit(parent, inPlace) {}

    void ShowDisplayValue(const Variant& value) override { SetText(value.ToString()); }
    // Converts the edit value in the form that matches whether the focused form is in use, then
    // shows the result; SetText skips the repaint when nothing changed.
    void SyncDisplayFromEditValue() override
    {
        Variant shown;
        ConvertToDisplayValue(EditValue(), shown, UsesFocusedForm());
        SetText(shown.ToString());
    }
    // An empty text is stored as Null, not as an empty string.
    void ApplyDisplayValue(const Variant& value) override
    {
        const QString text = value.ToString();
        StoreEditValue(text.isEmpty() ? Variant::Null() : Variant(text), true);
    }
    // Only Backspace and Delete count as key changes; printable characters come through
    // CharModifiesContent.
    bool KeyModifiesContent(std::uint16_t key, TShiftState) const override { return key == VK_BACK || key == VK_DELETE; }
    bool CharModifiesContent(QChar c) const override { return c.unicode() >= 32 || c == QChar(VK_BACK); }
    // With the whole text selected, Backspace clears it and a printable character replaces it.
    // Otherwise Backspace drops the last character ("ab" becomes "a") and a character is appended.
    void HandleKeyPress(QChar& key) override
    {
        if (!FilterKeyPress(key)) return;
        if (key == QChar(VK_BACK)) {
            Edit(m_allSelected ? QString() : m_text.left(m_text.size() - 1));
        } else if (key.unicode() >= 32) {
            Edit((m_allSelected ? QString() : m_text) + key);
        }
    }
    // Selection is a single all-or-nothing flag, and SetText clears it whenever the text changes.
    void SelectWholeText() override { m_allSelected = true; }
    void CopyToClipboard() override { QGuiApplication::clipboard()->setText(m_text); }
    // Copies the whole text whatever the selection, then clears it as a user change.
    void CutToClipboard() override
    {
        CopyToClipboard();
        Edit(QString());
    }
    void PasteFromClipboard() override
    {
        Edit((m_allSelected ? QString() : m_text) + QGuiApplication::clipboard()->text());
    }
    // Edit saves the current text before each change, so a second undo brings back what the first
    // one removed.
    void UndoEditing() override { Edit(m_undoText); }
    // Counts each paint, lets the base class paint, then draws the text with a clear brush inset 2
    // pixels on each side, and puts the brush back to solid afterwards.
    void Paint() override
    {
        ++m_paints;
        TcxCustomEdit::Paint();
        TcxCanvas& canvas = Canvas();
        canvas.AssignFont(CurrentEditStyle().DisplayFont());
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        canvas.DrawTextInRect(m_text, InflateRect(EditViewInfo().ClientRect, -2, 0), cxAlignVCenter | cxSingleLine);
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    }

private:
    // Showing the text it already shows keeps the selection.
    void SetText(const QString& text)
    {
        if (text == m_text) return;
        m_text = text;
        m_allSelected = false;
        Invalidate();
    }
    // A change by the user: shown at once, the value follows at validation.
    void Edit(QString text)
    {
        // The undo text and HandleContentChange follow every Edit, even one that leaves the text
        // as it was.
        m_undoText = m_text;
        SetText(text);
        HandleContentChange();
    }

    QString m_text;
    QString m_undoText;
    bool m_allSelected = false;
    int m_paints = 0;
};

inline TcxCustomEditClass SampleTextProperties::TClass::EditClass() const { return SampleTextEdit::StaticClass(); }

}  // namespace sampleedit
