// The text-based editors: the no-edit style of the text edit and the edit list box, the memo, the
// hyperlink, MRU, currency, spin and time edits, each in the look-and-feel of the sheet's painter and
// in its states.
#include "Gallery.h"
#include "GalleryPlainTheme.h"

#include "controls/data/cxFormats.h"
#include "controls/editors/cxCurrencyEdit.h"
#include "controls/editors/cxHyperLinkEdit.h"
#include "controls/editors/cxMemo.h"
#include "controls/editors/cxMRUEdit.h"
#include "controls/editors/cxSpinEdit.h"
#include "controls/edit/cxTextEdit.h"
#include "controls/editors/cxTimeEdit.h"

#include "platform/Forms.h"
#include "platform/SysUtils.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QScopeGuard>

#include <functional>
#include <memory>
#include <utility>

using namespace cx;
using namespace platform;

namespace gallery {
namespace {

// Shows and activates the form, pumping events at most 50 times until it reports itself active. It
// goes on even if the form never does, then focuses the editor's inner control and pumps once more
// so the focus has arrived before the caller paints.
void FocusTextEditor(TForm& form, TcxCustomEdit& edit)
{
    form.Show();
    form.activateWindow();
    for (int turn = 0; turn < 50 && !form.isActiveWindow(); ++turn) QCoreApplication::processEvents();
    edit.FocusInnerControl();
    QCoreApplication::processEvents();
}

using TextEditorSetup = std::function<void(TForm&, TcxCustomTextEdit&)>;
using TextEditorMaker = std::function<std::unique_ptr<TcxCustomTextEdit>(TForm&)>;

// One row: the editor made by `make`, sized w by h, holding `value`, once per state.
void TextEditorRow(Sheet& s, TcxCustomLookAndFeelPainterClass p, const QString& heading, int w, int h,
                   const Variant& value, const TextEditorMaker& make,
                   const std::vector<std::pair<const char*, TextEditorSetup>>& states)
{
    // Each state gets a fresh form and editor, so one state's setup never carries over into the
    // next picture.
    s.Row(heading);
    for (const auto& [label, setup] : states) {
        TForm form;
        form.SetColor(clBtnFace);
        form.SetBounds(0, 0, w + 8, h + 8);
        std::unique_ptr<TcxCustomTextEdit> edit = make(form);
        // A false result ends the whole row, not just this state.
        if (!ChooseLookAndFeel(edit->Style().LookAndFeel(), p, [&edit] { return edit->LookAndFeelPainter(); })) return;
        edit->SetBounds(4, 4, w, h);
        // The value is set before setup, so a setup can replace it, as "null text" and
        // "unreadable" do.
        edit->SetEditValue(value);
        TMouse::SetCursorPos({-1000, -1000});
        // Shown, so that the library's scroll bars find the memo's own on the screen; the focus
        // only where a state asks for it.
        form.Show();
        QCoreApplication::processEvents();
        // Clears any focus that showing the form gave. Only states that call FocusTextEditor are
        // drawn focused.
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        setup(form, *edit);
        // The native bars settle first, then the library's follow them.
        for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
        form.Repaint();
        edit->Repaint();
        // The grab is 8 pixels wider than the editor and 8 pixels taller than its actual height. A
        // 150 by 70 memo gives a 158 by 78 image.
        const QImage image = form.grab(QRect(0, 0, w + 8, edit->Height() + 8)).toImage();
        s.Item(label, image.width(), image.height(), [&image](TcxCanvas& c, const TRect& r) {
            AlphaDraw(*c.DeviceContext(), r, image, {0, 0, image.width(), image.height()});
        });
        form.Hide();
    }
}

// Wraps Create<T> so that TextEditorRow can make any editor type through the TcxCustomTextEdit
// base, with the form as owner.
template <class T>
TextEditorMaker Maker()
{
    return [](TForm& form) -> std::unique_ptr<TcxCustomTextEdit> { return Create<T>(&form); };
}

// Shared setups. Normal changes nothing and keeps the editor as TextEditorRow left it.
void Disable(TForm&, TcxCustomTextEdit& e) { e.SetEnabled(false); }
void Normal(TForm&, TcxCustomTextEdit&) {}

// The memo holds twelve CRLF-joined lines in a 70-pixel-high box, so the scroll bar states have
// text to scroll through.
void DrawMemos(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    // The static_cast holds only because Maker<TcxMemo> makes every editor in this row. The same
    // rule applies to the other casting lambdas in this file.
    auto memo = [](TcxCustomTextEdit& e) -> TcxMemoProperties& { return static_cast<TcxMemo&>(e).Properties(); };
    QStringList lines;
    for (int i = 1; i <= 12; ++i) lines << QStringLiteral("Pump %1: Unleaded 95, 40.00 litres delivered").arg(i);
    TextEditorRow(s, p, "Memo: normal, focused with a selection, scroll bars, both bars, disabled, read-only", 150, 70,
                  Variant(lines.join("\r\n")), Maker<TcxMemo>(),
                  {{"normal", Normal},
                   {"selection", [](TForm& f, TcxCustomTextEdit& e) {
                        FocusTextEditor(f, e);
                        // The range is selected after the focus, on the focused editor.
                        e.SelectRange(8, 12);
                    }},
                   {"vertical bar", [memo](TForm&, TcxCustomTextEdit& e) { memo(e).SetScrollBars(ssVertical); }},
                   {"both bars", [memo](TForm&, TcxCustomTextEdit& e) { memo(e).SetScrollBars(ssBoth); }},
                   {"disabled", Disable},
                   {"read-only", [](TForm&, TcxCustomTextEdit& e) { e.Properties().SetReadOnly(true); }}});
}

void DrawHyperLinks(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    // Valid only because every editor in this row comes from Maker<TcxHyperLinkEdit>.
    auto link = [](TcxCustomTextEdit& e) -> TcxHyperLinkEditProperties& {
        return static_cast<TcxHyperLinkEdit&>(e).Properties();
    };
    TextEditorRow(s, p, "Hyperlink edit: normal, focused, own link colour, disabled", 150, 21,
                  Variant(QStringLiteral("http://example.org/pumps")), Maker<TcxHyperLinkEdit>(),
                  {{"normal", Normal},
                   {"focused", [](TForm& f, TcxCustomTextEdit& e) { FocusTextEditor(f, e); }},
                   {"green link", [link](TForm&, TcxCustomTextEdit& e) { link(e).SetLinkColor(clGreen); }},
                   {"disabled", Disable}});
}

void DrawCurrencyEdits(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    auto currency = [](TcxCustomTextEdit& e) -> TcxCurrencyEditProperties& {
        return static_cast<TcxCurrencyEdit&>(e).Properties();
    };
    // The gallery's pictures do not depend on the machine's locale.
    TFormatSettings dot = TFormatSettings::Dot();
    // With the dot settings plus this currency string and these decimals, the pictures show the
    // same currency text on any machine.
    dot.CurrencyString = "$";
    dot.CurrencyFormat = 0;
    dot.CurrencyDecimals = 2;
    // Holds the settings until the function returns, which covers every state of the row.
    const ScopedFormatSettings locale(dot);
    // Makes the format controller read the new settings before any currency edit is created.
    FormatControllerInstance().Refresh();
    const auto refresh = qScopeGuard([] { FormatControllerInstance().Refresh(); });
    TextEditorRow(s, p, "Currency edit: unfocused, focused, thousand separators, null text, disabled", 110, 21,
                  Variant(1234.5), Maker<TcxCurrencyEdit>(),
                  {{"unfocused", Normal},
                   {"focused", [](TForm& f, TcxCustomTextEdit& e) { FocusTextEditor(f, e); }},
                   {"thousands", [currency](TForm& f, TcxCustomTextEdit& e) {
                        // The separator is switched on before the focus, so the focused text is
                        // drawn with it.
                        currency(e).SetUseThousandSeparator(true);
                        FocusTextEditor(f, e);
                    }},
                   {"null text", [currency](TForm&, TcxCustomTextEdit& e) {
                        // The null string is set first. The null value then replaces the 1234.5
                        // that TextEditorRow set, so the editor shows "(none)".
                        currency(e).SetNullString("(none)");
                        e.SetEditValue(Variant::Null());
                    }},
                   {"disabled", Disable}});
}

void DrawSpinEdits(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    auto spin = [](TcxCustomTextEdit& e) -> TcxSpinEditProperties& { return static_cast<TcxSpinEdit&>(e).Properties(); };
    TextEditorRow(s, p, "Spin edit: normal, focused, fast buttons, read-only, disabled", 110, 21, Variant(42),
                  Maker<TcxSpinEdit>(),
                  {{"normal", Normal},
                   {"focused", [](TForm& f, TcxCustomTextEdit& e) { FocusTextEditor(f, e); }},
                   {"fast buttons", [spin](TForm&, TcxCustomTextEdit& e) { spin(e).SetShowFastButtons(true); }},
                   {"read-only", [](TForm&, TcxCustomTextEdit& e) { e.Properties().SetReadOnly(true); }},
                   {"disabled", Disable}});
}

void DrawSpinButtonPositions(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    auto spin = [](TcxCustomTextEdit& e) -> TcxSpinEditProperties& { return static_cast<TcxSpinEdit&>(e).Properties(); };
    // Returns one setup per position and fast-buttons flag. The row uses all six combinations of
    // the three positions and the two flags.
    auto at = [spin](TcxSpinEditButtonsPosition position, bool fast) {
        return [spin, position, fast](TForm&, TcxCustomTextEdit& e) {
            spin(e).SetSpinButtonsPosition(position);
            spin(e).SetShowFastButtons(fast);
        };
    };
    TextEditorRow(s, p, "Spin buttons: up over down, both right, down left and up right; each with fast buttons", 110,
                  21, Variant(42), Maker<TcxSpinEdit>(),
                  {{"column", at(sbpVert, false)},
                   {"right", at(sbpHorzRight, false)},
                   {"left and right", at(sbpHorzLeftRight, false)},
                   {"column, fast", at(sbpVert, true)},
                   {"right, fast", at(sbpHorzRight, true)},
                   {"left and right, fast", at(sbpHorzLeftRight, true)}});
}

// Spin and drop-down buttons with visual styles, on the native sheet only.
void DrawThemedTextEditors(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    // Only the WinXP painter's sheet gets these rows. Every other painter adds nothing.
    if (p != TcxWinXPLookAndFeelPainter::Instance()) return;
    // The plain theme stays in force until the function returns, so both rows below are drawn with
    // it.
    const ScopedPlainTheme theme;
    // A heading row of its own. The two calls that follow each add their own titled row beneath
    // it.
    s.Row(QString("With visual styles") + kPlainThemeNote);
    DrawSpinEdits(s, p);
    DrawSpinButtonPositions(s, p);
}

// Every state applies noEdit first, so each picture is the no-edit style plus at most one change.
void DrawNoEditTextEdits(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    // The line edit stays for the focus and the keys, see-through: the text is the view's.
    auto noEdit = [](TForm&, TcxCustomTextEdit& e) { e.TextProperties().SetHideCursor(true); };
    TextEditorRow(s, p, "Text edit, no-edit style: normal, focused, right aligned, password, disabled", 120, 21,
                  Variant(QStringLiteral("Unleaded 95")), Maker<TcxTextEdit>(),
                  {{"normal", noEdit},
                   {"focused", [noEdit](TForm& f, TcxCustomTextEdit& e) {
                        noEdit(f, e);
                        FocusTextEditor(f, e);
                    }},
                   {"right", [noEdit](TForm& f, TcxCustomTextEdit& e) {
                        noEdit(f, e);
                        e.Properties().Alignment().SetHorz(taRightJustify);
                    }},
                   {"password", [noEdit](TForm& f, TcxCustomTextEdit& e) {
                        noEdit(f, e);
                        e.TextProperties().SetEchoMode(TcxEditEchoMode::eemPassword);
                    }},
                   {"disabled", [noEdit](TForm& f, TcxCustomTextEdit& e) {
                        noEdit(f, e);
                        e.SetEnabled(false);
                    }}});
}

// Lookup data with an edit list box, as a drop-down editor's.
class ListedLookupData : public TcxCustomTextEditLookupData {
public:
    using TcxCustomTextEditLookupData::TcxCustomTextEditLookupData;

protected:
    // Makes the list box as a child of parent, with the lookup data's owning edit passed along.
    TcxCustomEditListBox* CreateListBox(QWidget* parent) override
    {
        return CreateHeld<TcxCustomEditListBox>(parent, &Owner());
    }
};

// Ignores the painter. For each case, a lookup data object on the stack prepares, sizes and places
// a list below a text edit, and the form and list are grabbed together.
void DrawEditListBoxes(Sheet& s, TcxCustomLookAndFeelPainterClass)
{
    s.Row("Edit list box: current item, fixed-list frame, a long list scrolled, a wide item scrolled sideways");
    // A list case. items is how many "Pump n" entries there are, current is an index into them and
    // must be below items, and wideItem lengthens the second entry.
    struct Case {
        const char* label;
        int items;
        int current;
        bool hideCursor;
        bool wideItem = false;
    };
    // In "scrolled", current 30 lies well past the six rows the list is tall. In "sideways", the
    // long second entry is wider than the list.
    for (const Case& c : {Case{"current", 6, 2, false}, Case{"no edit", 6, 4, true}, Case{"scrolled", 40, 30, false},
                          Case{"sideways", 6, 1, false, true}}) {
        TForm form;
        form.SetColor(clBtnFace);
        form.SetBounds(0, 0, 140, 120);
        TcxTextEdit* edit = CreateHeld<TcxTextEdit>(&form);
        edit->SetBounds(4, 4, 132, 21);
        QStringList items;
        for (int i = 1; i <= c.items; ++i) items << QStringLiteral("Pump %1").arg(i);
        // Index 1 needs at least two items, and every case has six or more.
        if (c.wideItem) items[1] = QStringLiteral("Pump 2, diesel and unleaded, north lane");
        edit->Properties().SetLookupItems(items);
        edit->Properties().SetHideCursor(c.hideCursor);
        edit->SetText(items[c.current]);
        ListedLookupData data(*edit);
        // The current key is written before PrepareList.
        data.WriteCurrentKey(c.current);
        data.PrepareList(&form);
        TcxCustomEditListBox* list = data.ListControl();
        // The return value is not used. The call is kept for the widest-item measure its comment
        // describes.
        data.PreferredListSize(6);  // the widest item sets how far the list scrolls sideways
        // Top 26 is one pixel below the edit, which ends at 4 + 21 = 25. Right 136 matches the
        // edit's right edge, 4 + 132, and the height is six rows.
        data.PositionList(TRect{4, 26, 136, 26 + list->HeightOfRows(6)});
        form.Show();
        list->Show();
        // Only the wide case scrolls, by 40 to the right.
        if (c.wideItem) list->NativeScroll(SB_HORZ, SB_THUMBPOSITION, 40);
        for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
        form.Repaint();
        // A height of 30 plus six rows covers both the edit and the list beneath it.
        const QImage image = form.grab(QRect(0, 0, 140, 30 + list->HeightOfRows(6))).toImage();
        s.Item(c.label, image.width(), image.height(), [&image](TcxCanvas& canvas, const TRect& r) {
            AlphaDraw(*canvas.DeviceContext(), r, image, {0, 0, image.width(), image.height()});
        });
        form.Hide();
    }
}

// These two sections are registered here, ahead of the remaining text-editor registrations further
// down.
const GalleryRegistration kNoEditTextEdits("text-editors", 70, "no-edit text edits", &DrawNoEditTextEdits);
const GalleryRegistration kEditListBoxes("text-editors", 71, "edit list boxes", &DrawEditListBoxes);
void DrawTimeEdits(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    auto time = [](TcxCustomTextEdit& e) -> TcxTimeEditProperties& { return static_cast<TcxTimeEdit&>(e).Properties(); };
    // The AM and PM strings are fixed so the 12-hour picture reads the same on every machine.
    TFormatSettings dot = TFormatSettings::Dot();
    dot.TimeAMString = QStringLiteral("AM");
    dot.TimePMString = QStringLiteral("PM");
    const ScopedFormatSettings locale(dot);
    // The value is a date serial plus 15.5/24 of a day, which is 15:30. The 12-hour state
    // therefore shows 3:30 PM.
    TextEditorRow(s, p, "Time edit: unfocused, focused, 12-hour, hours and minutes, with date, unreadable, disabled", 175,
                  21, Variant::FromDateTime(45000 + 15.5 / 24), Maker<TcxTimeEdit>(),
                  {{"unfocused", Normal},
                   {"focused", [](TForm& f, TcxCustomTextEdit& e) { FocusTextEditor(f, e); }},
                   {"12-hour", [time](TForm& f, TcxCustomTextEdit& e) {
                        time(e).SetUse24HourFormat(false);
                        FocusTextEditor(f, e);
                    }},
                   {"hh:nn", [time](TForm&, TcxCustomTextEdit& e) { time(e).SetTimeFormat(TcxTimeEditTimeFormat::tfHourMin); }},
                   {"with date", [time](TForm&, TcxCustomTextEdit& e) {
                        time(e).SetShowDate(true);
                        // The date is added while unfocused, so the unfocused text does not use
                        // the time-only format.
                        time(e).SetUseTimeFormatWhenUnfocused(false);
                    }},
                   {"unreadable", [](TForm&, TcxCustomTextEdit& e) { e.SetEditValue(Variant(QStringLiteral("half past"))); }},
                   {"disabled", Disable}});
}

void DrawMRUEdits(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    auto mru = [](TcxCustomTextEdit& e) -> TcxMRUEditProperties& { return static_cast<TcxMRUEdit&>(e).Properties(); };
    // Every editor in this row comes from Maker<TcxMRUEdit>, which makes the cast in mru valid.
    TextEditorRow(s, p, "MRU edit: normal, focused, without the ellipsis, read-only, disabled", 150, 21,
                  Variant(QStringLiteral("Pump 4")), Maker<TcxMRUEdit>(),
                  {{"normal", Normal},
                   {"focused", [](TForm& f, TcxCustomTextEdit& e) { FocusTextEditor(f, e); }},
                   {"no ellipsis", [mru](TForm&, TcxCustomTextEdit& e) { mru(e).SetShowEllipsis(false); }},
                   {"read-only", [](TForm&, TcxCustomTextEdit& e) { e.Properties().SetReadOnly(true); }},
                   {"disabled", Disable}});
}

const GalleryRegistration kMemos("text-editors", 72, "memos", &DrawMemos);
const GalleryRegistration kHyperLinks("text-editors", 73, "hyperlink edits", &DrawHyperLinks);
const GalleryRegistration kCurrencyEdits("text-editors", 74, "currency edits", &DrawCurrencyEdits);
const GalleryRegistration kSpinEdits("text-editors", 75, "spin edits", &DrawSpinEdits);
const GalleryRegistration kSpinPositions("text-editors", 76, "spin button positions", &DrawSpinButtonPositions);
// Registered like the other rows, but DrawThemedTextEditors draws only for the WinXP painter.
const GalleryRegistration kThemedTextEditors("text-editors", 95, "themed text editors", &DrawThemedTextEditors);
// Each unit registration names one editor unit whose editors this file draws.
const GalleryUnitRegistration kMemoUnit(&cxMemoUnit);
const GalleryRegistration kTimeEdits("text-editors", 76, "time edits", &DrawTimeEdits);
const GalleryUnitRegistration kSpinUnit(&cxSpinEditUnit);
const GalleryRegistration kMRUEdits("text-editors", 77, "MRU edits", &DrawMRUEdits);
const GalleryUnitRegistration kTimeUnit(&cxTimeEditUnit);
const GalleryUnitRegistration kMRUUnit(&cxMRUEditUnit);
const GalleryUnitRegistration kHyperLinkUnit(&cxHyperLinkEditUnit);
const GalleryUnitRegistration kCurrencyUnit(&cxCurrencyEditUnit);

}  // namespace
}  // namespace gallery
