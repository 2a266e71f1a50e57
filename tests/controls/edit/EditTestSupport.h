// What the edit framework's tests share: the painter units and the edit unit started, in the
// painters' test palette.
#pragma once

#include "controls/edit/cxEdit.h"
#include "controls/edit/cxMaskEdit.h"
#include "platform/ApplicationCore.h"
#include "platform/Forms.h"

#include "PainterTestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace platform {
inline void PrintTo(const TRect& r, std::ostream* os)
{
    *os << "{" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << "}";
}
}  // namespace platform

namespace edittest {

using namespace cx;
using namespace platform;

class EditUnits {
public:
    // `backend`: the visual styles the painters see (none by default).
    explicit EditUnits(std::unique_ptr<TdxThemeBackend> backend = nullptr) : m_painters(std::move(backend))
    {
        m_units = std::make_unique<TUnitInitList>(std::vector<TUnitInitialization>{cxGraphicsUnit(), cxEditUnit()});
        m_units->InitializeAll();
    }
    ~EditUnits() { m_units.reset(); }

private:
    paintertest::PainterUnits m_painters;
    std::unique_ptr<TUnitInitList> m_units;
};

// The centre of the visible button of collection index `index`; a failure and (0, 0) when none.
inline TPoint ButtonCentre(TcxCustomEditViewInfo& info, int index)
{
    for (int i = 0; i < info.ButtonCount(); ++i)
        if (info.Button(i).Index == index) {
            const TRect& r = info.Button(i).Bounds;
            return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
        }
    ADD_FAILURE() << "no button " << index;
    return {};
}

// The beeps an EditBeepCounter heard.
inline int g_editBeeps = 0;

// Counts the beeps of the test in place of the desktop's.
class EditBeepCounter {
public:
    EditBeepCounter() : m_saved(platform::DesktopHooks())
    {
        platform::TDesktopHooks hooks = m_saved;
        hooks.Beep = [] { ++g_editBeeps; };
        platform::SetDesktopHooks(hooks);
        g_editBeeps = 0;
    }
    ~EditBeepCounter() { platform::SetDesktopHooks(m_saved); }
    EditBeepCounter(const EditBeepCounter&) = delete;
    EditBeepCounter& operator=(const EditBeepCounter&) = delete;

private:
    platform::TDesktopHooks m_saved;
};

// Shows another form and gives it the activation, as a user switching windows does; false when
// the window system did not activate it.
inline bool ActivateAnotherForm(TForm& another)
{
    another.SetBounds(500, 100, 100, 100);
    another.Show();
    another.activateWindow();
    return QTest::qWaitForWindowActive(&another);
}

// An editor's properties calculated and painted without a control: a stand-alone style whose
// look-and-feel is native or not, over a w by h image of the painters' marker colour.
template <class TProperties, class TViewInfo>
class EditView {
public:
    EditView(std::unique_ptr<TdxThemeBackend> backend, bool native, int w, int h) : units(std::move(backend))
    {
        Style().LookAndFeel().SetNativeStyle(native);
        image = QImage(w, h, QImage::Format_RGB32);
        image.fill(ColorToQRgb(paintertest::kMarker));
        canvas = std::make_unique<TCanvas>(&image);
        canvas->Font().SetName("DejaVu Sans");
        cx = std::make_unique<TcxCanvas>(canvas.get());
    }

    TcxEditStyle& Style() { return static_cast<TcxEditStyle&>(styles.NormalStyle()); }

    // Calculates with the pointer at `p` (a mouse event) and paints; `prepare` sets the view data up.
    void Paint(TPoint p, TShiftState shift = 0, bool enabled = true,
               const std::function<void(TcxCustomEditViewData&)>& prepare = {})
    {
        auto viewData = properties.CreateViewData(&Style(), inPlace);
        viewData->Enabled = enabled;
        if (prepare) prepare(*viewData);
        viewData->Calculate(*cx, {0, 0, image.width(), image.height()}, p, 0, shift, viewInfo, true);
        viewInfo.PaintTo(*cx);
    }
    std::string Map() const { return testsupport::PixelMap(image, paintertest::TestLegend()); }

    EditUnits units;
    bool inPlace = false;
    TProperties properties{nullptr};
    TcxContainerStyles styles{nullptr, TcxEditStyle::StaticClass()};
    TViewInfo viewInfo;
    QImage image;
    std::unique_ptr<TCanvas> canvas;
    std::unique_ptr<TcxCanvas> cx;
};

// A button with every setting off its default, and the check that another button has them all
// (copied, or read back from a stored form, which keeps no text colour: `textColor` is the one
// expected).
inline void SetEveryButtonSetting(TcxEditButton& button)
{
    button.SetCaption("&Clear");
    button.SetContentAlignment(taLeftJustify);
    button.SetKind(bkText);
    button.SetLeftAlignment(true);
    button.SetStretchable(false);
    button.SetWidth(30);
    button.SetHint("Clears the value");
    button.SetTag(4);
    button.SetEnabled(false);
    button.SetVisible(false);
    button.SetTextColor(TColor(0x123456));
    button.SetDefault(true);
    TBitmap picture(4, 3);
    picture.Canvas().SetPixel(1, 2, TColor(0x0000FF));
    button.SetGlyph(&picture);
}

inline void ExpectEveryButtonSetting(const TcxEditButton& button, TColor textColor)
{
    EXPECT_EQ(button.Caption(), "&Clear");
    EXPECT_EQ(button.VisibleCaption(), "Clear");
    EXPECT_EQ(button.ContentAlignment(), taLeftJustify);
    EXPECT_EQ(button.Kind(), bkText);
    EXPECT_TRUE(button.LeftAlignment());
    EXPECT_FALSE(button.Stretchable());
    EXPECT_EQ(button.Width(), 30);
    EXPECT_EQ(button.Hint(), "Clears the value");
    EXPECT_EQ(button.Tag(), 4);
    EXPECT_FALSE(button.Enabled());
    EXPECT_FALSE(button.Visible());
    EXPECT_EQ(button.TextColor(), textColor);
    EXPECT_TRUE(button.Default());
    const TBitmap* glyph = button.GlyphIfAny();
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->Width(), 4);
    EXPECT_EQ(glyph->Height(), 3);
    EXPECT_EQ(const_cast<TBitmap*>(glyph)->Canvas().Pixel(1, 2), TColor(0x0000FF));
}

// A skin with a colour of its own for each state of an editor (the painter's container colour
// kinds: focused, disabled, normal, read-only), registered under its name while it lives. The
// painter itself lives on: editors may still hold it when the registration ends.
class ScopedStateColourSkin {
public:
    static constexpr TColor kColours[] = {TColor(0x00FFFF), TColor(0x808080), TColor(0xFFFF00), TColor(0x00FF00)};
    static constexpr const char* kName = "StateColours";

    ScopedStateColourSkin() { ExtendedStylePainters()->Register(QString::fromLatin1(kName), &ThePainter()); }
    ~ScopedStateColourSkin() { ExtendedStylePainters()->Unregister(QString::fromLatin1(kName)); }
    ScopedStateColourSkin(const ScopedStateColourSkin&) = delete;
    ScopedStateColourSkin& operator=(const ScopedStateColourSkin&) = delete;

    static QRgb Shown(int kind) { return ColorToQRgb(ColorToRGB(kColours[kind])); }

private:
    class Painter : public TcxUltraFlatLookAndFeelPainter {
    public:
        TColor ContainerColor(int kind) const override { return kColours[kind]; }
    };
    static const Painter& ThePainter()
    {
        static const Painter painter;
        return painter;
    }
};

// What the screen shows of a control: its window's surface as last painted, not a fresh rendering.
inline QImage ShownOnScreen(const QWidget& control)
{
    const QPoint at = control.mapTo(control.window(), QPoint());
    return QApplication::primaryScreen()
        ->grabWindow(control.window()->winId(), at.x(), at.y(), control.width(), control.height())
        .toImage();
}

// The whole rectangle waits to be painted; QRegion::contains(QRect) would settle for a touching pixel.
inline bool PaintPendingOver(const TControl& control, const QRect& r)
{
    return QRegion(r).subtracted(control.InvalidRegion()).isEmpty();
}

inline bool PaintPendingOver(const TControl& control, const TRect& r) { return PaintPendingOver(control, RectToQRect(r)); }

// `text` dragged from elsewhere over `target` and dropped at `at`, as a copy.
inline void DropText(QWidget* target, const QString& text, QPoint at)
{
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// Opens the widget's context menu and triggers the item whose text starts with `item`, which
// can be chosen or not as `enabled` says (a disabled item does nothing, as under a click).
inline void ChooseContextMenuItem(QWidget* w, const QString& item, bool enabled = true)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w, &event);
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // The window system's word that the menu took the activation is heard while the menu is
    // there: heard after the menu is gone, it would leave the application inactive.
    QApplication::processEvents();
    QAction* found = nullptr;
    for (QAction* a : menu->actions())
        if (QString(a->text()).remove('&').startsWith(item)) found = a;
    ASSERT_NE(found, nullptr) << item.toStdString();
    EXPECT_EQ(found->isEnabled(), enabled) << item.toStdString();
    found->trigger();
    menu->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    // A desktop gives the window back when its menu closes; the offscreen platform leaves none
    // active, and keys and focus changes after the menu would go nowhere.
    w->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->window()));
}

// Each setting, changed, tells the properties' owner once, and set again to the same value
// tells nothing: editors and hosts using the properties show what changed, and only that.
template <class P>
using SettingChange = std::pair<const char*, std::function<void(P&)>>;

template <class P>
void ExpectEachChangedSettingTellsOnce(P& p, const std::vector<SettingChange<P>>& settings)
{
    int changes = 0;
    p.SetOwnerChangedHandler([&changes](TObject*) { ++changes; });
    for (const auto& [name, set] : settings) {
        SCOPED_TRACE(name);
        changes = 0;
        set(p);
        EXPECT_EQ(changes, 1);
        set(p);
        EXPECT_EQ(changes, 1) << "set again to the same value";
    }
    p.SetOwnerChangedHandler(nullptr);
}

// Writes down the key presses and releases the editors tell the spell checker's key slot.
class RecordingKeyHook : public IcxSpellCheckerKeyHook {
public:
    std::vector<std::string> notices;
    void KeyDown(std::uint16_t key, TShiftState) override { notices.push_back("down " + std::to_string(key)); }
    void KeyUp(std::uint16_t key, TShiftState) override { notices.push_back("up " + std::to_string(key)); }
};

// A repository item of masked properties.
class MaskRepositoryItem : public TcxEditRepositoryItem {
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxMaskEditProperties::StaticClass(); }
    TcxMaskEditProperties& MaskProperties() { return static_cast<TcxMaskEditProperties&>(Properties()); }
};

// A repository item holding text-edit properties, for the editors that use one.
class TextRepositoryItem : public TcxEditRepositoryItem {
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxTextEditProperties::StaticClass(); }
};

// Data that keeps what the editor posts to it.
class StoringBinding : public TcxEditDataBinding {
    PLATFORM_CLASS(StoringBinding, TcxEditDataBinding)
public:
    using TcxEditDataBinding::TcxEditDataBinding;
    void StoreValue(const Variant& value) override
    {
        if (refuse) throw std::runtime_error("The data refuses the value");
        stored.push_back(value.IsNull() ? std::string("(null)") : value.ToString().toStdString());
    }
    std::vector<std::string> stored;
    bool refuse = false;
};

}  // namespace edittest
