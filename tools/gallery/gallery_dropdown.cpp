// The drop-down editors in each look-and-feel: a combo box and a popup edit, closed and open (the
// open popup is grabbed from its window and drawn under its editor).
#include "Gallery.h"

#include "controls/edit/cxComboBox.h"
#include "controls/edit/cxPopupEdit.h"

#include "platform/Forms.h"
#include "platform/StdCtrls.h"

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <memory>

using namespace cx;
using namespace platform;

namespace {

const QStringList kGalleryGrades{"Unleaded 95", "Unleaded 98", "Diesel",   "Premium diesel", "LPG",
                                 "AdBlue",      "Kerosene",    "Red diesel", "E85",          "Two-stroke mix",
                                 "Heating oil"};

void SettleEvents()
{
    for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
}

// The editor's form, and with the popup open the popup drawn where it opened.
void AddDropDownItem(gallery::Sheet& s, const char* label, TForm& form, TcxCustomDropDownEdit& edit)
{
    form.Repaint();
    const QImage formImage = form.grab(QRect(0, 0, form.Width(), edit.Height() + 8)).toImage();
    QImage popupImage;
    int dx = 0, dy = 0;
    if (TcxCustomEditPopupWindow* popup = edit.PopupWindow(); popup && edit.IsPopupOpen()) {
        popup->Repaint();
        popupImage = popup->grab().toImage();
        const TPoint formOrigin = form.ClientToScreen({0, 0});
        dx = popup->Left() - formOrigin.X;
        dy = popup->Top() - formOrigin.Y;
    }
    const int w = std::max(formImage.width(), dx + popupImage.width());
    const int h = std::max(formImage.height(), dy + popupImage.height());
    s.Item(label, w, h, [&](TcxCanvas& c, const TRect& r) {
        AlphaDraw(*c.DeviceContext(), Bounds(r.Left, r.Top, formImage.width(), formImage.height()), formImage,
                  {0, 0, formImage.width(), formImage.height()});
        if (!popupImage.isNull())
            AlphaDraw(*c.DeviceContext(), Bounds(r.Left + dx, r.Top + dy, popupImage.width(), popupImage.height()),
                      popupImage, {0, 0, popupImage.width(), popupImage.height()});
    });
}

void DrawDropDownEdits(gallery::Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    s.Row("Combo box and popup edit: closed, open; fixed list; sizeable list with its grip panel");
    struct DropDownCase {
        const char* closed;
        const char* open;
        bool popupEdit;
        TcxEditDropDownListStyle style;
        bool sizeable;
    };
    const DropDownCase variants[] = {
        {"combo box", "combo box open", false, lsEditList, false},
        {"fixed list", "fixed list open", false, lsFixedList, false},
        {"sizeable", "sizeable open", false, lsEditList, true},
        {"popup edit", "popup edit open", true, lsEditList, false},
    };
    for (const DropDownCase& v : variants) {
        for (bool open : {false, true}) {
            TForm form;
            form.SetColor(clBtnFace);
            form.SetBounds(0, 0, 170, 30);
            std::unique_ptr<TcxCustomDropDownEdit> edit;
            TListBox* panel = nullptr;
            if (v.popupEdit) {
                auto popupEdit = Create<TcxPopupEdit>(&form);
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
                edit = std::move(combo);
            }
            TcxCustomDropDownEdit& chosen = *edit;
            if (!gallery::ChooseLookAndFeel(chosen.Style().LookAndFeel(), p,
                                            [&chosen] { return chosen.LookAndFeelPainter(); }))
                return;
            edit->SetBounds(4, 4, 150, 21);
            if (auto* combo = dynamic_cast<TcxComboBox*>(edit.get()))
                combo->SetItemIndex(2);
            else
                edit->SetEditValue(platform::Variant(kGalleryGrades[2]));
            TMouse::SetCursorPos({-1000, -1000});
            form.Show();
            SettleEvents();
            if (open) {
                edit->ChangeDroppedDown(true);
                SettleEvents();
            }
            AddDropDownItem(s, open ? v.open : v.closed, form, *edit);
            edit->ChangeDroppedDown(false);
            SettleEvents();
            edit.reset();
            form.Hide();
        }
    }
}

const gallery::GalleryRegistration kDropDownSection("painter", 75, "drop-down editors", &DrawDropDownEdits);
const gallery::GalleryUnitRegistration kDropDownUnit(&cxDropDownEditUnit);

}  // namespace
