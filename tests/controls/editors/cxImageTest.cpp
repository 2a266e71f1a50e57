#include "controls/edit/cxDropDownEdit.h"
#include "controls/editors/cxImage.h"

#include "../edit/EditTestSupport.h"
#include "HostCellTestSupport.h"
#include "ImageListTestSupport.h"
#include "PictureEditorsTestSupport.h"
#include "platform/ApplicationCore.h"
#include "platform/ComponentStreams.h"
#include "platform/Forms.h"
#include "platform/Menus.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QImageWriter>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <functional>

using namespace cx;
using namespace platform;

namespace {

QByteArray ImageEditorEncoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

QImage ImageEditorSample(int width = 24, int height = 12)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(10 * x % 256, 20 * y % 256, 90));
    return image;
}

QByteArray ImageEditorCoordinatePicture(int width, int height);

// A file of that name and content in the folder; its path, or empty when it cannot be written.
QString ImageEditorFile(const QTemporaryDir& folder, const char* name, const QByteArray& bytes)
{
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return path;
}

class ImageEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 400, 300);
        source = CreateHeld<TcxImage>(form.get());
        source->SetBounds(10, 10, 140, 100);
        target = CreateHeld<TcxImage>(form.get());
        target->SetBounds(200, 10, 140, 100);
        for (TcxImage* editor : {source, target})
            editor->OnLoadError = [this](TObject*, const QString& message) { loadErrors << message; };
        form->Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override
    {
        form.reset();
        QGuiApplication::clipboard()->clear();
    }
    void Focus(TcxImage* editor)
    {
        editor->SetFocus();
        QCoreApplication::processEvents();
    }
    // An image editor activated in place in a host's cell below the two editors; the caller keeps
    // the edit data the activation hands over.
    TcxImage* ActiveCellOfAHost(TcxCustomEditData*& data)
    {
        auto* host = new TCustomControl(form.get());
        host->SetBounds(0, 150, 200, 120);
        auto* cell = CreateHeld<TcxImage>(host, true);
        cell->SetBounds(10, 10, 140, 100);
        cell->ActivateInplace(data);
        return cell;
    }
    // A picture on the clipboard (a small one unless said), as another program copies one.
    static void CopySampleToClipboard(int width = 5, int height = 5)
    {
        auto* data = new QMimeData;
        data->setImageData(ImageEditorSample(width, height));
        QGuiApplication::clipboard()->setMimeData(data);
    }
    // The user pastes a picture of the size into the source editor with the keys.
    void PasteSample(int width, int height)
    {
        CopySampleToClipboard(width, height);
        Focus(source);
        QTest::keyClick(source, Qt::Key_V, Qt::ControlModifier);
    }
    // The source editor shows a coordinate picture of the size at its own size, from its corner.
    void ShowUnscaledPicture(int width, int height)
    {
        TcxCustomImageProperties& p = PropertiesOf(source);
        p.SetGraphicClassName(QStringLiteral("TdxPNGImage"));
        p.SetCenter(false);
        p.SetProportional(false);
        source->SetEditValue(PictureBytesToValue(ImageEditorCoordinatePicture(width, height)));
    }
    static TcxCustomImageProperties& PropertiesOf(TcxImage* editor)
    {
        return static_cast<TcxCustomImageProperties&>(editor->Properties());
    }

    edittest::EditUnits units;
    std::unique_ptr<TForm> form;
    TcxImage* source = nullptr;
    TcxImage* target = nullptr;
    QStringList loadErrors;
};

// An editor put on a form without a size takes the library's size, in landscape.
TEST_F(ImageEditorTest, ANewEditorTakesTheLibrarysSize)
{
    const TcxImage* fresh = CreateHeld<TcxImage>(form.get());
    EXPECT_EQ(fresh->Width(), 140);
    EXPECT_EQ(fresh->Height(), 100);
}

TEST_F(ImageEditorTest, AStoredValueKeepsItsBytesAsTheEditValue)
{
    PropertiesOf(source).SetGraphicClassName(QStringLiteral("TdxPNGImage"));
    const QByteArray png = ImageEditorEncoded(ImageEditorSample(), "png");
    const QByteArray stored = PictureValueWithHeader(png);
    source->SetEditValue(PictureBytesToValue(stored));
    EXPECT_EQ(source->Picture().State(), TcxPicture::psImage);
    EXPECT_EQ(source->Picture().Size(), (TSize{24, 12}));
    QByteArray back;
    ASSERT_TRUE(PictureBytesOfValue(source->EditValue(), back));
    EXPECT_EQ(back, stored);
    EXPECT_TRUE(loadErrors.isEmpty());
}

// A shown editor is painted again for each new value: a picture, another, or none; the screen
// then shows what the editor paints, on a form and in a host's cell. So does the picture held on
// entry that Escape brings back after a paste.
TEST_F(ImageEditorTest, ANewValuePaintsTheShownEditorAgain)
{
    TcxCustomEditData* data = nullptr;
    TcxImage* cell = ActiveCellOfAHost(data);
    const std::unique_ptr<TcxCustomEditData> held(data);
    const auto expectShownAsPainted = [](TcxImage* editor, paintertest::PaintCounter& counter, const char* road) {
        ASSERT_TRUE(testsupport::WaitUntil([&counter] { return counter.paints > 0; })) << road;
        QApplication::processEvents();
        const QImage shown = edittest::ShownOnScreen(*editor);
        EXPECT_EQ(shown, editor->grab().toImage().convertToFormat(shown.format())) << road;
    };
    for (TcxImage* editor : {source, cell}) {
        paintertest::PaintCounter counter(editor);
        for (const Variant& value : {PictureBytesToValue(ImageEditorEncoded(ImageEditorSample(), "bmp")),
                                     PictureBytesToValue(ImageEditorEncoded(ImageEditorSample(30, 20), "bmp")),
                                     Variant::Null()}) {
            editor->Repaint();
            QApplication::processEvents();
            counter.paints = 0;
            editor->SetEditValue(value);
            expectShownAsPainted(editor, counter, editor == cell ? "a new value in a cell" : "a new value");
        }
    }
    paintertest::PaintCounter counter(source);
    source->SetEditValue(PictureBytesToValue(ImageEditorEncoded(ImageEditorSample(20, 10), "bmp")));
    CopySampleToClipboard();
    Focus(source);
    QTest::keyClick(source, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(source->Picture().Size(), (TSize{5, 5}));
    QApplication::processEvents();
    counter.paints = 0;
    QTest::keyClick(source, Qt::Key_Escape);
    ASSERT_EQ(source->Picture().Size(), (TSize{20, 10}));
    expectShownAsPainted(source, counter, "Escape");
}

// An auto-sized editor fits its height to its picture; without a picture it keeps the size it has.
TEST_F(ImageEditorTest, AnAutoSizedEditorFitsItsPictureAndKeepsItsSizeWithoutOne)
{
    PropertiesOf(source).SetGraphicClassName(QStringLiteral("TdxPNGImage"));
    source->SetAutoSize(true);
    EXPECT_EQ(source->BoundsRect(), (TRect{10, 10, 150, 110}));
    source->SetEditValue(PictureBytesToValue(PictureValueWithHeader(ImageEditorEncoded(ImageEditorSample(), "png"))));
    EXPECT_GE(source->Height(), 12);
    EXPECT_LT(source->Height(), 100);
    const TRect fitted = source->BoundsRect();
    source->SetEditValue(Variant::Null());
    EXPECT_TRUE(source->Picture().Empty());
    EXPECT_EQ(source->BoundsRect(), fitted);
}

// An auto-sized editor keeps its width; a picture wider than it that scales (proportional or
// stretched) sets the height it takes at that width, one that does not scale its own height.
TEST_F(ImageEditorTest, AnAutoSizedEditorTakesTheHeightOfItsPictureScaledToItsWidth)
{
    TcxCustomImageProperties& p = PropertiesOf(source);
    p.SetGraphicClassName(QStringLiteral("TdxPNGImage"));
    p.SetProportional(false);
    p.SetStretch(false);
    source->SetAutoSize(true);
    const Variant wide = PictureBytesToValue(ImageEditorCoordinatePicture(300, 200));
    source->SetEditValue(wide);
    ASSERT_EQ(source->Width(), 140);
    const TRect client = source->EditViewInfo().ClientRect;
    ASSERT_EQ(client.Height(), 200) << "unscaled, the picture's own height";
    ASSERT_LT(client.Width(), 300);
    const int frame = source->Height() - client.Height();
    const int scaled = (200 * client.Width() + 150) / 300;
    struct Case {
        const char* name;
        bool proportional, stretch;
    };
    for (const Case& c : {Case{"proportional", true, false}, Case{"stretched", false, true}, Case{"both", true, true}}) {
        source->SetAutoSize(false);
        source->SetBounds(10, 10, 140, 100);
        source->SetEditValue(Variant::Null());
        p.SetProportional(c.proportional);
        p.SetStretch(c.stretch);
        source->SetAutoSize(true);
        source->SetEditValue(wide);
        EXPECT_EQ(source->Width(), 140) << c.name;
        EXPECT_EQ(source->Height(), frame + scaled) << c.name;
    }
}

// A stored value that is the header alone holds an empty picture: the editor shows none and
// reports nothing, whatever its class.
TEST_F(ImageEditorTest, AStoredHeaderWithoutAPictureShowsEmptyAndReportsNothing)
{
    for (const char* className : {"TBitmap", "TdxPNGImage"}) {
        PropertiesOf(source).SetGraphicClassName(QString::fromLatin1(className));
        source->SetEditValue(PictureBytesToValue(PictureValueWithHeader(QByteArray())));
        EXPECT_TRUE(source->Picture().Empty()) << className;
        EXPECT_TRUE(loadErrors.isEmpty()) << className << ": " << loadErrors.join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(ImageEditorTest, AValueThatDoesNotDecodeIsKeptShownAsAPlaceholderAndReported)
{
    // PNG bytes in an editor of bitmaps: the configured class decides, so they do not decode.
    const Variant stored = PictureBytesToValue(ImageEditorEncoded(ImageEditorSample(), "png"));
    source->SetEditValue(stored);
    EXPECT_EQ(source->Picture().State(), TcxPicture::psUndecodable);
    EXPECT_EQ(source->EditValue(), stored);
    ASSERT_EQ(loadErrors.size(), 1);
    EXPECT_TRUE(loadErrors[0].contains(QStringLiteral("TBitmap")));
    EXPECT_FALSE(source->Modified());
    // Entering and leaving posts nothing and leaves the value alone.
    Focus(source);
    Focus(target);
    EXPECT_EQ(loadErrors.size(), 1);  // shown again, the same bytes are not reported again
    EXPECT_FALSE(source->Modified());
    EXPECT_EQ(source->EditValue(), stored);
    // Without a handler the application's reporter hears of it.
    std::vector<std::pair<std::string, std::string>> reports;
    const ExceptionReporter previous = SetExceptionReporter(
        [&reports](const std::string& className, const std::string& message) { reports.emplace_back(className, message); });
    target->OnLoadError = nullptr;
    target->SetEditValue(PictureBytesToValue(QByteArray("garbage")));
    SetExceptionReporter(previous);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, "EcxEditError");
    EXPECT_EQ(reports[0].second, target->Picture().ErrorText().toStdString());
    EXPECT_FALSE(reports[0].second.empty());
    EXPECT_EQ(target->EditValue(), PictureBytesToValue(QByteArray("garbage")));
}

TEST_F(ImageEditorTest, CopyAndPasteThroughTheClipboardKeepTheBytesForTheSameClass)
{
    for (TcxImage* editor : {source, target}) PropertiesOf(editor).SetGraphicClassName(QStringLiteral("TJPEGImage"));
    const QByteArray jpeg = ImageEditorEncoded(ImageEditorSample(32, 32), "jpeg");
    source->SetEditValue(PictureBytesToValue(jpeg));
    Focus(source);
    QTest::keyClick(source, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(QString::fromLatin1(kPictureMimeType)));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage());

    Focus(target);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    QByteArray pasted;
    ASSERT_TRUE(PictureBytesOfValue(target->EditValue(), pasted));
    EXPECT_EQ(pasted, jpeg);  // not decoded and compressed again
    EXPECT_TRUE(target->ModifiedAfterEnter());
}

TEST_F(ImageEditorTest, PastingIntoAnotherClassWritesThatClassAndCutEmptiesTheSource)
{
    PropertiesOf(source).SetGraphicClassName(QStringLiteral("TdxPNGImage"));
    source->SetEditValue(PictureBytesToValue(ImageEditorEncoded(ImageEditorSample(), "png")));
    Focus(source);
    QTest::keyClick(source, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(source->Picture().Empty());
    EXPECT_TRUE(source->EditValue().IsNull());

    Focus(target);  // a bitmap editor
    QTest::keyClick(target, Qt::Key_Insert, Qt::ShiftModifier);
    QByteArray pasted;
    ASSERT_TRUE(PictureBytesOfValue(target->EditValue(), pasted));
    TcxPicture check;
    ASSERT_TRUE(check.LoadFromBytes(pasted, GraphicClassOfKind(TcxGraphicKind::Bitmap)));
    EXPECT_EQ(check.Image().convertToFormat(QImage::Format_RGB32), ImageEditorSample());
}

// A picture the user pasted is handed to OnAssignPicture once, when the editor is left and its
// content validated.
TEST_F(ImageEditorTest, APastedPictureIsAssignedOnceWhenTheEditorIsLeft)
{
    std::vector<TSize> assigned;
    PropertiesOf(source).OnAssignPicture = [&assigned](TObject*, const TcxPicture& picture) {
        assigned.push_back(picture.Size());
    };
    CopySampleToClipboard();
    Focus(source);
    QTest::keyClick(source, Qt::Key_V, Qt::ControlModifier);
    Focus(target);
    EXPECT_EQ(assigned, (std::vector<TSize>{{5, 5}}));
    // Posted at once, it is assigned with the paste.
    assigned.clear();
    PropertiesOf(source).SetImmediatePost(true);
    CopySampleToClipboard();
    Focus(source);
    source->SetEditValue(Variant::Null());
    QTest::keyClick(source, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(assigned, (std::vector<TSize>{{5, 5}})) << "before the editor is left";
}

// A host that posts a pasted picture while the user keeps scrolling it, and whose picture handler
// touches the editor's value (writes back the value it holds, or refreshes the display from its
// data), leaves the picture the handler was shown: it is not loaded again from the stored bytes,
// the scroll position stays, and nothing is reported.
TEST_F(ImageEditorTest, APictureHandlerTouchingTheValueLeavesThePastedPictureWhereItWasScrolled)
{
    TcxCustomImageProperties& p = PropertiesOf(source);
    p.SetShowFocusRect(false);
    ShowUnscaledPicture(20, 20);
    const std::vector<std::pair<const char*, std::function<void(TcxImage*)>>> touches = {
        {"writes back its value", [](TcxImage* editor) { editor->SetEditValue(editor->EditValue()); }},
        {"refreshes from its data", [](TcxImage* editor) { editor->DataBinding().RefreshDisplay(); }},
    };
    for (const auto& [name, touch] : touches) {
        SCOPED_TRACE(name);
        std::vector<std::pair<TSize, TPoint>> shown;
        p.OnAssignPicture = [&, touch = touch](TObject* sender, const TcxPicture& picture) {
            auto* editor = static_cast<TcxImage*>(sender);
            touch(editor);
            shown.emplace_back(picture.Size(), editor->ScrollPosition());
        };
        PasteSample(310, 210);
        ASSERT_EQ(source->Picture().Size(), (TSize{310, 210}));
        ASSERT_TRUE(testsupport::WaitUntil([this] { return source->HScrollBar() && source->HScrollBar()->isVisible(); }));
        TcxControlScrollBar* h = source->HScrollBar();
        QTest::mouseClick(h, Qt::LeftButton, {}, QPoint(h->width() - 3, h->height() / 2));
        ASSERT_EQ(source->ScrollPosition(), (TPoint{8, 0}));
        const Variant pasted = source->EditValue();

        source->PostEditValue();
        EXPECT_EQ(shown, (std::vector<std::pair<TSize, TPoint>>{{{310, 210}, {8, 0}}}));
        EXPECT_EQ(source->ScrollPosition(), (TPoint{8, 0}));
        EXPECT_EQ(source->Picture().Size(), (TSize{310, 210}));
        EXPECT_TRUE(source->EditValue() == pasted);
        EXPECT_TRUE(loadErrors.isEmpty()) << loadErrors.join(QLatin1Char('|')).toStdString();
        p.OnAssignPicture = nullptr;
        Focus(target);
        ShowUnscaledPicture(20, 20);
    }
}

// Escape takes back a picture pasted since the editor was entered.
TEST_F(ImageEditorTest, EscapeRestoresThePictureHeldOnEntry)
{
    source->SetEditValue(PictureBytesToValue(ImageEditorEncoded(ImageEditorSample(20, 10), "bmp")));
    ASSERT_EQ(source->Picture().Size(), (TSize{20, 10}));
    CopySampleToClipboard();
    Focus(source);
    QTest::keyClick(source, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(source->Picture().Size(), (TSize{5, 5}));
    QTest::keyClick(source, Qt::Key_Escape);
    EXPECT_EQ(source->Picture().Size(), (TSize{20, 10}));
    EXPECT_FALSE(source->ModifiedAfterEnter());
}

// With a repository item, the editor's own picture handler and the item's both run, the own one first.
TEST_F(ImageEditorTest, TheOwnAndTheRepositoryItemsPictureHandlersBothRun)
{
    class ImageItem : public TcxEditRepositoryItem {
    public:
        TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxImageProperties::StaticClass(); }
    };
    ImageItem item;
    source->SetRepositoryItem(&item);
    QStringList calls;
    PropertiesOf(source).OnAssignPicture = [&calls](TObject*, const TcxPicture&) { calls << "own"; };
    static_cast<TcxCustomImageProperties&>(item.Properties()).OnAssignPicture = [&calls](TObject*, const TcxPicture&) {
        calls << "item";
    };
    CopySampleToClipboard();
    Focus(source);
    QTest::keyClick(source, Qt::Key_V, Qt::ControlModifier);
    Focus(target);
    EXPECT_EQ(calls, (QStringList{"own", "item"}));
    // Without a handler of its own, the item's runs alone.
    calls.clear();
    PropertiesOf(source).OnAssignPicture = nullptr;
    source->SetEditValue(Variant::Null());
    Focus(source);
    QTest::keyClick(source, Qt::Key_V, Qt::ControlModifier);
    Focus(target);
    EXPECT_EQ(calls, (QStringList{"item"}));
    source->SetRepositoryItem(nullptr);
}

TEST_F(ImageEditorTest, AnImageFromAnotherProgramPastesAndNothingPastesIntoAReadOnlyEditor)
{
    CopySampleToClipboard();
    PropertiesOf(source).SetReadOnly(true);
    Focus(source);
    QTest::keyClick(source, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(source->EditValue().IsNull());

    Focus(target);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(target->Picture().Size(), (TSize{5, 5}));
    EXPECT_FALSE(target->EditValue().IsNull());
}

// A pasted image takes the class the editor's own class event chooses, and the event is told it
// is a paste; an editor set to no class of its own and without the event takes it as a bitmap.
TEST_F(ImageEditorTest, APastedImageTakesTheClassEventsChoiceOrABitmap)
{
    struct Case {
        const char* name;
        bool withEvent;
        TcxGraphicKind kind;
    };
    // Outlives the handler that records into it: the value set after the loop asks it again.
    std::vector<bool> asked;
    for (const Case& c : {Case{"no event", false, TcxGraphicKind::Bitmap}, Case{"event", true, TcxGraphicKind::Png}}) {
        PropertiesOf(target).SetGraphicClass(nullptr);
        asked.clear();
        target->OnGetGraphicClass = nullptr;
        if (c.withEvent) {
            target->OnGetGraphicClass = [&asked](TObject*, bool pasting, TcxGraphicClassRef& graphicClass) {
                asked.push_back(pasting);
                graphicClass = GraphicClassOfKind(TcxGraphicKind::Png);
            };
        }
        CopySampleToClipboard();
        Focus(target);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        QByteArray pasted;
        ASSERT_TRUE(PictureBytesOfValue(target->EditValue(), pasted)) << c.name;
        TcxPicture check;
        ASSERT_TRUE(check.LoadFromBytes(pasted, GraphicClassOfKind(c.kind))) << c.name;
        EXPECT_EQ(check.GraphicClass(), GraphicClassOfKind(c.kind)) << c.name;
        EXPECT_EQ(check.Size(), (TSize{5, 5})) << c.name;
        EXPECT_EQ(std::find(asked.begin(), asked.end(), true) != asked.end(), c.withEvent) << c.name;
    }
    // An event that gives no class pastes nothing.
    target->SetEditValue(Variant::Null());
    target->OnGetGraphicClass = [](TObject*, bool, TcxGraphicClassRef& graphicClass) { graphicClass = nullptr; };
    CopySampleToClipboard();
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(target->Picture().Empty());
    target->OnGetGraphicClass = nullptr;
}

// A value the program sets is no paste: a class handler that picks a class of its own only for a
// paste (as a host pasting into PNG does) hears that it is none, and the stored bytes are read with
// the class set, or as a bitmap when none is, whether the editor's or the settings' handler asks.
TEST_F(ImageEditorTest, AValueSetByTheProgramIsReadAsNoPaste)
{
    struct Case {
        const char* name;
        TcxGraphicKind kind;
        bool classSet;  // else no class: a bitmap is read
        const char* format;
    };
    const Case cases[] = {
        {"no class", TcxGraphicKind::Bitmap, false, "bmp"},
        {"JPEG class", TcxGraphicKind::Jpeg, true, "jpeg"},
    };
    std::vector<bool> asked;
    const auto pngForAPaste = [&asked](TObject*, bool pasting, TcxGraphicClassRef& graphicClass) {
        asked.push_back(pasting);
        if (pasting) graphicClass = GraphicClassOfKind(TcxGraphicKind::Png);
    };
    TcxCustomImageProperties& p = PropertiesOf(source);
    const auto handlersGone = qScopeGuard([this, &p] {
        source->OnGetGraphicClass = nullptr;
        p.OnGetGraphicClass = nullptr;
    });
    for (const bool editorsHandler : {true, false}) {
        source->OnGetGraphicClass = editorsHandler ? TcxImageGraphicClassEvent(pngForAPaste) : nullptr;
        p.OnGetGraphicClass = editorsHandler ? nullptr : TcxImageGraphicClassEvent(pngForAPaste);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (editorsHandler ? ", the editor's handler" : ", the settings' handler"));
            p.SetGraphicClass(c.classSet ? GraphicClassOfKind(c.kind) : nullptr);
            source->SetEditValue(Variant::Null());
            asked.clear();
            loadErrors.clear();
            const Variant stored = PictureBytesToValue(ImageEditorEncoded(ImageEditorSample(), c.format));
            source->SetEditValue(stored);
            EXPECT_EQ(source->Picture().State(), TcxPicture::psImage);
            EXPECT_EQ(source->Picture().GraphicClass(), GraphicClassOfKind(c.kind));
            EXPECT_EQ(source->Picture().Size(), (TSize{24, 12}));
            EXPECT_TRUE(loadErrors.isEmpty()) << loadErrors.join(QLatin1Char(' ')).toStdString();
            EXPECT_EQ(source->EditValue(), stored);
            ASSERT_FALSE(asked.empty());
            EXPECT_EQ(std::count(asked.begin(), asked.end(), true), 0);
        }
    }
}

// Data that stops taking changes while it is shown (a record turned read-only), the editor's own
// read-only setting staying as it is.
class ImageEditorLockingData : public TcxCustomEditDefaultValuesProvider {
    PLATFORM_CLASS(ImageEditorLockingData, TcxCustomEditDefaultValuesProvider)
public:
    using TcxCustomEditDefaultValuesProvider::TcxCustomEditDefaultValuesProvider;
    bool CanModifyData() const override { return takesChanges; }
    bool takesChanges = true;
};

class ImageEditorLockingBinding : public TcxEditDataBinding {
    PLATFORM_CLASS(ImageEditorLockingBinding, TcxEditDataBinding)
public:
    using TcxEditDataBinding::TcxEditDataBinding;
    TcxCustomEditDefaultValuesProviderClass DefaultValuesProviderClass() const override
    {
        return ImageEditorLockingData::StaticClass();
    }
};

class ImageEditorOnLockingData : public TcxImage {
    PLATFORM_CLASS(ImageEditorOnLockingData, TcxImage)
public:
    TcxEditDataBindingClass DataBindingClass() const override { return ImageEditorLockingBinding::StaticClass(); }
    ImageEditorLockingData& Data() const
    {
        return dynamic_cast<ImageEditorLockingData&>(*DataBinding().DefaultValuesProvider()->ProviderInstance());
    }

protected:
    using TcxImage::TcxImage;
};

// An editor that stops taking changes after the user pasted into it keeps its picture whatever
// road the next change takes: set read-only, or on data that stops taking changes. A menu or a
// load dialog opened before is refused too. Each road does change an editor that takes changes.
TEST_F(ImageEditorTest, AnEditorThatStopsTakingChangesKeepsItsPicture)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = ImageEditorFile(folder, "pump.bmp", ImageEditorEncoded(ImageEditorSample(9, 9), "bmp"));
    ASSERT_FALSE(file.isEmpty());
    using Finish = std::function<void()>;
    using Begin = std::function<Finish(TcxImage*)>;
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) -> Begin {
        return [k, modifiers](TcxImage* e) -> Finish {
            return [e, k, modifiers] { QTest::keyClick(e, k, modifiers); };
        };
    };
    const auto menu = [](const char* caption) -> Begin {
        return [caption](TcxImage* e) -> Finish {
            QAction* item = nullptr;
            for (QAction* a : e->ContextMenu()->actions())
                if (a->text() == QLatin1String(caption)) item = a;
            return [item] {
                ASSERT_NE(item, nullptr);
                item->trigger();
            };
        };
    };
    // Each road is begun while the editor takes changes and finished after it stopped.
    const struct {
        const char* name;
        Begin begin;
        bool changes;  // the picture of an editor that takes changes
    } roads[] = {
        {"Ctrl+X", key(Qt::Key_X, Qt::ControlModifier), true},
        {"Shift+Delete", key(Qt::Key_Delete, Qt::ShiftModifier), true},
        {"Delete", key(Qt::Key_Delete), false},
        {"Ctrl+V", key(Qt::Key_V, Qt::ControlModifier), true},
        {"Shift+Insert", key(Qt::Key_Insert, Qt::ShiftModifier), true},
        {"menu Cut", menu("Cu&t"), true},
        {"menu Delete", menu("&Delete"), true},
        {"menu Paste", menu("&Paste"), true},
        {"load dialog",
         [&file](TcxImage* e) -> Finish {
             return [dialog = e->ExecuteLoadDialog(), &file] {
                 ASSERT_NE(dialog, nullptr);
                 dialog->selectFile(file);
                 static_cast<QDialog*>(dialog)->accept();
             };
         },
         true},
        {"cut", [](TcxImage* e) -> Finish { return [e] { e->CutToClipboard(); }; }, true},
        {"delete", [](TcxImage* e) -> Finish { return [e] { e->DeletePicture(); }; }, true},
        {"paste", [](TcxImage* e) -> Finish { return [e] { e->PasteFromClipboard(); }; }, true},
        {"load", [&file](TcxImage* e) -> Finish { return [e, &file] { e->LoadFromFile(file); }; }, true},
    };
    auto* onData = CreateHeld<ImageEditorOnLockingData>(form.get());
    onData->SetBounds(10, 150, 140, 100);
    const struct {
        const char* name;
        TcxImage* editor;
        std::function<void(bool)> takeChanges;
    } editors[] = {
        {"own setting", source, [this](bool on) { PropertiesOf(source).SetReadOnly(!on); }},
        {"data", onData, [onData](bool on) { onData->Data().takesChanges = on; }},
    };
    const Variant value = PictureBytesToValue(ImageEditorEncoded(ImageEditorSample(), "bmp"));
    for (const auto& ed : editors) {
        for (const bool stops : {false, true}) {
            for (const auto& road : roads) {
                const std::string name = std::string(ed.name) + (stops ? ", stopped, " : ", taking, ") + road.name;
                TcxImage* e = ed.editor;
                ed.takeChanges(true);
                e->SetEditValue(value);
                Focus(e);
                CopySampleToClipboard();
                QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
                ASSERT_EQ(e->Picture().Size(), (TSize{5, 5})) << name;
                QGuiApplication::clipboard()->setImage(ImageEditorSample(7, 7));
                const Finish finish = road.begin(e);
                if (stops) ed.takeChanges(false);
                const Variant held = e->EditValue();
                finish();
                if (stops) {
                    EXPECT_EQ(e->EditValue(), held) << name;
                    EXPECT_EQ(e->Picture().Size(), (TSize{5, 5})) << name;
                } else if (road.changes) {
                    EXPECT_NE(e->EditValue(), held) << name;
                }
            }
        }
        ed.takeChanges(true);
    }
}

// Copying, cutting or deleting in an empty editor changes nothing: the clipboard keeps what it
// held, and the editor is left unmodified whichever road the command took.
TEST_F(ImageEditorTest, CopyingOrDeletingNothingChangesNothing)
{
    const struct {
        const char* name;
        std::function<void(TcxImage*)> copy;
    } copies[] = {
        {"Ctrl+C", [](TcxImage* e) { QTest::keyClick(e, Qt::Key_C, Qt::ControlModifier); }},
        {"Ctrl+Insert", [](TcxImage* e) { QTest::keyClick(e, Qt::Key_Insert, Qt::ControlModifier); }},
        {"Ctrl+X", [](TcxImage* e) { QTest::keyClick(e, Qt::Key_X, Qt::ControlModifier); }},
        {"Shift+Delete", [](TcxImage* e) { QTest::keyClick(e, Qt::Key_Delete, Qt::ShiftModifier); }},
        {"copy", [](TcxImage* e) { e->CopyToClipboard(); }},
        {"cut", [](TcxImage* e) { e->CutToClipboard(); }},
        {"cut message", [](TcxImage* e) { e->Perform(WM_CUT, 0, 0); }},
        {"delete", [](TcxImage* e) { e->DeletePicture(); }},
    };
    for (const auto& c : copies) {
        TcxImage* editor = CreateHeld<TcxImage>(form.get());
        editor->SetBounds(10, 150, 140, 100);
        QGuiApplication::clipboard()->setText(QStringLiteral("pump 4"));
        Focus(editor);
        c.copy(editor);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("pump 4")) << c.name;
        EXPECT_TRUE(editor->EditValue().IsNull()) << c.name;
        EXPECT_FALSE(editor->ModifiedAfterEnter()) << c.name;
        EXPECT_FALSE(editor->Modified()) << c.name;
    }
    target->DeletePicture();
    EXPECT_FALSE(target->Modified());
}

// A file that does not decode is refused with its reason and the editor keeps its picture.
TEST_F(ImageEditorTest, AFileThatDoesNotDecodeLeavesThePictureAlone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString bad = ImageEditorFile(folder, "pump.bmp", "BM no bitmap follows");
    ASSERT_FALSE(bad.isEmpty());
    const Variant value = PictureBytesToValue(ImageEditorEncoded(ImageEditorSample(), "bmp"));
    source->SetEditValue(value);
    EXPECT_THROW(source->LoadFromFile(bad), EcxEditError);
    EXPECT_EQ(source->EditValue(), value);
    EXPECT_EQ(source->Picture().State(), TcxPicture::psImage);
    EXPECT_FALSE(source->Modified());
}

// A file loaded into the editor asks the class event for a class to load, not to paste, and the
// loaded picture is the user's edit.
TEST_F(ImageEditorTest, ALoadedFileAsksForTheClassToLoad)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString good = ImageEditorFile(folder, "pump.bmp", ImageEditorEncoded(ImageEditorSample(), "bmp"));
    ASSERT_FALSE(good.isEmpty());
    std::vector<bool> asked;
    source->OnGetGraphicClass = [&asked](TObject*, bool pasting, TcxGraphicClassRef&) { asked.push_back(pasting); };
    EXPECT_TRUE(source->LoadFromFile(good));
    EXPECT_EQ(asked, std::vector<bool>{false});
    EXPECT_EQ(source->Picture().Size(), (TSize{24, 12}));
    EXPECT_TRUE(source->Modified());
}

// Picture data of the library's own format that does not decode offers no Paste, and Ctrl+V
// changes nothing.
TEST_F(ImageEditorTest, MalformedOwnPictureDataOffersNoPaste)
{
    const auto pasteEnabled = [](TcxImage* editor) {
        for (QAction* a : editor->ContextMenu()->actions())
            if (a->text() == QStringLiteral("&Paste")) return a->isEnabled();
        return false;
    };
    source->SetEditValue(PictureBytesToValue(ImageEditorEncoded(ImageEditorSample(), "bmp")));
    source->CopyToClipboard();
    const QString format = QString::fromLatin1(kPictureMimeType);
    const QByteArray good = QGuiApplication::clipboard()->mimeData()->data(format);
    ASSERT_FALSE(good.isEmpty());
    ASSERT_TRUE(pasteEnabled(target));  // the sound copy pastes

    // The class name's length, the name, then the picture's bytes.
    const int header = 2 + (uchar(good[0]) | uchar(good[1]) << 8);
    const QByteArray notAPicture = good.left(header) + QByteArray("no picture at all");
    // Sound bitmap bytes under the name of a class this program does not know.
    const QByteArray unknownClass = QByteArray("\x09\x00TGIFImage", 11) + good.mid(header);
    for (const QByteArray& bad : {notAPicture, good.left(header), good.left(3), QByteArray("garbage"), unknownClass}) {
        auto* data = new QMimeData;
        data->setData(format, bad);
        QGuiApplication::clipboard()->setMimeData(data);
        EXPECT_FALSE(pasteEnabled(target)) << bad.size();
        Focus(target);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(target->EditValue().IsNull()) << bad.size();
    }
}

TEST_F(ImageEditorTest, ContextMenuItemsFollowTheStateOfThePicture)
{
    const auto states = [](QMenu* menu) {
        QString shown;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->isVisible()) shown += a->isEnabled() ? QLatin1Char('+') : QLatin1Char('-');
        return shown;
    };
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(states(source->ContextMenu()), QStringLiteral("----+-"));  // empty: load only
    source->SetEditValue(PictureBytesToValue(ImageEditorEncoded(ImageEditorSample(), "bmp")));
    EXPECT_EQ(states(source->ContextMenu()), QStringLiteral("++-+++"));
    QGuiApplication::clipboard()->setImage(ImageEditorSample());
    EXPECT_EQ(states(source->ContextMenu()), QStringLiteral("++++++"));
    PropertiesOf(source).SetReadOnly(true);
    EXPECT_EQ(states(source->ContextMenu()), QStringLiteral("-+---+"));  // nothing pastes into it
    QGuiApplication::clipboard()->clear();

    PropertiesOf(target).SetGraphicClassName(QStringLiteral("TIcon"));
    target->SetEditValue(PictureBytesToValue(ImageEditorEncoded(ImageEditorSample(16, 16), "ico")));
    QGuiApplication::clipboard()->setImage(ImageEditorSample());
    EXPECT_EQ(states(target->ContextMenu()), QStringLiteral("---+++"));  // icons are not copied or pasted

    TcxPopupMenuLayout& layout = PropertiesOf(target).PopupMenuLayout();
    layout.SetMenuItems((1u << pmiCopy) | (1u << pmiCustom));
    layout.SetCustomMenuItemCaption(QStringLiteral("Show the pump"));
    std::vector<TObject*> clicks;
    PropertiesOf(target).OnCustomClick = [&clicks](TObject* sender) { clicks.push_back(sender); };
    QMenu* menu = target->ContextMenu();
    EXPECT_EQ(states(menu), QStringLiteral("-+"));
    menu->actions().back()->trigger();
    EXPECT_EQ(clicks, std::vector<TObject*>{target});  // the handler is told which editor
    EXPECT_EQ(menu->actions().back()->text(), QStringLiteral("Show the pump"));
    // With no handler the item does nothing, and reports nothing either.
    PropertiesOf(target).OnCustomClick = nullptr;
    std::vector<std::string> reports;
    const ExceptionReporter previous =
        SetExceptionReporter([&reports](const std::string& className, const std::string&) { reports.push_back(className); });
    target->ContextMenu()->actions().back()->trigger();
    SetExceptionReporter(previous);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// Each of the menu's own items shows a picture, no two alike.
TEST_F(ImageEditorTest, EachMenuItemShowsAPictureOfItsOwn)
{
    source->SetEditValue(PictureBytesToValue(ImageEditorEncoded(ImageEditorSample(), "bmp")));
    std::vector<std::pair<QString, QImage>> pictures;
    for (QAction* a : source->ContextMenu()->actions())
        if (!a->isSeparator() && a->data().toInt() != pmiCustom)
            pictures.emplace_back(a->text(), a->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32));
    ASSERT_EQ(pictures.size(), 6u);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const auto& [text, picture] = pictures[i];
        int ink = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) ink += qAlpha(picture.pixel(x, y)) > 128;
        EXPECT_GT(ink, 10) << text.toStdString();
        for (size_t j = 0; j < i; ++j) EXPECT_NE(picture, pictures[j].second) << text.toStdString();
    }
}

// Each item shows the picture of what it does: scissors, sheets, a clipboard, a red cross, a folder
// to load from and a disk to save to. A point inside each picture's main shape shows its colour.
TEST_F(ImageEditorTest, EachMenuItemShowsThePictureOfWhatItDoes)
{
    source->SetEditValue(PictureBytesToValue(ImageEditorEncoded(ImageEditorSample(), "bmp")));
    const QColor paper(250, 250, 250), accent(30, 90, 170);
    const struct {
        const char* caption;
        QPoint at;
        QColor colour;
    } cases[] = {
        {"Cu&t", {3, 11}, accent},                       // a handle of the scissors
        {"&Copy", {3, 3}, paper},                        // the sheet behind
        {"&Paste", {4, 4}, QColor(190, 140, 70)},        // the clipboard's board
        {"&Delete", {7, 7}, QColor(190, 30, 30)},        // the cross
        {"&Load...", {8, 9}, QColor(230, 190, 80)},      // the folder
        {"Save &As...", {8, 10}, accent},                // the disk below its shutter
    };
    const QList<QAction*> actions = source->ContextMenu()->actions();
    for (const auto& c : cases) {
        const auto found = std::find_if(actions.begin(), actions.end(),
                                        [&c](QAction* a) { return a->text() == QLatin1String(c.caption); });
        ASSERT_NE(found, actions.end()) << c.caption;
        const QImage picture = (*found)->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(picture.pixelColor(c.at).name().toStdString(), c.colour.name().toStdString()) << c.caption;
    }
}

// A separator stands before Load and Save when either shows and before the custom item when it
// shows, each on its own.
TEST_F(ImageEditorTest, EachSeparatorShowsWithItsOwnItems)
{
    const auto shown = [](QMenu* menu) {
        QString items;
        for (QAction* a : menu->actions())
            if (a->isVisible()) items += a->isSeparator() ? QLatin1Char('|') : QLatin1Char('*');
        return items;
    };
    const struct {
        TcxPopupMenuItems items;
        const char* expected;
    } cases[] = {
        {(1u << pmiCopy) | (1u << pmiCustom), "*|*"},
        {(1u << pmiCopy) | (1u << pmiSave), "*|*"},
        {(1u << pmiCopy) | (1u << pmiLoad) | (1u << pmiCustom), "*|*|*"},
        {(1u << pmiCopy) | (1u << pmiPaste), "**"},
    };
    for (const auto& c : cases) {
        PropertiesOf(source).PopupMenuLayout().SetMenuItems(c.items);
        EXPECT_EQ(shown(source->ContextMenu()), QString::fromLatin1(c.expected)) << c.items;
    }
}

// With no item in its menu layout the editor pops no menu of its own (the editor's default menu
// may show instead).
TEST_F(ImageEditorTest, AnEmptyMenuLayoutPopsNoMenu)
{
    source->SetEditValue(PictureBytesToValue(ImageEditorEncoded(ImageEditorSample(), "bmp")));
    Focus(source);
    PropertiesOf(source).PopupMenuLayout().SetMenuItems(0);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), source->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(source, &event);
    QApplication::processEvents();
    QMenu* own = source->ContextMenu();
    EXPECT_FALSE(own->isVisible());
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();  // the editor's default one
    PropertiesOf(source).PopupMenuLayout().SetMenuItems(kDefaultPopupMenuItems);
    QApplication::sendEvent(source, &event);
    ASSERT_TRUE(testsupport::WaitUntil([own] { return own->isVisible(); }));
    own->close();
}

// The menu key pops the editor's menu ten pixels inside its client area's corner, a right click at the pointer.
TEST_F(ImageEditorTest, TheMenuPopsAtThePointerOrByTheKeyTenPixelsInsideTheCorner)
{
    source->SetEditValue(PictureBytesToValue(ImageEditorEncoded(ImageEditorSample(), "bmp")));
    Focus(source);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0), source->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(source, &event);
    QMenu* own = source->ContextMenu();
    ASSERT_TRUE(testsupport::WaitUntil([own] { return own->isVisible(); }));
    const QPoint corner = source->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(own->pos() - corner, QPoint(2 + 10, 2 + 10)) << "a frame of two, then ten pixels in";
    own->close();
    // A right click pops it where the pointer is.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(30, 25), source->mapToGlobal(QPoint(30, 25)));
    QApplication::sendEvent(source, &click);
    ASSERT_TRUE(testsupport::WaitUntil([own] { return own->isVisible(); }));
    EXPECT_EQ(own->pos() - corner, QPoint(30, 25));
    own->close();
}

// The editor's own menu stands in for no menu of its own only: a PopupMenu set on it wins, and the
// own menu, once shown, is the only one (the form's menu does not pop too).
TEST_F(ImageEditorTest, ASetPopupMenuWinsOverTheOwnMenuAndTheOwnMenuIsTheOnlyOne)
{
    TPopupMenu own, forms;
    own.Items().Add(std::make_unique<TMenuItem>());
    forms.Items().Add(std::make_unique<TMenuItem>());
    int ownPopups = 0, formPopups = 0;
    own.OnPopup = [&ownPopups](TObject*) { ++ownPopups; };
    forms.OnPopup = [&formPopups](TObject*) { ++formPopups; };
    form->SetPopupMenu(&forms);
    const auto unset = qScopeGuard([this, &own, &forms] {
        own.CloseMenu();
        forms.CloseMenu();
        source->SetPopupMenu(nullptr);
        form->SetPopupMenu(nullptr);
    });
    Focus(source);
    const auto menuKey = [this] {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0), source->mapToGlobal(QPoint(0, 0)));
        QApplication::sendEvent(source, &event);
        QCoreApplication::processEvents();
    };
    menuKey();
    QMenu* menu = source->ContextMenu();
    ASSERT_TRUE(testsupport::WaitUntil([menu] { return menu->isVisible(); }));
    EXPECT_EQ(formPopups, 0) << "the own menu is the only one";
    menu->close();
    source->SetPopupMenu(&own);
    menuKey();
    EXPECT_EQ(ownPopups, 1);
    EXPECT_FALSE(menu->isVisible()) << "a set menu wins over the own one";
}

// An editor without a picture shows its caption in the middle of its client area, both ways.
TEST_F(ImageEditorTest, TheCaptionOfAnEmptyEditorIsCentred)
{
    TcxCustomImageProperties& p = PropertiesOf(target);
    p.SetShowFocusRect(false);
    p.SetCaption(QStringLiteral("No photo"));
    target->Repaint();
    const QImage shot = target->grab().toImage();
    const TRect client = target->EditViewInfo().ClientRect;
    const QRgb background = shot.pixel(client.Left + 2, client.Top + 2);
    int left = shot.width(), right = -1, top = shot.height(), bottom = -1;
    for (int y = client.Top + 1; y < client.Bottom - 1; ++y)
        for (int x = client.Left + 1; x < client.Right - 1; ++x)
            if (shot.pixel(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left) << "the caption is drawn";
    const int middleX = (client.Left + client.Right) / 2, middleY = (client.Top + client.Bottom) / 2;
    EXPECT_NEAR((left + right) / 2, middleX, 3);
    EXPECT_NEAR((top + bottom) / 2, middleY, 3);
    // It is written in the style's text colour and font.
    const auto reds = [this] {
        target->Repaint();
        return imagelisttest::PixelsOf(*target, clRed);
    };
    EXPECT_EQ(reds(), 0);
    target->Style().SetTextColor(clRed);
    const int redInk = reds();
    EXPECT_GT(redInk, 10);
    TFont large;
    large.Assign(&target->Style().Font());
    large.SetSize(large.Size() * 2);
    target->Style().SetFont(&large);
    EXPECT_GT(reds(), redInk * 2);
}

TEST_F(ImageEditorTest, ATransparentEditorShowsItsParentWhereNoPictureIs)
{
    form->SetColor(clRed);
    const auto middle = [](TcxImage* editor) {
        editor->Repaint();
        const QImage shot = editor->grab().toImage();
        return shot.pixel(shot.width() / 2, shot.height() / 2);
    };
    EXPECT_NE(middle(source), ColorToQRgb(clRed));
    source->SetTransparent(true);
    EXPECT_TRUE(source->Transparent());
    EXPECT_EQ(middle(source), ColorToQRgb(clRed));
}

TEST_F(ImageEditorTest, LoadAndSaveDialogsOfferTheClassAndApplyTheChosenFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray png = ImageEditorEncoded(ImageEditorSample(), "png");
    const QString chosen = ImageEditorFile(folder, "pump.png", png);
    ASSERT_FALSE(chosen.isEmpty());
    PropertiesOf(target).SetGraphicClassName(QStringLiteral("TdxPNGImage"));
    // The editor's popup closes as accepted by a chosen file and as cancelled by Cancel.
    QList<int> closeReasons;
    PropertiesOf(target).OnPopupClosed = [&closeReasons](TObject*, int reason) { closeReasons << reason; };
    QFileDialog* load = target->ExecuteLoadDialog();
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->nameFilters(), QStringList{QStringLiteral("PNG images (*.png)")});
    EXPECT_EQ(load->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(load->fileMode(), QFileDialog::ExistingFile);  // only a file that is there loads
    load->selectFile(chosen);
    static_cast<QDialog*>(load)->accept();  // as the OK button does
    QByteArray loaded;
    ASSERT_TRUE(PictureBytesOfValue(target->EditValue(), loaded));
    EXPECT_EQ(loaded, png);
    EXPECT_EQ(closeReasons, QList<int>{int(pcrAccept)});
    closeReasons.clear();
    target->ExecuteLoadDialog()->reject();
    EXPECT_EQ(closeReasons, QList<int>{int(pcrCancel)});
    EXPECT_TRUE(PictureBytesOfValue(target->EditValue(), loaded) && loaded == png) << "a cancelled load keeps the picture";

    const QString saved = folder.filePath(QStringLiteral("copy.png"));
    QFileDialog* save = target->ExecuteSaveDialog();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->defaultSuffix(), QStringLiteral("png"));
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);  // a new file name may be typed
    save->selectFile(saved);
    static_cast<QDialog*>(save)->accept();
    QFile written(saved);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), png);

    // A custom filter replaces the class's in both dialogs.
    PropertiesOf(target).SetCustomFilter(QStringLiteral("Pump pictures (*.png)"));
    for (QFileDialog* dialog : {target->ExecuteLoadDialog(), target->ExecuteSaveDialog()}) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Pump pictures (*.png)")});
        dialog->reject();
    }

    PropertiesOf(source).SetReadOnly(true);
    EXPECT_EQ(source->ExecuteLoadDialog(), nullptr);
    EXPECT_EQ(source->ExecuteSaveDialog(), nullptr);  // nothing to save
    // An emptied editor keeps its class, yet has nothing to save either.
    target->SetEditValue(Variant::Null());
    EXPECT_EQ(target->ExecuteSaveDialog(), nullptr);
}

// No metafile can be written here, so a metafile editor takes only our own metafile bytes.
TEST_F(ImageEditorTest, AMetafileEditorPastesOnlyAMetafilesOwnBytes)
{
    for (TcxImage* editor : {source, target}) PropertiesOf(editor).SetGraphicClassName(QStringLiteral("TMetafile"));
    source->SetEditValue(PictureBytesToValue(picturetest::PlaceableWmfHeader()));
    ASSERT_EQ(source->Picture().State(), TcxPicture::psOpaque);
    Focus(source);
    QTest::keyClick(source, Qt::Key_C, Qt::ControlModifier);
    Focus(target);
    EXPECT_TRUE(target->CanPasteFromClipboard());
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    QByteArray pasted;
    ASSERT_TRUE(PictureBytesOfValue(target->EditValue(), pasted));
    EXPECT_EQ(pasted, picturetest::PlaceableWmfHeader());

    // A picture of another program cannot become a metafile: nothing is offered.
    QGuiApplication::clipboard()->setImage(ImageEditorSample());
    EXPECT_FALSE(target->CanPasteFromClipboard());
}

TEST(ImagePictureRectTest, PlacesThePictureByTheSettings)
{
    const TRect client{0, 0, 200, 100};
    const struct {
        const char* name;
        TSize picture;
        bool center, stretch, proportional;
        TRect expected;
        TPoint offset = {};  // the scroll position
    } cases[] = {
        {"larger, proportional, centred", {400, 300}, true, false, true, {33, 0, 166, 100}},
        {"larger, proportional, at the origin", {400, 300}, false, false, true, {0, 0, 133, 100}},
        {"smaller, proportional: own size", {50, 20}, true, false, true, {75, 40, 125, 60}},
        {"smaller, stretched proportionally", {50, 20}, false, true, true, {0, 0, 200, 80}},
        {"stretched without proportions", {50, 20}, false, true, false, {0, 0, 200, 100}},
        {"larger, neither: clipped at its size", {400, 300}, false, false, false, {0, 0, 400, 300}},
        {"proportional: the width rounds to the nearest pixel", {250, 190}, false, false, true, {0, 0, 132, 100}},
        {"proportional: the height rounds to the nearest pixel", {400, 193}, false, false, true, {0, 0, 200, 97}},
        {"only too high, proportional: fitted to the height", {100, 200}, false, false, true, {0, 0, 50, 100}},
        {"centred: an odd room leaves its pixel below", {50, 21}, true, false, false, {75, 39, 125, 60}},
        {"scrolled: moved back by the position", {400, 300}, false, false, false, {-10, -20, 390, 280}, {10, 20}},
    };
    for (const auto& c : cases) {
        const TRect r = ImagePictureRect(client, c.picture, c.center, c.stretch, c.proportional, c.offset);
        EXPECT_EQ(r.Left, c.expected.Left) << c.name;
        EXPECT_EQ(r.Top, c.expected.Top) << c.name;
        EXPECT_EQ(r.Right, c.expected.Right) << c.name;
        EXPECT_EQ(r.Bottom, c.expected.Bottom) << c.name;
    }
}

TEST(ImageTransparencyTest, ForcesOrDropsTransparencyOfTheDrawnImage)
{
    QImage opaque(3, 2, QImage::Format_RGB32);
    opaque.fill(Qt::white);
    opaque.setPixel(1, 0, qRgb(0, 0, 200));
    QImage translucent(3, 2, QImage::Format_ARGB32);
    translucent.fill(qRgba(0, 200, 0, 128));

    const QImage keyed = ImageWithTransparency(opaque, TcxImageTransparency::gtTransparent);
    EXPECT_EQ(qAlpha(keyed.pixel(0, 0)), 0);  // the bottom-left colour
    EXPECT_EQ(keyed.pixel(1, 0), qRgb(0, 0, 200));
    EXPECT_EQ(ImageWithTransparency(translucent, TcxImageTransparency::gtTransparent), translucent);
    EXPECT_FALSE(ImageWithTransparency(translucent, TcxImageTransparency::gtOpaque).hasAlphaChannel());
    EXPECT_EQ(ImageWithTransparency(translucent, TcxImageTransparency::gtDefault), translucent);
    EXPECT_EQ(ImageWithTransparency(opaque, TcxImageTransparency::gtOpaque), opaque);
    // The key is the bottom-left pixel's colour, whatever the other corners hold.
    QImage corners(2, 2, QImage::Format_RGB32);
    corners.fill(Qt::white);
    corners.setPixel(0, 0, qRgb(200, 0, 0));
    const QImage keyedByCorner = ImageWithTransparency(corners, TcxImageTransparency::gtTransparent);
    EXPECT_EQ(qAlpha(keyedByCorner.pixel(1, 1)), 0);
    EXPECT_EQ(keyedByCorner.pixel(0, 0), qRgb(200, 0, 0));
}

using ImagePropertiesHolder = picturetest::PropertiesHolder<TcxCustomImageProperties>;

TEST(ImagePropertiesTest, GraphicClassNameStreamsOnlyWhenNotTheDefaultAndNoClassAsAFlag)
{
    const struct {
        const char* set;
        const char* readBack;
        bool storesName, storesFlag;
    } cases[] = {
        {"TBitmap", "TBitmap", false, false},
        {"tjpegimage", "TJPEGImage", true, false},
        {"", "", false, true},
        {"TGIFImage", "TBitmap", false, false},  // not registered: the default stays
    };
    for (const auto& c : cases) {
        ImagePropertiesHolder written, read;
        written.properties.SetGraphicClassName(QString::fromLatin1(c.set));
        written.properties.SetCaption(QStringLiteral("No photo"));
        TMemoryStream stream;
        TWriter(stream).WriteComponent(written);
        const qsizetype names = stream.Data().count("GraphicClassName") - stream.Data().count("IsGraphicClassNameEmpty");
        EXPECT_EQ(names > 0, c.storesName) << c.set;
        EXPECT_EQ(stream.Data().contains("IsGraphicClassNameEmpty"), c.storesFlag) << c.set;
        stream.SetPosition(0);
        TReader(stream).ReadComponent(read);
        EXPECT_EQ(read.properties.GraphicClassName().toStdString(), c.readBack) << c.set;
        EXPECT_EQ(read.properties.Caption(), QStringLiteral("No photo")) << c.set;
    }
    // A stored class this program does not know (another machine's) reads as the default.
    ImagePropertiesHolder written, read;
    written.properties.SetGraphicClassName(QStringLiteral("TJPEGImage"));
    TMemoryStream stream;
    TWriter(stream).WriteComponent(written);
    QByteArray bytes = stream.Data();
    ASSERT_TRUE(bytes.contains("TJPEGImage"));
    bytes.replace("TJPEGImage", "TXPEGImage");  // same length: the stream stays whole
    TMemoryStream foreign;
    foreign.WriteBuffer(bytes.constData(), bytes.size());
    foreign.SetPosition(0);
    TReader(foreign).ReadComponent(read);
    EXPECT_EQ(read.properties.GraphicClassName(), QStringLiteral("TBitmap"));
}

// Every transparency but the default is stored and read back; the default is not stored.
TEST(ImagePropertiesTest, EachTransparencyButTheDefaultIsStored)
{
    for (const TcxImageTransparency kind :
         {TcxImageTransparency::gtDefault, TcxImageTransparency::gtOpaque, TcxImageTransparency::gtTransparent}) {
        ImagePropertiesHolder written, read;
        written.properties.SetGraphicTransparency(kind);
        TMemoryStream stream;
        TWriter(stream).WriteComponent(written);
        EXPECT_EQ(stream.Data().contains("GraphicTransparency"), kind != TcxImageTransparency::gtDefault) << int(kind);
        stream.SetPosition(0);
        TReader(stream).ReadComponent(read);
        EXPECT_EQ(read.properties.GraphicTransparency(), kind);
    }
}

// Assigned properties also take the menu's custom glyph and the handlers, which are not stored.
TEST(ImagePropertiesTest, AssignTakesTheCustomMenuGlyphAndTheHandlers)
{
    ImagePropertiesHolder source, assigned;
    QImage glyph(16, 16, QImage::Format_ARGB32);
    glyph.fill(Qt::red);
    int customClicks = 0;
    source.properties.PopupMenuLayout().SetCustomMenuItemGlyph(glyph);
    source.properties.OnCustomClick = [&customClicks](TObject*) { ++customClicks; };
    assigned.properties.Assign(&source.properties);
    EXPECT_EQ(assigned.properties.PopupMenuLayout().CustomMenuItemGlyph(), glyph);
    // The menu layout takes no other kind of setting.
    EXPECT_THROW(assigned.properties.PopupMenuLayout().Assign(&source.properties), EConvertError);
    ASSERT_TRUE(assigned.properties.OnCustomClick);
    assigned.properties.OnCustomClick(nullptr);
    EXPECT_EQ(customClicks, 1);
}

// Settings of another kind of editor give an image editor what they have in common and keep its own.
TEST(ImagePropertiesTest, AssignedFromAnotherKindOfEditorKeepsItsOwnSettings)
{
    ImagePropertiesHolder holder;
    holder.properties.SetCaption("No picture");
    holder.properties.SetStretch(true);
    auto text = TcxTextEditProperties::StaticClass()->CreateProperties(nullptr);
    text->SetImmediatePost(true);
    holder.properties.Assign(text.get());
    EXPECT_TRUE(holder.properties.ImmediatePost());
    EXPECT_EQ(holder.properties.Caption(), "No picture");
    EXPECT_TRUE(holder.properties.Stretch());
}

TEST(ImagePropertiesTest, DisplayTextIsTheCaptionForAnyPicture)
{
    ImagePropertiesHolder holder;
    holder.properties.SetCaption(QStringLiteral("(photo)"));
    QString text;
    holder.properties.DisplayTextOfValue(Variant::Null(), text, true);
    EXPECT_TRUE(text.isEmpty());
    holder.properties.DisplayTextOfValue(Variant(), text, true);
    EXPECT_TRUE(text.isEmpty()) << "an unassigned value";
    holder.properties.DisplayTextOfValue(PictureBytesToValue(QByteArray("x")), text, true);
    EXPECT_EQ(text, QStringLiteral("(photo)"));
    EXPECT_EQ(holder.properties.GraphicClassFor(false), GraphicClassOfKind(TcxGraphicKind::Bitmap));
    holder.properties.SetGraphicClass(nullptr);
    EXPECT_EQ(holder.properties.GraphicClassFor(false), nullptr);
    EXPECT_EQ(holder.properties.GraphicClassFor(true), GraphicClassOfKind(TcxGraphicKind::Bitmap));
    // The properties' own class event has the last word.
    TObject* sender = nullptr;
    holder.properties.OnGetGraphicClass = [&sender](TObject* asking, bool pasting, TcxGraphicClassRef& graphicClass) {
        sender = asking;
        if (pasting) graphicClass = GraphicClassOfKind(TcxGraphicKind::Png);
    };
    EXPECT_EQ(holder.properties.GraphicClassFor(true), GraphicClassOfKind(TcxGraphicKind::Png));
    EXPECT_EQ(sender, &holder.properties) << "the properties ask";
    EXPECT_EQ(holder.properties.GraphicClassFor(false), nullptr);
}

// A host painting pictures in place: properties and a style, no editor.
class ImageInPlaceViewTest : public paintertest::PainterFixture {
public:
    edittest::EditUnits editUnits;
    TcxCustomImageProperties properties{nullptr};
    TcxContainerStyles styles{nullptr, TcxEditStyle::StaticClass()};
    TcxImageViewInfo viewInfo;

    TcxEditStyle& Style() { return static_cast<TcxEditStyle&>(styles.NormalStyle()); }

    // Paints a value into a cell of w x h and answers the colour in its middle.
    QRgb PaintCell(const Variant& value, int w, int h)
    {
        Reset(w, h);
        auto viewData = properties.CreateViewData(&Style(), true);
        viewData->PrepareViewInfoValue(value, viewInfo);
        viewData->Calculate(*cx, {0, 0, w, h}, {-1, -1}, 0, 0, viewInfo, false);
        viewInfo.PaintTo(*cx);
        return image.pixel(w / 2, h / 2);
    }
};

TEST_F(ImageInPlaceViewTest, PaintsEachValueFromItsOwnPicture)
{
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(qRgb(220, 0, 0));
    const Variant picture = PictureBytesToValue(ImageEditorEncoded(red, "bmp"));
    EXPECT_EQ(PaintCell(picture, 80, 40), qRgb(220, 0, 0));
    EXPECT_TRUE(viewInfo.HasPicture());
    const TRect placed = viewInfo.PictureRect();
    EXPECT_EQ(placed.Width(), 40);  // smaller than the cell: its own size, centred
    EXPECT_EQ(placed.Left, viewInfo.ClientRect.Left + (viewInfo.ClientRect.Width() - 40) / 2);

    EXPECT_NE(PaintCell(Variant::Null(), 80, 40), qRgb(220, 0, 0));
    EXPECT_FALSE(viewInfo.HasPicture());
    EXPECT_NE(PaintCell(PictureBytesToValue(QByteArray("broken")), 80, 40), qRgb(220, 0, 0));
    ASSERT_TRUE(viewInfo.HasPicture());  // a placeholder, not an empty cell
    EXPECT_EQ(viewInfo.Picture->State(), TcxPicture::psUndecodable);
    // So is a text beyond single bytes: its characters are kept as bytes too, not dropped.
    PaintCell(Variant(QStringLiteral("\u20ac broken")), 80, 40);
    ASSERT_TRUE(viewInfo.HasPicture());
    EXPECT_EQ(viewInfo.Picture->State(), TcxPicture::psUndecodable);
    // A cell's value is read with the class the event gives for reading, not for pasting.
    properties.OnGetGraphicClass = [](TObject*, bool pasting, TcxGraphicClassRef& graphicClass) {
        if (pasting) graphicClass = GraphicClassOfKind(TcxGraphicKind::Png);
    };
    EXPECT_EQ(PaintCell(picture, 80, 40), qRgb(220, 0, 0));
    properties.OnGetGraphicClass = nullptr;
}

// A metafile whose box has a side of no length shows as a placeholder filling the cell, like one
// of no size at all; one with a box shows at the box's size.
TEST_F(ImageInPlaceViewTest, AMetafileWithAnEmptySideIsAPlaceholderFillingTheCell)
{
    properties.SetGraphicClass(GraphicClassOfKind(TcxGraphicKind::Metafile));
    const auto wmf = [](qint16 right, qint16 bottom) {
        QByteArray bytes = picturetest::PlaceableWmfHeader();
        qToLittleEndian<qint16>(right, reinterpret_cast<uchar*>(bytes.data()) + 10);
        qToLittleEndian<qint16>(bottom, reinterpret_cast<uchar*>(bytes.data()) + 12);
        return PictureBytesToValue(bytes);
    };
    const struct {
        const char* name;
        Variant value;
        bool fills;
    } cases[] = {
        {"no height", wmf(1440, 0), true},
        {"no width", wmf(0, 720), true},
        {"no size", wmf(0, 0), true},
        {"a box", wmf(720, 360), false},
    };
    for (const auto& c : cases) {
        PaintCell(c.value, 80, 40);
        ASSERT_TRUE(viewInfo.HasPicture()) << c.name;
        EXPECT_EQ(viewInfo.PictureRect() == viewInfo.ClientRect, c.fills) << c.name;
    }
}

// A picture cell compared with its own copy shows nothing to repaint.
TEST_F(ImageInPlaceViewTest, ACopyOfACellShowsNoChange)
{
    const Variant picture = PictureBytesToValue(ImageEditorEncoded(ImageEditorSample(24, 12), "bmp"));
    hostcelltest::ExpectACopyOfTheCellShowsNoChange(properties, Style(), picture, {0, 0, 60, 30});
}

// A host keeps a copy of a picture cell's calculation and paints that: the copy places and paints
// the picture as the cell does, by every setting, for a picture smaller and one larger than the cell.
TEST_F(ImageInPlaceViewTest, ACopyOfACellPaintsThePictureAsTheCell)
{
    const struct {
        const char* name;
        bool center, stretch, proportional;
    } settings[] = {
        {"as it is", false, false, false},   {"centred", true, false, false},
        {"stretched", false, true, false},   {"stretched and centred", true, true, false},
        {"proportional", false, false, true}, {"stretched in proportion", true, true, true},
    };
    for (const TSize size : {TSize{24, 12}, TSize{150, 90}})
        for (const auto& c : settings) {
            SCOPED_TRACE(std::string(c.name) + (size.cx < 60 ? ", smaller" : ", larger"));
            properties.SetCenter(c.center);
            properties.SetStretch(c.stretch);
            properties.SetProportional(c.proportional);
            const Variant picture = PictureBytesToValue(ImageEditorEncoded(ImageEditorSample(size.cx, size.cy), "bmp"));
            const std::unique_ptr<TcxCustomEditViewInfo> cell =
                hostcelltest::CalculateCell(properties, Style(), picture, {0, 0, 60, 30});
            TcxImageViewInfo copy;
            copy.CopyFrom(*cell);
            const TRect placed = static_cast<const TcxImageViewInfo&>(*cell).PictureRect();
            EXPECT_EQ(copy.PictureRect(), placed);
            // What the copy paints over the cell's picture is that picture.
            const QRect shown = QRect(placed.Left, placed.Top, placed.Width(), placed.Height())
                                    .intersected(QRect(0, 0, 61, 31));
            EXPECT_EQ(hostcelltest::PaintCell(copy, 61, 31).copy(shown), hostcelltest::PaintCell(*cell, 61, 31).copy(shown));
        }
}

TEST_F(ImageInPlaceViewTest, BestSizeFitsALargePictureToTheLimit)
{
    const Variant picture = PictureBytesToValue(ImageEditorEncoded(ImageEditorSample(400, 300), "bmp"));
    auto viewData = properties.CreateViewData(&Style(), true);
    EXPECT_EQ(viewData->ContentSizeForValue(*cx, picture, {200, -1, 1}), (TSize{200, 150}));
    EXPECT_EQ(viewData->ContentSizeForValue(*cx, picture, {-1, 150, 1}), (TSize{200, 150})) << "by the height";
    EXPECT_EQ(viewData->ContentSizeForValue(*cx, picture, {}), (TSize{400, 300}));
    EXPECT_EQ(viewData->ContentSizeForValue(*cx, Variant::Null(), {}), (TSize{0, 15}));
    // A stretched picture is fitted too, keeping its proportions; one that only centres is not.
    const struct {
        bool stretch, proportional;
        TSize size;
    } cases[] = {
        {true, false, {200, 150}},
        {true, true, {200, 150}},
        {false, false, {400, 300}},
    };
    for (const auto& c : cases) {
        properties.SetStretch(c.stretch);
        properties.SetProportional(c.proportional);
        auto fitted = properties.CreateViewData(&Style(), true);
        EXPECT_EQ(fitted->ContentSizeForValue(*cx, picture, {200, -1, 1}), c.size) << c.stretch << c.proportional;
    }
}

// A host's focused cell shows no focus rectangle of the picture's own: the host marks its focus.
TEST_F(ImageInPlaceViewTest, OnlyTheEditorItselfDrawsAFocusRectangle)
{
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(qRgb(220, 0, 0));
    properties.SetStretch(true);
    properties.SetShowFocusRect(true);
    const Variant picture = PictureBytesToValue(ImageEditorEncoded(red, "bmp"));
    for (const bool inPlace : {true, false}) {
        Reset(80, 40);
        auto viewData = properties.CreateViewData(&Style(), inPlace);
        viewData->Focused = true;
        viewData->PrepareViewInfoValue(picture, viewInfo);
        viewData->Calculate(*cx, {0, 0, 80, 40}, {-1, -1}, 0, 0, viewInfo, false);
        viewInfo.PaintTo(*cx);
        const TRect client = viewInfo.ClientRect;
        int changed = 0;
        for (int x = client.Left; x < client.Right; ++x)
            if (image.pixel(x, client.Top) != qRgb(220, 0, 0)) ++changed;
        EXPECT_EQ(changed > 0, !inPlace) << inPlace;
    }
}

}  // namespace

namespace {

// A picture whose every pixel tells where it is: red the column, green the row.
QByteArray ImageEditorCoordinatePicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, 77));
    return ImageEditorEncoded(image, "png");
}

TEST_F(ImageEditorTest, APictureLargerThanTheEditorScrollsWithTheLibrarysBars)
{
    TcxCustomImageProperties& p = PropertiesOf(source);
    p.SetShowFocusRect(false);
    ShowUnscaledPicture(300, 200);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return source->HScrollBar() && source->HScrollBar()->isVisible(); }));
    ASSERT_TRUE(source->VScrollBar()->isVisible());
    const TRect client = source->EditViewInfo().ClientRect;
    // The bars sit beside the client area, not over it.
    EXPECT_EQ(source->HScrollBar()->Top(), client.Bottom);
    EXPECT_EQ(source->VScrollBar()->Left(), client.Right);
    // Each bar spans the picture's pixels, a page being the client area's side.
    EXPECT_EQ(source->HScrollBar()->Max() - source->HScrollBar()->Min() + 1, 300);
    EXPECT_EQ(source->VScrollBar()->Max() - source->VScrollBar()->Min() + 1, 200);
    EXPECT_EQ(source->HScrollBar()->PageSize(), client.Width());
    EXPECT_EQ(source->VScrollBar()->PageSize(), client.Height());
    const auto pictureAt = [this, client](int x, int y) {
        source->Repaint();
        const QImage drawn = source->grab().toImage();
        const QRgb pixel = drawn.pixel(client.Left + x, client.Top + y);
        return QPoint(qRed(pixel), qGreen(pixel));
    };
    EXPECT_EQ(pictureAt(10, 5), QPoint(10, 5));
    // A click on the right arrow moves the picture by a line (8 pixels), one below by another.
    TcxControlScrollBar* h = source->HScrollBar();
    QTest::mouseClick(h, Qt::LeftButton, {}, QPoint(h->width() - 3, h->height() / 2));
    TcxControlScrollBar* v = source->VScrollBar();
    QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(v->width() / 2, v->height() - 3));
    EXPECT_EQ(source->ScrollPosition(), (TPoint{8, 8}));
    EXPECT_EQ(pictureAt(10, 5), QPoint(18, 13));
    // Scrolled to the end, the picture's last column is at the client area's right edge.
    for (int i = 0; i < 100; ++i) QTest::mouseClick(h, Qt::LeftButton, {}, QPoint(h->width() - 3, h->height() / 2));
    EXPECT_EQ(source->ScrollPosition().X, 300 - client.Width());
    EXPECT_EQ(pictureAt(client.Width() - 1, 0), QPoint(299 % 256, 8)) << "each side scrolls by its own bar";
    // A new picture shows from its corner, set by the program, pasted by the user or after a
    // changed setting; one that fits needs no bars.
    source->SetEditValue(PictureBytesToValue(ImageEditorCoordinatePicture(300, 200)));
    EXPECT_EQ(source->ScrollPosition(), (TPoint{0, 0}));
    const auto scrollOn = [&] {
        QTest::mouseClick(h, Qt::LeftButton, {}, QPoint(h->width() - 3, h->height() / 2));
        ASSERT_EQ(source->ScrollPosition().X, 8);
    };
    scrollOn();
    PasteSample(310, 210);
    ASSERT_EQ(source->Picture().Size(), (TSize{310, 210}));
    EXPECT_EQ(source->ScrollPosition(), (TPoint{0, 0})) << "pasted";
    scrollOn();
    p.SetShowFocusRect(true);
    EXPECT_EQ(source->ScrollPosition(), (TPoint{0, 0})) << "a changed setting";
    source->SetEditValue(PictureBytesToValue(ImageEditorCoordinatePicture(20, 20)));
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !source->HScrollBar()->isVisible(); }));
    EXPECT_FALSE(source->VScrollBar()->isVisible());
}

// A changed setting places the picture anew on the shown editor at once, in place too: what is
// shown is what the editor paints.
TEST_F(ImageEditorTest, AChangedPlacementSettingPaintsTheShownEditorAgain)
{
    TcxCustomEditData* data = nullptr;
    TcxImage* cell = ActiveCellOfAHost(data);
    const std::unique_ptr<TcxCustomEditData> held(data);
    const struct {
        const char* name;
        std::function<void(TcxCustomImageProperties&, bool)> set;
        bool moves;  // whatever the picture's size
    } settings[] = {
        {"Stretch", [](TcxCustomImageProperties& p, bool on) { p.SetStretch(on); }, true},
        {"Center", [](TcxCustomImageProperties& p, bool on) { p.SetCenter(on); }, false},
        {"Proportional", [](TcxCustomImageProperties& p, bool on) { p.SetProportional(on); }, false},
    };
    for (TcxImage* editor : {source, cell})
        for (const TSize size : {TSize{30, 20}, TSize{300, 200}}) {
            TcxCustomImageProperties& p = PropertiesOf(editor);
            p.SetCenter(false);
            p.SetStretch(false);
            p.SetProportional(false);
            editor->SetEditValue(PictureBytesToValue(ImageEditorEncoded(ImageEditorSample(size.cx, size.cy), "bmp")));
            for (const auto& s : settings)
                for (const bool on : {true, false}) {
                    SCOPED_TRACE(std::string(s.name) + (on ? " on" : " off") + (size.cx < 100 ? ", smaller" : ", larger") +
                                 (editor == cell ? ", in place" : ""));
                    editor->Repaint();
                    QApplication::processEvents();
                    const QImage was = edittest::ShownOnScreen(*editor);
                    paintertest::PaintCounter counter(editor);
                    s.set(p, on);
                    ASSERT_TRUE(testsupport::WaitUntil([&counter] { return counter.paints > 0; }));
                    QApplication::processEvents();
                    const QImage shown = edittest::ShownOnScreen(*editor);
                    EXPECT_EQ(shown, editor->grab().toImage().convertToFormat(shown.format()));
                    if (s.moves) {
                        EXPECT_NE(shown, was) << "the picture is placed anew";
                    }
                }
        }
}

// Resized, the editor shows bars only while the picture is larger than its client area.
// A picture scrolled toward its right and bottom stays within the client area: the frame at its
// left and top is left as it was.
TEST_F(ImageEditorTest, AScrolledPictureLeavesTheFrameAlone)
{
    TcxCustomImageProperties& p = PropertiesOf(source);
    p.SetShowFocusRect(false);
    ShowUnscaledPicture(300, 200);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return source->HScrollBar() && source->HScrollBar()->isVisible(); }));
    const TRect client = source->EditViewInfo().ClientRect;
    ASSERT_GT(client.Left, 0);
    ASSERT_GT(client.Top, 0);
    const auto frame = [this, client] {
        source->Repaint();
        const QImage drawn = source->grab().toImage();
        return std::make_pair(drawn.copy(0, 0, client.Left, drawn.height() / 2),
                              drawn.copy(0, 0, drawn.width() / 2, client.Top));
    };
    const auto before = frame();
    TcxControlScrollBar* h = source->HScrollBar();
    QTest::mouseClick(h, Qt::LeftButton, {}, QPoint(h->width() - 3, h->height() / 2));
    TcxControlScrollBar* v = source->VScrollBar();
    QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(v->width() / 2, v->height() - 3));
    ASSERT_EQ(source->ScrollPosition(), (TPoint{8, 8}));
    const auto after = frame();
    EXPECT_EQ(after.first, before.first) << "left";
    EXPECT_EQ(after.second, before.second) << "top";
}

TEST_F(ImageEditorTest, AResizedEditorShowsBarsOnlyWhileThePictureIsLarger)
{
    ShowUnscaledPicture(120, 80);
    source->SetBounds(10, 10, 100, 60);
    ASSERT_TRUE(testsupport::WaitUntil([this] {
        return source->HScrollBar() && source->HScrollBar()->isVisible() && source->VScrollBar()->isVisible();
    }));
    EXPECT_EQ(source->HScrollBar()->PageSize(), source->EditViewInfo().ClientRect.Width());
    source->SetBounds(10, 10, 200, 150);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !source->HScrollBar()->isVisible(); }));
    EXPECT_FALSE(source->VScrollBar()->isVisible());
    const TRect client = source->EditViewInfo().ClientRect;
    EXPECT_GE(client.Width(), 120);
    EXPECT_GE(client.Height(), 80);
}

// The bar's trough pages by the client area's width and stops at the picture's end; its left arrow
// steps back a line.
TEST_F(ImageEditorTest, TheTroughPagesAndTheArrowStepsBack)
{
    ShowUnscaledPicture(300, 200);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return source->HScrollBar() && source->HScrollBar()->isVisible(); }));
    TcxControlScrollBar* h = source->HScrollBar();
    const int page = source->EditViewInfo().ClientRect.Width();
    const int end = 300 - page;
    ASSERT_GT(end, page) << "room for a page and some more";
    const auto click = [h](int x) { QTest::mouseClick(h, Qt::LeftButton, {}, QPoint(x, h->height() / 2)); };
    click(h->width() - 20);  // the trough right of the thumb
    EXPECT_EQ(source->ScrollPosition().X, page);
    click(3);  // the left arrow
    EXPECT_EQ(source->ScrollPosition().X, page - 8);
    click(20);  // the trough left of the thumb
    EXPECT_EQ(source->ScrollPosition().X, 0);
    // Paged on, the last page stops with the picture's last column at the client area's right edge.
    for (int i = 0; i < 3; ++i) click(h->width() - 20);
    EXPECT_EQ(source->ScrollPosition().X, end);
    // The bar reporting either end takes the picture there.
    int position = 0;
    h->OnScroll(h, scTop, position);
    EXPECT_EQ(source->ScrollPosition().X, 0);
    h->OnScroll(h, scBottom, position);
    EXPECT_EQ(source->ScrollPosition().X, end);
    EXPECT_EQ(position, end);
}

TEST_F(ImageEditorTest, AFittedOrCentredPictureNeverScrolls)
{
    TcxCustomImageProperties& p = PropertiesOf(source);
    p.SetGraphicClassName(QStringLiteral("TdxPNGImage"));
    source->SetEditValue(PictureBytesToValue(ImageEditorCoordinatePicture(300, 200)));
    QApplication::processEvents();
    for (const bool center : {true, false}) {
        p.SetCenter(center);
        p.SetProportional(!center);
        QApplication::processEvents();
        EXPECT_FALSE(source->HScrollBar() && source->HScrollBar()->isVisible()) << center;
        EXPECT_FALSE(source->VScrollBar() && source->VScrollBar()->isVisible()) << center;
    }
}

}  // namespace

// A host makes its in-place editor where the user clicked, so under the pointer, on a form already
// shown: the editor's own parts appearing as it is made bring it the pointer's enter before it is
// whole. It is made whole all the same, and shows the value it is given.
TEST_F(ImageEditorTest, AnEditorMadeUnderThePointerOnAShownFormIsMadeWhole)
{
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "in place" : "on its own");
        QTest::mouseMove(form.get(), QPoint(5, 5));
        auto* editor = CreateHeld<TcxImage>(form.get(), inPlace);
        QCoreApplication::processEvents();
        editor->SetEditValue(PictureBytesToValue(ImageEditorEncoded(red, "png")));
        EXPECT_FALSE(editor->Picture().Empty());
        QTest::mouseMove(editor, QPoint(40, 40));
    }
}
