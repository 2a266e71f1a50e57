// Snapshots of drop-down editors shared by the families that have one.
#include "Gallery.h"

#include "controls/edit/cxDropDownEdit.h"

#include "platform/Forms.h"

#include <QCoreApplication>
#include <QImage>

#include <algorithm>

using namespace cx;
using namespace platform;

namespace gallery {

void SettlePopupEvents()
{
    // Runs the event loop a fixed twenty times, without checking whether anything is still
    // pending.
    for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
}

void AddDropDownItem(gallery::Sheet& s, const char* label, TForm& form, TcxCustomDropDownEdit& edit)
{
    form.Repaint();
    // Only the strip holding the editor, its height plus 8, is taken from the form.
    const QImage formImage = form.grab(QRect(0, 0, form.Width(), edit.Height() + 8)).toImage();
    QImage popupImage;
    int dx = 0, dy = 0;
    if (TcxCustomEditPopupWindow* popup = edit.PopupWindow(); popup && edit.IsPopupOpen()) {
        popup->Repaint();
        popupImage = popup->grab().toImage();
        const TPoint formOrigin = form.ClientToScreen({0, 0});
        // The popup's offset from the form's client origin places it in the item where it opened.
        dx = popup->Left() - formOrigin.X;
        dy = popup->Top() - formOrigin.Y;
    }
    const int w = std::max(formImage.width(), dx + popupImage.width());
    const int h = std::max(formImage.height(), dy + popupImage.height());
    // Item calls the drawing at once, so capturing the images by reference is enough.
    s.Item(label, w, h, [&](TcxCanvas& c, const TRect& r) {
        AlphaDraw(*c.DeviceContext(), Bounds(r.Left, r.Top, formImage.width(), formImage.height()), formImage,
                  {0, 0, formImage.width(), formImage.height()});
        if (!popupImage.isNull())
            AlphaDraw(*c.DeviceContext(), Bounds(r.Left + dx, r.Top + dy, popupImage.width(), popupImage.height()),
                      popupImage, {0, 0, popupImage.width(), popupImage.height()});
    });
}

void AddDropDownSnapshot(Sheet& s, const char* label, TForm& form, TcxCustomDropDownEdit& edit, bool open,
                         const std::function<void()>& settle)
{
    // The cursor is moved off-screen before the form shows, so that no hover state appears in the
    // snapshot.
    TMouse::SetCursorPos({-1000, -1000});
    form.Show();
    settle();
    if (open) {
        edit.ChangeDroppedDown(true);
        settle();
    }
    AddDropDownItem(s, label, form, edit);
    // The popup is closed and settled with SettlePopupEvents, whatever settle was given.
    edit.ChangeDroppedDown(false);
    SettlePopupEvents();
}

}  // namespace gallery
