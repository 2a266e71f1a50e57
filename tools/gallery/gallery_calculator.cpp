// The calculator and the image editor on each look-and-feel's sheet: the calculator after a sum,
// with a hot and a pressed button, disabled and focused; the image editor empty with its caption,
// with a picture fitted and stretched, and with a value that does not decode (a placeholder); the
// calc edit in its number formats and dropped down with its calculator; the image combo box with its
// images, a value of an item, a value without one, and open; the blob edit's icons and texts, and
// its memo and picture popups.
#include "Gallery.h"

#include "controls/editors/cxBlobEdit.h"
#include "controls/editors/cxCalc.h"
#include "controls/editors/cxCalcEdit.h"
#include "controls/editors/cxImage.h"
#include "controls/editors/cxImageComboBox.h"
#include "platform/Forms.h"
#include "platform/ImgList.h"

#include <QApplication>
#include <QBuffer>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPainter>

using namespace cx;
using namespace gallery;
using namespace platform;

namespace {

using GalleryCalculator = PaintedBy<TcxCustomCalculator>;
using GalleryImage = PaintedBy<TcxImage>;

// Grabs the widget alone at its own size rather than a region of its form. The drawing callback
// holds image by reference, valid only during this call.
void ShowWidget(Sheet& s, const QString& label, QWidget& widget)
{
    const QImage image = widget.grab().toImage();
    s.Item(label, image.width(), image.height(), [&image](TcxCanvas& c, const TRect& r) {
        AlphaDraw(*c.DeviceContext(), r, image, {0, 0, image.width(), image.height()});
    });
}

// Sends one synchronous mouse event at a point in w's coordinates. Only a press reports the left
// button as held; a move carries no button at all.
void SendMouse(QWidget* w, QEvent::Type type, QPoint at)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// An editor above its open drop-down, as the user sees them.
QImage WithOpenPopup(const QImage& editor, QWidget& popup)
{
    // Stacks the popup under the editor, 4 pixels in and overlapping the editor's last 4 rows. For
    // a 168 by 30 editor and a 200 by 150 popup the result is 204 by 176, with the popup from (4,
    // 26). Areas neither image covers stay transparent.
    const QImage drawn = popup.grab().toImage();
    QImage both(std::max(editor.width(), drawn.width() + 4), editor.height() + drawn.height(),
                QImage::Format_ARGB32_Premultiplied);
    both.fill(Qt::transparent);
    QPainter painter(&both);
    painter.drawImage(0, 0, editor);
    painter.drawImage(4, editor.height() - 4, drawn);
    painter.end();
    return both;
}

void DrawCalculators(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    s.Row("Calculator: after 12 * 3 =, hot \"7\", pressed \"+\", disabled, focused with memory");
    const std::pair<const char*, std::function<void(TForm&, GalleryCalculator&)>> states[] = {
        {"12 * 3 = 36",
         [](TForm&, GalleryCalculator& c) {
             // The five presses, 1, 2, ×, 3 and =, leave 36 on the display, which the cell label
             // echoes through DisplayText.
             for (TcxCalcButtonKind k : {cbNum1, cbNum2, cbMul, cbNum3, cbEqual}) c.PressButton(k);
         }},
        {"hot 7",
         [](TForm&, GalleryCalculator& c) {
             const TRect r = c.ButtonRect(cbNum7);
             // The point is the centre of the 7 key's rectangle in the calculator's own
             // coordinates.
             SendMouse(&c, QEvent::MouseMove, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
         }},
        {"pressed +",
         [](TForm&, GalleryCalculator& c) {
             const TRect r = c.ButtonRect(cbAdd);
             // A press without a release keeps + pressed for the grab. The capture it may take is
             // released after the snap.
             SendMouse(&c, QEvent::MouseButtonPress, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
         }},
        {"disabled", [](TForm&, GalleryCalculator& c) { c.SetEnabled(false); }},
        {"focused, memory",
         [](TForm& form, GalleryCalculator& c) {
             // Five is stored in memory before focusing, so the focused cell also shows the memory
             // indicator.
             c.PressButton(cbNum5);
             c.PressButton(cbMS);
             form.Show();
             form.activateWindow();
             // Focus needs an active window, so events are pumped at most 50 times until the form
             // reports itself active.
             for (int turn = 0; turn < 50 && !form.isActiveWindow(); ++turn) QCoreApplication::processEvents();
             c.SetFocus();
             QCoreApplication::processEvents();
         }},
    };
    for (const auto& [label, setup] : states) {
        TForm form;
        form.SetColor(clBtnFace);
        // The form is larger than the 198 by 131 calculator. Only the calculator is grabbed, so
        // the surplus never shows.
        form.SetBounds(0, 0, 260, 180);
        auto calculator = Create<GalleryCalculator>(&form);
        // The painter is set before bounds and setup, so every later paint uses it.
        calculator->painter = p;
        calculator->SetBounds(0, 0, 198, 131);
        setup(form, *calculator);
        calculator->Repaint();
        ShowWidget(s, QString::fromLatin1(label) + " (" + calculator->DisplayText() + ")", *calculator);
        // Only the pressed state should leave capture held; it is released so the next form starts
        // clean.
        if (calculator->MouseCapture()) calculator->SetMouseCapture(false);
        form.Hide();
    }
    s.Row("Calculator sized by a larger area and by a large font");
    for (bool fit : {true, false}) {
        TForm form;
        form.SetBounds(0, 0, 500, 400);
        auto calculator = Create<GalleryCalculator>(&form);
        calculator->painter = p;
        // With fit, the default font is used and the buttons stretch to 300 by 200. Without it, an
        // 11-point font is set and fitting turned off, so the button size follows the font. Both
        // happen before SetBounds.
        if (!fit) {
            calculator->Font().SetSize(11);
            calculator->SetButtonsFitControl(false);
        }
        calculator->SetBounds(0, 0, 300, 200);
        calculator->Repaint();
        ShowWidget(s, fit ? QStringLiteral("fits 300 x 200") : QStringLiteral("follows an 11-point font"), *calculator);
    }
}

QByteArray GalleryPictureBytes()
{
    // A 120 by 60 diagonal gradient with a red circle of radius 20 at its centre, encoded as PNG
    // into memory. The write result is not checked.
    QImage image(120, 60, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 120, 60);
    gradient.setColorAt(0, QColor(20, 90, 170));
    gradient.setColorAt(1, QColor(240, 200, 60));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(200, 30, 30));
    painter.drawEllipse(QPoint(60, 30), 20, 20);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

void DrawImageEditors(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    s.Row("Image editor: empty with a caption, fitted, stretched, a value that does not decode, scrolled");
    const QByteArray png = GalleryPictureBytes();
    const std::pair<const char*, std::function<void(TcxImage&, TcxCustomImageProperties&)>> states[] = {
        {"empty", [](TcxImage&, TcxCustomImageProperties& pr) { pr.SetCaption(QStringLiteral("(no photo)")); }},
        {"fitted", [&](TcxImage& e, TcxCustomImageProperties&) { e.SetEditValue(PictureBytesToValue(png)); }},
        {"stretched",
         [&](TcxImage& e, TcxCustomImageProperties& pr) {
             pr.SetStretch(true);
             pr.SetProportional(false);
             e.SetEditValue(PictureBytesToValue(png));
         }},
        {"undecodable", [](TcxImage& e, TcxCustomImageProperties&) {
             // These bytes decode as no picture, so the editor shows its placeholder instead of an
             // image.
             e.SetEditValue(PictureBytesToValue(QByteArray("not a picture")));
         }},
        {"scrolled by 3 lines",
         [&](TcxImage& e, TcxCustomImageProperties& pr) {
             // With centring and proportional fitting off, the picture is shown at its real size.
             // At 120 wide it is wider than the 100-wide editor, so a horizontal bar can appear.
             pr.SetCenter(false);
             pr.SetProportional(false);
             e.SetEditValue(PictureBytesToValue(png));
             for (TcxControlScrollBar* bar : {e.HScrollBar(), e.VScrollBar()}) {
                 // A bar may be missing or hidden when the picture fits in that direction; those
                 // bars are skipped.
                 if (!bar || !bar->isVisible()) continue;
                 // The point is 3 pixels in from the bar's far corner, on its end arrow. Three
                 // press and release pairs scroll three steps.
                 const QPoint arrow(bar->width() - 3, bar->height() - 3);
                 for (int i = 0; i < 3; ++i) {
                     SendMouse(bar, QEvent::MouseButtonPress, arrow);
                     SendMouse(bar, QEvent::MouseButtonRelease, arrow);
                 }
                 // The pointer moves on: the arrow it clicked is no longer hot.
                 QEvent leave(QEvent::Leave);
                 QApplication::sendEvent(bar, &leave);
             }
         }},
    };
    for (const auto& [label, setup] : states) {
        TForm form;
        form.SetColor(clBtnFace);
        form.SetBounds(0, 0, 200, 120);
        auto editor = Create<GalleryImage>(&form);
        editor->painter = p;
        // Load errors are swallowed so the undecodable value shows only as the placeholder.
        editor->OnLoadError = [](TObject*, const QString&) {};  // shown by the placeholder
        auto& properties = static_cast<TcxCustomImageProperties&>(editor->Properties());
        // The graphic class is set before setup assigns any value.
        properties.SetGraphicClassName(QStringLiteral("TdxPNGImage"));
        editor->SetBounds(0, 0, 100, 80);
        form.Show();  // the scroll bars are windows of their own: they show with the form
        setup(*editor, properties);
        QCoreApplication::processEvents();
        // Shown first on its form, the editor took the focus: none of these states is a focused one.
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        QCoreApplication::processEvents();
        editor->Repaint();
        ShowWidget(s, QString::fromLatin1(label), *editor);
        form.Hide();
    }
}

void DrawCalcEdits(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    s.Row("Calc edit: general, 5 digits, thousand separators, exponent form; dropped down after 6 * 7");
    const std::pair<const char*, std::function<void(TcxCalcEdit&)>> states[] = {
        {"1234567.125", [](TcxCalcEdit&) {}},
        {"precision 5", [](TcxCalcEdit& e) { e.Properties().SetPrecision(5); }},
        {"separators", [](TcxCalcEdit& e) { e.Properties().SetUseThousandSeparator(true); }},
        {"scientific", [](TcxCalcEdit& e) { e.Properties().SetScientificFormat(true); }},
        {"dropped down", [](TcxCalcEdit& e) {
             e.DropDown();
             // The popup may open asynchronously, so events are pumped at most 20 times until it
             // is open. The calculator inside then gets 6, ×, 7 and =.
             for (int turn = 0; turn < 20 && !e.IsPopupOpen(); ++turn) QCoreApplication::processEvents();
             for (TcxCalcButtonKind k : {cbNum6, cbMul, cbNum7, cbEqual}) e.Calculator()->PressButton(k);
         }},
    };
    for (const auto& [label, setup] : states) {
        TForm form;
        form.SetColor(clBtnFace);
        form.SetBounds(0, 0, 168, 30);
        auto edit = Create<TcxCalcEdit>(&form);
        // A painter no look-and-feel supplies ends the section at its first cell.
        if (!ChooseLookAndFeel(edit->Style().LookAndFeel(), p, [&edit] { return edit->LookAndFeelPainter(); })) return;
        edit->SetBounds(4, 4, 160, 21);
        // Every cell starts from the same value, which the first cell's label shows unformatted.
        edit->SetValue(1234567.125);
        form.Show();
        QCoreApplication::processEvents();
        // The first shown editor takes the focus; clearing it before setup keeps these cells
        // unfocused.
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        setup(*edit);
        QCoreApplication::processEvents();
        form.Repaint();
        QImage image = form.grab(QRect(0, 0, 168, 30)).toImage();
        // When the popup opened, its own window is drawn under the editor through WithOpenPopup.
        if (edit->IsPopupOpen()) image = WithOpenPopup(image, *edit->PopupWindow());
        s.Item(QString::fromLatin1(label), image.width(), image.height(), [&image](TcxCanvas& c, const TRect& r) {
            AlphaDraw(*c.DeviceContext(), r, image, {0, 0, image.width(), image.height()});
        });
        form.Hide();
    }
}

// Four 16 x 16 pictures for the image combo box's items: a coloured drop in a frame.
std::unique_ptr<TCustomImageList> GalleryItemImages()
{
    auto images = std::make_unique<TCustomImageList>();
    images->SetSize(16, 16);
    for (const TColor color : {TColor(0x2020C0), TColor(0x20A020), TColor(0xC06020), TColor(0x20A0E0)}) {
        TBitmap image(16, 16, TPixelFormat::pf24bit);
        TDeviceContext& dc = *image.Canvas().Handle();
        dc.FillRect(Bounds(0, 0, 16, 16), clFuchsia);
        dc.FillRect(Bounds(2, 2, 12, 12), clGray);
        dc.FillRect(Bounds(3, 3, 10, 10), color);
        images->AddMasked(image, clFuchsia);
    }
    return images;
}

void DrawImageComboBoxes(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    s.Row("Image combo box: the value of an item, a value without one (default description), open, open with "
          "multi-line rows");
    const std::unique_ptr<TCustomImageList> images = GalleryItemImages();
    struct State {
        const char* label;
        Variant value;
        bool open;
        bool multiLine;
    };
    // Items carry the values 1 to 4, so 9 matches no item and the default description, "(no
    // pump)", is shown. The open cells select item 3.
    const State states[] = {{"value 2", Variant(2), false, false},
                            {"value 9", Variant(9), false, false},
                            {"open", Variant(3), true, false},
                            {"open, multi-line", Variant(3), true, true}};
    for (const auto& [label, value, open, multiLine] : states) {
        TForm form;
        form.SetColor(clBtnFace);
        form.SetBounds(0, 0, 168, 30);
        auto combo = Create<TcxImageComboBox>(&form);
        if (!ChooseLookAndFeel(combo->Style().LookAndFeel(), p, [&combo] { return combo->LookAndFeelPainter(); })) return;
        TcxImageComboBoxProperties& properties = combo->Properties();
        properties.SetImages(images.get());
        for (int i = 1; i <= 4; ++i) {
            // Only in the multi-line cell does item 2 get a long description, so its row must
            // wrap.
            const QString description = multiLine && i == 2 ? QStringLiteral("Pump 2, out of service until the nozzle is replaced")
                                                             : QStringLiteral("Pump %1").arg(i);
            properties.AddItem(description, Variant(i));
        }
        properties.SetDefaultDescription(QStringLiteral("(no pump)"));
        properties.SetMultiLineText(multiLine);
        combo->SetBounds(4, 4, 160, 21);
        // The value is set after the items exist, so it can match one.
        combo->SetEditValue(value);
        form.Show();
        QCoreApplication::processEvents();
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        if (open) {
            combo->DropDown();
            for (int turn = 0; turn < 20 && !combo->IsPopupOpen(); ++turn) QCoreApplication::processEvents();
        }
        form.Repaint();
        QImage image = form.grab(QRect(0, 0, 168, 30)).toImage();
        if (combo->IsPopupOpen()) {
            image = WithOpenPopup(image, *combo->PopupWindow());
            // The popup is cancelled once grabbed, so its window does not outlive the form.
            combo->ClosePopup(pcrCancel);
        }
        s.Item(QString::fromLatin1(label), image.width(), image.height(), [&image](TcxCanvas& c, const TRect& r) {
            AlphaDraw(*c.DeviceContext(), r, image, {0, 0, image.width(), image.height()});
        });
        form.Hide();
    }
}

void DrawBlobEdits(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    s.Row("Blob edit: icons of an empty and a filled memo, a picture and OLE; texts; open memo and picture");
    // The memo's first line, "Delivery 4 Dec", is what the first-line text style shows; the CRLF
    // ends it.
    const Variant memo(QStringLiteral("Delivery 4 Dec\r\nTank 2 topped up"));
    const Variant picture = PictureBytesToValue(GalleryPictureBytes());
    struct State {
        const char* label;
        TcxBlobEditKind kind;
        TcxBlobPaintStyle style;
        Variant value;
        bool open;
    };
    const State states[] = {
        {"empty memo", bekMemo, TcxBlobPaintStyle::bpsIcon, Variant::Null(), false},
        {"memo", bekMemo, TcxBlobPaintStyle::bpsIcon, memo, false},
        {"picture", bekPict, TcxBlobPaintStyle::bpsIcon, picture, false},
        {"OLE", bekOle, TcxBlobPaintStyle::bpsIcon, Variant(QStringLiteral("ole")), false},
        {"default text", bekMemo, TcxBlobPaintStyle::bpsDefault, memo, false},
        {"first line", bekMemo, TcxBlobPaintStyle::bpsText, memo, false},
        {"long first line", bekMemo, TcxBlobPaintStyle::bpsText,
         Variant(QStringLiteral("Delivery of 4 December, tank 2 topped up to the mark")), false},
        {"memo open", bekMemo, TcxBlobPaintStyle::bpsIcon, memo, true},
        {"picture open", bekPict, TcxBlobPaintStyle::bpsIcon, picture, true},
    };
    for (const State& state : states) {
        TForm form;
        form.SetColor(clBtnFace);
        form.SetBounds(0, 0, 128, 30);
        auto edit = Create<TcxBlobEdit>(&form);
        if (!ChooseLookAndFeel(edit->Style().LookAndFeel(), p, [&edit] { return edit->LookAndFeelPainter(); })) return;
        edit->Properties().SetBlobEditKind(state.kind);
        edit->Properties().SetBlobPaintStyle(state.style);
        // The picture class is set before the value is assigned, as for the image editor.
        edit->Properties().SetPictureGraphicClassName(QStringLiteral("TdxPNGImage"));
        edit->SetBounds(4, 4, 120, 21);
        edit->SetEditValue(state.value);
        form.Show();
        QCoreApplication::processEvents();
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        if (state.open) {
            edit->DropDown();
            for (int turn = 0; turn < 20 && !edit->IsPopupOpen(); ++turn) QCoreApplication::processEvents();
            // A second pass lets the popup paint itself once it is open.
            QCoreApplication::processEvents();  // the popup's own paint
        }
        form.Repaint();
        QImage image = form.grab(QRect(0, 0, 128, 30)).toImage();
        if (edit->IsPopupOpen()) {
            image = WithOpenPopup(image, *edit->PopupWindow());
            // The popup is cancelled after the grab, so no value changes and its window does not
            // outlive the form.
            edit->ClosePopup(pcrCancel);
        }
        s.Item(QString::fromLatin1(state.label), image.width(), image.height(), [&image](TcxCanvas& c, const TRect& r) {
            AlphaDraw(*c.DeviceContext(), r, image, {0, 0, image.width(), image.height()});
        });
        form.Hide();
    }
}

// The five sections are numbered 90 to 94 in the calculator group, in the order listed.
const GalleryRegistration kCalculatorSections[] = {
    {"calculator", 90, "calculator", &DrawCalculators},
    {"calculator", 91, "image editor", &DrawImageEditors},
    {"calculator", 92, "calc edit", &DrawCalcEdits},
    {"calculator", 93, "image combo box", &DrawImageComboBoxes},
    {"calculator", 94, "blob edit", &DrawBlobEdits},
};

const GalleryUnitRegistration kImageUnit(&cxImageUnit);
const GalleryUnitRegistration kCalcEditUnit(&cxCalcEditUnit);
const GalleryUnitRegistration kImageComboBoxUnit(&cxImageComboBoxUnit);
const GalleryUnitRegistration kBlobEditUnit(&cxBlobEditUnit);

}  // namespace
