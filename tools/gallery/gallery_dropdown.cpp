// The drop-down editors in each look-and-feel: a combo box and a popup edit, closed and open (the
// open popup is grabbed from its window and drawn under its editor).
#include "Gallery.h"
#include "GalleryPlainTheme.h"

#include "controls/edit/cxComboBox.h"
#include "controls/edit/cxPopupEdit.h"

#include "platform/Forms.h"
#include "platform/StdCtrls.h"

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <iterator>
#include <memory>

using namespace cx;
using namespace platform;

namespace {

// Eleven grades; index 2, "Diesel", is the starting value of every editor drawn below.
const QStringList kGalleryGrades{"Unleaded 95", "Unleaded 98", "Diesel",   "Premium diesel", "LPG",
                                 "AdBlue",      "Kerosene",    "Red diesel", "E85",          "Two-stroke mix",
                                 "Heating oil"};

// A small fuel drop on a transparent ground: a glyph for the drop-down button.
void PaintFuelDrop(TBitmap& b)
{
    // The whole 9 by 9 bitmap is filled with the transparent colour first, so only the navy drop
    // shows on the button.
    b.SetSize(9, 9);
    b.SetTransparentColor(clFuchsia);
    b.SetTransparent(true);
    TCanvas& c = b.Canvas();
    const auto fill = [&c](const TRect& r, TColor color) {
        c.Brush().SetColor(color);
        c.FillRect(r);
    };
    fill(TRect{0, 0, 9, 9}, clFuchsia);
    // The three bands are 3, 5 and 3 pixels wide, which makes the drop narrow at the top and
    // bottom and wide in the middle.
    fill(TRect{3, 1, 6, 3}, clNavy);
    fill(TRect{2, 3, 7, 6}, clNavy);
    fill(TRect{3, 6, 6, 8}, clNavy);
}

// Each grade with a colour swatch before its name, in the list and in a fixed list's text area.
void DrawGradeSwatch(TObject*, TcxCanvas& canvas, int index, const TRect& rect, TOwnerDrawState)
{
    // The eight colours repeat by index modulo 8; for example, item 8 ("E85") gets green like item
    // 0.
    static const TColor swatches[] = {clGreen, clLime, clBlack, clGray, clYellow, clAqua, clOlive, clRed};
    // The row background is read before the swatch fill and set back on the brush afterwards, so
    // the name is drawn on the row colour and not the swatch colour.
    const TColor background = canvas.Brush().Color();
    canvas.FillRectangleWithColor(rect, background);
    // The swatch is 10 pixels wide, starts 2 pixels in and is inset 3 pixels top and bottom; the
    // text starts 16 pixels in, past it.
    const TRect swatch{rect.Left + 2, rect.Top + 3, rect.Left + 12, rect.Bottom - 3};
    canvas.FillRectangleWithColor(swatch, swatches[index % int(std::size(swatches))]);
    canvas.Brush().SetColor(background);
    // An index outside the grades gives no text, though a swatch is still painted.
    const QString text = index >= 0 && index < kGalleryGrades.size() ? kGalleryGrades[index] : QString();
    canvas.DrawTextInRect(text, TRect{rect.Left + 16, rect.Top, rect.Right, rect.Bottom},
                          cxAlignLeft | cxAlignVCenter | cxSingleLine);
}

void DrawDropDownEdits(gallery::Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    s.Row("Combo box and popup edit: closed, open; fixed list; sizeable list with its grip panel; a glyph on "
          "the button; a fixed list drawn by its draw event");
    // glyph and drawn default to false, so the first four variants leave them out.
    struct DropDownCase {
        const char* closed;
        const char* open;
        bool popupEdit;
        TcxEditDropDownListStyle style;
        bool sizeable;
        bool glyph = false;
        bool drawn = false;
    };
    // Each of the six variants is drawn closed and then open, which gives twelve items per row.
    const DropDownCase variants[] = {
        {"combo box", "combo box open", false, lsEditList, false},
        {"fixed list", "fixed list open", false, lsFixedList, false},
        {"sizeable", "sizeable open", false, lsEditList, true},
        {"popup edit", "popup edit open", true, lsEditList, false},
        {"button glyph", "button glyph open", false, lsEditList, false, true},
        {"drawn fixed list", "drawn list open", false, lsFixedList, false, false, true},
    };
    // A single glyph bitmap serves every combo box; it is declared before the loop, so it outlives
    // each editor that uses it.
    TBitmap fuelDrop;
    PaintFuelDrop(fuelDrop);
    for (const DropDownCase& v : variants) {
        for (bool open : {false, true}) {
            TForm form;
            form.SetColor(clBtnFace);
            form.SetBounds(0, 0, 170, 30);
            std::unique_ptr<TcxCustomDropDownEdit> edit;
            TListBox* panel = nullptr;
            if (v.popupEdit) {
                auto popupEdit = Create<TcxPopupEdit>(&form);
                // The list box is the popup's content: it is kept hidden on the form, filled with
                // the grades, and starts on item 2.
                panel = new TListBox(&form);
                panel->SetBounds(0, 0, 160, 90);
                panel->SetVisible(false);
                for (const QString& grade : kGalleryGrades) panel->Items().Add(grade);
                panel->SetItemIndex(2);
                popupEdit->Properties().SetPopupControl(panel);
                popupEdit->Properties().SetPopupSysPanelStyle(true);
                edit = std::move(popupEdit);
            } else {
                auto combo = Create<TcxComboBox>(&form);
                combo->Properties().SetItems(kGalleryGrades);
                combo->Properties().SetDropDownListStyle(v.style);
                combo->Properties().SetDropDownSizeable(v.sizeable);
                if (v.glyph) combo->Properties().SetButtonGlyph(&fuelDrop);
                if (v.drawn) combo->Properties().OnDrawItem = &DrawGradeSwatch;
                edit = std::move(combo);
            }
            TcxCustomDropDownEdit& chosen = *edit;
            // This return ends the whole row at the first editor for which no look-and-feel brings
            // the painter.
            if (!gallery::ChooseLookAndFeel(chosen.Style().LookAndFeel(), p,
                                            [&chosen] { return chosen.LookAndFeelPainter(); }))
                return;
            edit->SetBounds(4, 4, 150, 21);
            // A combo box selects item 2 by index, while the popup edit is given the same text as
            // its value, so both show "Diesel".
            if (auto* combo = dynamic_cast<TcxComboBox*>(edit.get()))
                combo->SetItemIndex(2);
            else
                edit->SetEditValue(platform::Variant(kGalleryGrades[2]));
            TMouse::SetCursorPos({-1000, -1000});
            form.Show();
            gallery::SettlePopupEvents();
            if (open) {
                edit->ChangeDroppedDown(true);
                gallery::SettlePopupEvents();
            }
            gallery::AddDropDownItem(s, open ? v.open : v.closed, form, *edit);
            // The popup is closed and settled before the editor is destroyed, so no open popup
            // outlives it.
            edit->ChangeDroppedDown(false);
            gallery::SettlePopupEvents();
            edit.reset();
            form.Hide();
        }
    }
}

// The same editors with visual styles, on the native sheet only: the combo box's button part, the
// read-only combo box drawn whole as a themed button, the popup's themed frame and grip panel.
void DrawThemedDropDownEdits(gallery::Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    // Only the TcxWinXPLookAndFeelPainter instance gets this row; every other painter returns
    // without adding anything.
    if (p != TcxWinXPLookAndFeelPainter::Instance()) return;
    // The theme lasts until the function returns, so the whole reused drawing below runs under it.
    const gallery::ScopedPlainTheme theme;
    s.Row(QString("With visual styles") + gallery::kPlainThemeNote);
    DrawDropDownEdits(s, p);
}

const gallery::GalleryRegistration kDropDownSection("dropdown", 75, "drop-down editors", &DrawDropDownEdits);
const gallery::GalleryRegistration kThemedDropDownSection("dropdown", 95, "themed drop-down editors",
                                                          &DrawThemedDropDownEdits);
const gallery::GalleryUnitRegistration kDropDownUnit(&cxDropDownEditUnit);

}  // namespace
