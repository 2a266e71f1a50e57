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
            gallery::SettlePopupEvents();
            if (open) {
                edit->ChangeDroppedDown(true);
                gallery::SettlePopupEvents();
            }
            gallery::AddDropDownItem(s, open ? v.open : v.closed, form, *edit);
            edit->ChangeDroppedDown(false);
            gallery::SettlePopupEvents();
            edit.reset();
            form.Hide();
        }
    }
}

const gallery::GalleryRegistration kDropDownSection("dropdown", 75, "drop-down editors", &DrawDropDownEdits);
const gallery::GalleryUnitRegistration kDropDownUnit(&cxDropDownEditUnit);

}  // namespace
