// The blob edit: its texts and icons, the take-over rule, and its popup driven with real input: a
// memo edited and closed with OK, Cancel, keys and a click outside; a picture shown from its value;
// a corrupt picture shown as a placeholder, reported and kept byte for byte.
#include "controls/editors/cxBlobEdit.h"

#include "../edit/DropDownTestSupport.h"
#include "../edit/EditTestSupport.h"
#include "HostCellTestSupport.h"
#include "PictureEditorsTestSupport.h"

#include "controls/core/cxDrawTextUtils.h"
#include "controls/edit/cxEditConsts.h"
#include "controls/edit/cxEdit_Repository.h"
#include "controls/edit/cxEdit_Styles.h"
#include "controls/editors/cxButtons.h"

#include "platform/ApplicationCore.h"
#include "platform/ComponentStreams.h"
#include "platform/Forms.h"

#include "TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QScreen>
#include <QGuiApplication>
#include <QFile>
#include <QFileDialog>
#include <QScopeGuard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImageWriter>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace cx;
using namespace platform;

namespace {

constexpr std::uint16_t kF4 = VK_F1 + 3;

// A value as a test reads it: Null apart from every text.
QString BlobEditValueText(const Variant& value) { return value.IsNull() ? QStringLiteral("<null>") : value.ToString(); }

TEST(BlobEditTextTest, WhatTheEditorShowsByKindAndPaintStyle)
{
    const Variant null = Variant::Null();
    const Variant memo(QStringLiteral("first line\r\nsecond line"));
    const Variant bytes(QStringLiteral("\x01\x02"));
    const struct {
        const char* name;
        Variant value;
        TcxBlobEditKind kind;
        TcxBlobPaintStyle style;
        bool editing;
        const char* text;
    } cases[] = {
        {"empty memo, default", null, bekMemo, TcxBlobPaintStyle::bpsDefault, false, "(memo)"},
        {"memo, default", memo, bekMemo, TcxBlobPaintStyle::bpsDefault, false, "(MEMO)"},
        {"empty picture, default", null, bekPict, TcxBlobPaintStyle::bpsDefault, false, "(picture)"},
        {"unassigned picture, default", Variant(), bekPict, TcxBlobPaintStyle::bpsDefault, false, "(picture)"},
        {"picture, default", bytes, bekPict, TcxBlobPaintStyle::bpsDefault, false, "(PICTURE)"},
        {"OLE, default", bytes, bekOle, TcxBlobPaintStyle::bpsDefault, false, ""},
        {"memo as text: first line", memo, bekMemo, TcxBlobPaintStyle::bpsText, false, "first line"},
        {"memo as text, LF only", Variant(QStringLiteral("a\nb")), bekMemo, TcxBlobPaintStyle::bpsText, false, "a"},
        {"memo edited: all of it", memo, bekMemo, TcxBlobPaintStyle::bpsIcon, true, "first line\r\nsecond line"},
        {"memo as icon", memo, bekMemo, TcxBlobPaintStyle::bpsIcon, false, ""},
        {"picture as text", bytes, bekPict, TcxBlobPaintStyle::bpsText, false, ""},
        {"picture edited: still its kind", bytes, bekPict, TcxBlobPaintStyle::bpsDefault, true, "(PICTURE)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BlobDisplayText(c.value, c.kind, c.style, c.editing), QString::fromUtf8(c.text)) << c.name;
    }
}

TEST(BlobEditTextTest, HostsShowTheKindForAValueAndNothingForNull)
{
    const Variant bytes(QStringLiteral("xy"));
    EXPECT_EQ(BlobHostDisplayText(Variant::Null(), bekPict, TcxBlobPaintStyle::bpsIcon), QString());
    EXPECT_EQ(BlobHostDisplayText(Variant(), bekPict, TcxBlobPaintStyle::bpsIcon), QString()) << "an unassigned value";
    EXPECT_EQ(BlobHostDisplayText(bytes, bekPict, TcxBlobPaintStyle::bpsIcon), QStringLiteral("(PICTURE)"));
    EXPECT_EQ(BlobHostDisplayText(bytes, bekOle, TcxBlobPaintStyle::bpsIcon), QStringLiteral("OLE"));
    EXPECT_EQ(BlobHostDisplayText(bytes, bekBlob, TcxBlobPaintStyle::bpsIcon), QStringLiteral("BLOB"));
    EXPECT_EQ(BlobHostDisplayText(Variant(QStringLiteral("one\rtwo")), bekMemo, TcxBlobPaintStyle::bpsText), QStringLiteral("one"));
}

// A host asking the properties for a memo's text gets it in the properties' own paint style.
TEST(BlobEditTextTest, AHostsMemoTextFollowsThePaintStyle)
{
    TcxBlobEditProperties p(nullptr);
    p.SetBlobEditKind(bekMemo);
    const Variant memo(QStringLiteral("one\rtwo"));
    const struct {
        TcxBlobPaintStyle style;
        QString text;
    } cases[] = {{TcxBlobPaintStyle::bpsDefault, LoadLocalizedString(cxSBlobMemo)}, {TcxBlobPaintStyle::bpsText, "one"}};
    for (const auto& c : cases) {
        p.SetBlobPaintStyle(c.style);
        QString text;
        p.DisplayTextOfValue(memo, text, false);
        EXPECT_EQ(text, c.text) << int(c.style);
    }
}

TEST(BlobEditTextTest, IconsPairAnEmptyAndAFilledGlyphPerKind)
{
    const Variant value(QStringLiteral("x"));
    const struct {
        TcxBlobEditKind kind;
        int empty;
    } cases[] = {{bekBlob, 0}, {bekMemo, 2}, {bekPict, 4}, {bekOle, 6}};
    for (const auto& c : cases) {
        EXPECT_EQ(BlobIconIndex(c.kind, Variant::Null()), c.empty) << c.kind;
        EXPECT_EQ(BlobIconIndex(c.kind, Variant()), c.empty) << c.kind << ": never assigned";
        EXPECT_EQ(BlobIconIndex(c.kind, Variant(QString())), c.empty) << c.kind;
        EXPECT_EQ(BlobIconIndex(c.kind, value), c.empty + 1) << c.kind;
    }
    // Each glyph is its own picture.
    for (int i = 0; i < kBlobIconCount; ++i) {
        EXPECT_FALSE(BlobIcon(i).isNull()) << i;
        if (i > 0) {
            EXPECT_NE(BlobIcon(i), BlobIcon(i - 1)) << i;
        }
    }
}

TEST(BlobEditTakeOverTest, ModifiedContentIsTakenByOkOrWithAlwaysSaveDataUnlessCancelled)
{
    const struct {
        bool modified;
        TcxPopupCloseReason reason;
        bool alwaysSave;
        bool taken;
    } cases[] = {
        {true, pcrAccept, false, true},   {true, pcrAccept, true, true},   {true, pcrCancel, true, false},
        {true, pcrCancel, false, false},  {true, pcrUnknown, true, true},  {true, pcrUnknown, false, false},
        {true, pcrTab, true, true},       {true, pcrToggle, false, false}, {false, pcrAccept, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BlobPopupValueTaken(c.modified, c.reason, c.alwaysSave), c.taken)
            << c.modified << " " << c.reason << " " << c.alwaysSave;
    }
}

TEST(BlobEditTakeOverTest, KeysInThePopupCloseItByAlwaysSaveData)
{
    const struct {
        const char* name;
        std::uint16_t key;
        TShiftState shift;
        bool enterCloses;
        bool alwaysSave;
        TcxPopupCloseReason reason;
    } cases[] = {
        {"Escape saves never", VK_ESCAPE, {}, true, true, pcrCancel},
        {"F4 saves", kF4, {}, false, true, pcrAccept},
        {"F4 without AlwaysSaveData", kF4, {}, false, false, pcrCancel},
        {"Alt+F4 is not ours", kF4, ssAlt, false, true, pcrUnknown},
        {"Alt+Up", VK_UP, ssAlt, false, true, pcrAccept},
        {"Alt+Down", VK_DOWN, ssAlt, false, true, pcrAccept},
        {"Up alone moves the caret", VK_UP, {}, false, true, pcrUnknown},
        {"Enter where it closes", VK_RETURN, {}, true, true, pcrAccept},
        {"Enter typed into a memo", VK_RETURN, {}, false, true, pcrUnknown},
        {"a letter", 'A', {}, true, true, pcrUnknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BlobPopupKeyReason(c.key, c.shift, c.enterCloses, c.alwaysSave), c.reason) << c.name;
    }
}

TEST(BlobEditPropertiesTest, KindsGiveTheirButtonAndAutoFollowsTheBoundData)
{
    edittest::EditUnits units;
    TcxBlobEditProperties properties(nullptr);
    EXPECT_EQ(properties.Buttons().ButtonAt(0)->Kind(), bkEllipsis);
    properties.SetBlobEditKind(bekMemo);
    EXPECT_EQ(properties.Buttons().ButtonAt(0)->Kind(), bkDown);
    properties.SetBlobEditKind(bekPict);
    EXPECT_EQ(properties.Buttons().ButtonAt(0)->Kind(), bkDown);
    properties.SetBlobEditKind(bekOle);
    EXPECT_EQ(properties.Buttons().ButtonAt(0)->Kind(), bkEllipsis);
    properties.SetBlobEditKind(bekAuto);
    EXPECT_EQ(properties.EffectiveBlobEditKind(), bekBlob);  // no data at all
    // Every assignment is a change, except equal memo texts shown as text.
    properties.SetBlobEditKind(bekMemo);
    const Variant a(QStringLiteral("same"));
    EXPECT_FALSE(properties.ValuesAreEqual(a, a));
    properties.SetBlobPaintStyle(TcxBlobPaintStyle::bpsText);
    EXPECT_TRUE(properties.ValuesAreEqual(a, a));
    EXPECT_FALSE(properties.ValuesAreEqual(a, Variant(QStringLiteral("Same"))));
    // A picture's bytes are no text to compare, shown as text or not.
    properties.SetBlobEditKind(bekPict);
    EXPECT_FALSE(properties.ValuesAreEqual(a, a));
}

// Editors and host cells showing blobs redraw on the owner's word for each setting.
TEST(BlobEditPropertiesTest, EachChangedSettingTellsTheOwnerOnce)
{
    edittest::EditUnits units;
    using P = TcxBlobEditProperties;
    P p(nullptr);
    edittest::ExpectEachChangedSettingTellsOnce<P>(p, {
        {"BlobEditKind without a new button", [](P& q) { q.SetBlobEditKind(bekOle); }},
        {"BlobEditKind with a new button", [](P& q) { q.SetBlobEditKind(bekMemo); }},
        {"BlobPaintStyle", [](P& q) { q.SetBlobPaintStyle(TcxBlobPaintStyle::bpsText); }},
        {"PictureGraphicClass", [](P& q) { q.SetPictureGraphicClassName(QStringLiteral("TJPEGImage")); }},
        {"PictureTransparency", [](P& q) { q.SetPictureTransparency(TcxImageTransparency::gtOpaque); }},
    });
}

using BlobPropertiesHolder = picturetest::PropertiesHolder<TcxBlobEditProperties>;

// Properties assigned from a repository item bring its picture handlers along.
TEST(BlobEditPropertiesTest, AssignBringsThePictureHandlers)
{
    edittest::EditUnits units;
    TcxBlobEditProperties source(nullptr), target(nullptr);
    int asked = 0, assigned = 0;
    source.OnGetGraphicClass = [&asked](TObject*, bool, TcxGraphicClassRef&) { ++asked; };
    source.OnAssignPicture = [&assigned](TObject*, const TcxPicture&) { ++assigned; };
    target.Assign(&source);
    ASSERT_TRUE(target.OnGetGraphicClass);
    ASSERT_TRUE(target.OnAssignPicture);
    TcxGraphicClassRef graphicClass = nullptr;
    target.OnGetGraphicClass(nullptr, false, graphicClass);
    target.OnAssignPicture(nullptr, TcxPicture());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(assigned, 1);
}

// The properties' class event is told whether the class is asked for a paste or for a load.
TEST(BlobEditPropertiesTest, TheClassEventIsToldWhetherItIsForAPaste)
{
    edittest::EditUnits units;
    TcxBlobEditProperties properties(nullptr);
    properties.SetPictureGraphicClass(nullptr);
    std::vector<bool> asked;
    std::vector<TObject*> senders;
    properties.OnGetGraphicClass = [&](TObject* sender, bool pasting, TcxGraphicClassRef& graphicClass) {
        asked.push_back(pasting);
        senders.push_back(sender);
        if (pasting) graphicClass = GraphicClassOfKind(TcxGraphicKind::Png);
    };
    EXPECT_EQ(properties.GraphicClassFor(false), nullptr);
    EXPECT_EQ(properties.GraphicClassFor(true), GraphicClassOfKind(TcxGraphicKind::Png));
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));
    EXPECT_EQ(senders, (std::vector<TObject*>{&properties, &properties})) << "the properties ask";
}

TEST(BlobEditPropertiesTest, NoPictureClassStreamsAsItsOwnFlag)
{
    for (const char* name : {"", "TJPEGImage"}) {
        BlobPropertiesHolder written, read;
        written.properties.SetPictureGraphicClassName(QString::fromLatin1(name));
        TMemoryStream stream;
        TWriter(stream).WriteComponent(written);
        EXPECT_EQ(stream.Data().contains("IsPictureGraphicClassNameEmpty"), QByteArray(name).isEmpty()) << name;
        stream.SetPosition(0);
        TReader(stream).ReadComponent(read);
        EXPECT_EQ(read.properties.PictureGraphicClassName(), QString::fromLatin1(name)) << name;
    }
    // A name of no known class leaves the class as it was.
    BlobPropertiesHolder holder;
    holder.properties.SetPictureGraphicClassName(QStringLiteral("TJPEGImage"));
    holder.properties.SetPictureGraphicClassName(QStringLiteral("TNoSuchImage"));
    EXPECT_EQ(holder.properties.PictureGraphicClassName(), QStringLiteral("TJPEGImage"));
}

// The size a blob editor of a paint style and kind asks for a value, stand-alone.
TSize BlobEditSize(TcxBlobPaintStyle style, TcxBlobEditKind kind, const Variant& value)
{
    TcxBlobEditProperties properties(nullptr);
    properties.SetBlobPaintStyle(style);
    properties.SetBlobEditKind(kind);
    TcxEditStyle editStyle(nullptr, true);
    TcxScreenCanvas canvas;
    return properties.EditSizeFor(canvas, &editStyle, false, {}, value);
}

TEST(BlobEditSizeTest, AnIconWidensTheEditorAndTheValuesBytesNeverDo)
{
    edittest::EditUnits units;
    const Variant longBytes(QString(400, QChar(u'W')));
    const int plain = BlobEditSize(TcxBlobPaintStyle::bpsText, bekPict, Variant::Null()).cx;
    const struct {
        const char* name;
        TcxBlobPaintStyle style;
        TcxBlobEditKind kind;
        Variant value;
        int extra;
    } cases[] = {
        {"icon of an empty memo", TcxBlobPaintStyle::bpsIcon, bekMemo, Variant::Null(), 16},
        {"icon of a picture", TcxBlobPaintStyle::bpsIcon, bekPict, longBytes, 16},
        {"picture shown as text", TcxBlobPaintStyle::bpsText, bekPict, longBytes, 0},
        {"raw bytes shown by default", TcxBlobPaintStyle::bpsDefault, bekBlob, longBytes, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BlobEditSize(c.style, c.kind, c.value).cx - plain, c.extra) << c.name;
    }
    // A memo shown as text is as wide as its first line.
    const int oneLine = BlobEditSize(TcxBlobPaintStyle::bpsText, bekMemo, Variant(QStringLiteral("WWWW"))).cx;
    EXPECT_EQ(BlobEditSize(TcxBlobPaintStyle::bpsText, bekMemo, Variant(QStringLiteral("WWWW\r\nWWWWWWWWWWWW"))).cx, oneLine);
    EXPECT_GT(oneLine, plain);
}

TEST(BlobEditTextFlagsTest, OneCentredLineCutWithAnEllipsisUnlessInACellNotUnderTheMouse)
{
    edittest::EditUnits units;
    TcxBlobEditProperties properties(nullptr);
    properties.SetBlobEditKind(bekMemo);
    properties.SetBlobPaintStyle(TcxBlobPaintStyle::bpsText);
    TcxEditStyle editStyle(nullptr, true);
    TcxScreenCanvas canvas;
    const TRect bounds{0, 0, 80, 21};
    const struct {
        const char* name;
        bool inPlace;
        TPoint mouse;
        bool ellipsis;
    } cases[] = {
        {"stand-alone", false, {-1, -1}, true},
        {"in a cell", true, {-1, -1}, false},
        {"in a cell under the mouse", true, {10, 10}, true},
    };
    for (const auto& c : cases) {
        const auto viewData = properties.CreateViewData(&editStyle, c.inPlace);
        TcxBlobEditViewInfo viewInfo;
        viewData->Calculate(canvas, bounds, c.mouse, 0, {}, viewInfo, false);
        EXPECT_EQ(viewInfo.TextFlags, cxtfSingleLine | cxtfAlignVCenter | (c.ellipsis ? cxtfEndEllipsis : 0u)) << c.name;
    }
}

QByteArray BlobEditPng(QColor color, int width = 30, int height = 20)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

// The opaque pixels of icon `index` that are not found where `at` puts it in `painted`.
int IconPixelsMissing(const QImage& painted, const TRect& at, int index)
{
    const QImage& icon = BlobIcon(index);
    int missing = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            if (qAlpha(icon.pixel(x, y)) == 255)
                missing += painted.pixel(at.Left + x, at.Top + y) != (icon.pixel(x, y) | 0xFF000000u);
    return missing;
}

// The lengths of the text lines on the memo glyph that `at` puts in `painted`, top to bottom: the
// runs of ink on the sheet below its folded corner, inside its edges.
std::vector<int> MemoGlyphLines(const QImage& painted, const TRect& at)
{
    const QRgb paper = painted.pixel(at.Left + 3, at.Top + 5);
    std::vector<int> lines;
    for (int y = 5; y < 14; ++y) {
        int ink = 0;
        for (int x = 3; x < 13; ++x) ink += painted.pixel(at.Left + x, at.Top + y) != paper;
        if (ink > 0) lines.push_back(ink);
    }
    return lines;
}

// The memo glyph reads as a written page: four lines of text, the last one ending short.
void ExpectAWrittenPage(const QImage& painted, const TRect& at)
{
    const std::vector<int> lines = MemoGlyphLines(painted, at);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], lines[0]);
    EXPECT_EQ(lines[2], lines[0]);
    EXPECT_LT(lines[3], lines[0]) << "the last line ends short";
}

// A host painting a blob cell from its value: the icon of an empty or a filled value of each kind
// (the raw bytes' empty icon is the first of all; the automatic kind without bound data stands for
// raw bytes), centred in the cell's client area, and the kind's text as the cell's display text.
TEST(BlobEditCellTest, AHostsCellShowsTheIconOfItsValueAndTheKindsText)
{
    edittest::EditUnits units;
    TcxBlobEditProperties properties(nullptr);
    TcxEditStyle editStyle(nullptr, true);
    const Variant bytes(QStringLiteral("xy"));
    const struct {
        TcxBlobEditKind kind, shown;
        QString filledText;
    } cases[] = {{bekBlob, bekBlob, QStringLiteral("BLOB")},
                 {bekAuto, bekBlob, QStringLiteral("BLOB")},
                 {bekMemo, bekMemo, QString()},
                 {bekPict, bekPict, LoadLocalizedString(cxSBlobPicture)},
                 {bekOle, bekOle, QStringLiteral("OLE")}};
    for (const auto& c : cases)
        for (const Variant& value : {Variant::Null(), bytes}) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << (value.IsNull() ? ", empty" : ", filled"));
            properties.SetBlobEditKind(c.kind);
            QImage image(40, 24, QImage::Format_RGB32);
            image.fill(Qt::white);
            TCanvas canvas(&image);
            TcxCanvas cx(&canvas);
            const auto viewData = properties.CreateViewData(&editStyle, true);
            TcxBlobEditViewInfo viewInfo;
            viewData->PrepareViewInfoValue(value, viewInfo);
            viewData->Calculate(cx, {0, 0, 40, 24}, {-1, -1}, 0, {}, viewInfo, false);
            viewInfo.PaintTo(cx);
            const int index = BlobIconIndex(c.shown, value);
            EXPECT_EQ(viewInfo.IconIndex, index);
            const TRect r = viewInfo.IconRect;
            const TRect client = viewInfo.ClientRect;
            EXPECT_NEAR(r.Left + r.Right, client.Left + client.Right, 1) << "centred beside the button";
            EXPECT_NEAR(r.Top + r.Bottom, client.Top + client.Bottom, 1);
            // The icon's opaque pixels show where it was put.
            EXPECT_EQ(IconPixelsMissing(image, r, index), 0);
            QString text;
            properties.DisplayTextOfValue(value, text, false);
            EXPECT_EQ(text, value.IsNull() ? QString() : c.filledText);
        }
    properties.SetBlobEditKind(bekPict);
    // A cell lower than the icon shows it cut at the cell: nothing is painted below the cell.
    const auto low = hostcelltest::CalculateCell(properties, editStyle, bytes, {0, 0, 40, 8});
    ASSERT_GT(BlobIcon(BlobIconIndex(bekPict, bytes)).height(), 8);
    const QImage painted = hostcelltest::PaintCell(*low, 40, 24);
    int below = 0;
    for (int y = 9; y < 24; ++y)
        for (int x = 0; x < 40; ++x) below += painted.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(below, 0);
}

// A host painting a memo cell as an icon shows a written page, empty (greyed) or filled alike.
TEST(BlobEditCellTest, AHostsMemoIconCellShowsAWrittenPage)
{
    edittest::EditUnits units;
    TcxBlobEditProperties properties(nullptr);
    properties.SetBlobEditKind(bekMemo);
    properties.SetBlobPaintStyle(TcxBlobPaintStyle::bpsIcon);
    TcxEditStyle editStyle(nullptr, true);
    for (const Variant& value : {Variant::Null(), Variant(QStringLiteral("Tank 3 refilled"))}) {
        SCOPED_TRACE(BlobEditValueText(value).toStdString());
        const auto cell = hostcelltest::CalculateCell(properties, editStyle, value, {0, 0, 40, 24});
        const QImage painted = hostcelltest::PaintCell(*cell, 41, 25);
        ExpectAWrittenPage(painted, static_cast<const TcxBlobEditViewInfo&>(*cell).IconRect);
    }
}

// A host moving a blob cell to another place paints it as the cell calculated in that place: the
// icon or the text goes along.
TEST(BlobEditCellTest, AMovedCellPaintsAsOneCalculatedInItsPlace)
{
    edittest::EditUnits units;
    TcxBlobEditProperties properties(nullptr);
    properties.SetBlobEditKind(bekMemo);
    TcxEditStyle editStyle(nullptr, true);
    const Variant memo(QStringLiteral("Tank 3 refilled"));
    for (const TcxBlobPaintStyle paintStyle : {TcxBlobPaintStyle::bpsIcon, TcxBlobPaintStyle::bpsText}) {
        properties.SetBlobPaintStyle(paintStyle);
        hostcelltest::ExpectAMovedCellPaintsAsOneCalculatedThere(properties, editStyle, memo, {0, 0, 60, 24}, 30, 10);
    }
}

// A blob cell compared with its own copy shows nothing to repaint, as an icon or as text.
TEST(BlobEditCellTest, ACopyOfACellShowsNoChange)
{
    edittest::EditUnits units;
    TcxBlobEditProperties properties(nullptr);
    properties.SetBlobEditKind(bekMemo);
    TcxEditStyle editStyle(nullptr, true);
    for (const TcxBlobPaintStyle paintStyle : {TcxBlobPaintStyle::bpsIcon, TcxBlobPaintStyle::bpsText}) {
        properties.SetBlobPaintStyle(paintStyle);
        hostcelltest::ExpectACopyOfTheCellShowsNoChange(properties, editStyle, Variant(QStringLiteral("Tank 3 refilled")),
                                                        {0, 0, 60, 24});
    }
}

// A cell of the automatic kind shows the icon of the kind its bound data holds. Closed data holds
// no kind yet: the cell shows a plain blob, and a host asking for the kind hears it is still
// automatic (to be read when the data opens), not that the field is raw bytes. The text a host
// asks for (a grid cell's, a filter's) follows the same kind: the memo's line, the picture's
// caption, and the plain blob's while the data is closed.
TEST(BlobEditCellTest, AnAutomaticKindsCellShowsTheIconOfItsDatasKind)
{
    edittest::EditUnits units;
    class BlobData : public TcxCustomEditDefaultValuesProvider {
    public:
        TcxBlobKind Kind = bkBlob;
        bool Active = true;
        TcxBlobKind DefaultBlobKind() const override { return Kind; }
        bool HasActiveData() const override { return Active; }
    } data;
    TcxBlobEditProperties properties(nullptr);
    properties.SetBlobEditKind(bekAuto);
    properties.AttachDefaultValuesProvider(&data);
    TcxEditStyle editStyle(nullptr, true);
    const Variant bytes(QStringLiteral("xy"));
    const TcxBlobPaintStyle iconStyle = properties.BlobPaintStyle();
    // The host's text, asked with the memo shown as text so a memo's line can differ from a caption.
    const auto hostText = [&properties, iconStyle](const Variant& value) {
        properties.SetBlobPaintStyle(TcxBlobPaintStyle::bpsText);
        QString text;
        properties.DisplayTextOfValue(value, text, false);
        properties.SetBlobPaintStyle(iconStyle);
        return text.toStdString();
    };
    const struct {
        TcxBlobKind data;
        TcxBlobEditKind shown;
        QString hostText;
    } cases[] = {{bkGraphic, bekPict, LoadLocalizedString(cxSBlobPicture)},
                 {bkMemo, bekMemo, QStringLiteral("xy")},
                 {bkOle, bekOle, QStringLiteral("OLE")},
                 {bkBlob, bekBlob, QStringLiteral("BLOB")}};
    for (const auto& c : cases) {
        data.Kind = c.data;
        data.Active = true;
        const auto cell = hostcelltest::CalculateCell(properties, editStyle, bytes, {0, 0, 40, 24});
        EXPECT_EQ(static_cast<const TcxBlobEditViewInfo&>(*cell).IconIndex, BlobIconIndex(c.shown, bytes))
            << int(c.data);
        EXPECT_EQ(properties.EffectiveBlobEditKind(), c.shown) << int(c.data);
        EXPECT_EQ(hostText(bytes), c.hostText.toStdString()) << int(c.data);
        EXPECT_EQ(hostText(Variant::Null()), "") << int(c.data) << " empty";
        data.Active = false;
        const auto closed = hostcelltest::CalculateCell(properties, editStyle, bytes, {0, 0, 40, 24});
        EXPECT_EQ(static_cast<const TcxBlobEditViewInfo&>(*closed).IconIndex, BlobIconIndex(bekBlob, bytes))
            << int(c.data) << " closed";
        EXPECT_EQ(properties.EffectiveBlobEditKind(), bekAuto) << int(c.data) << " closed";
        EXPECT_EQ(hostText(bytes), "BLOB") << int(c.data) << " closed";
    }
    properties.AttachDefaultValuesProvider(nullptr);
}

// An editor repainting what changed since its last calculation repaints a blob whose shown text
// or icon changed, and nothing when it did not.
TEST(BlobEditCellTest, AChangedTextIsRepainted)
{
    edittest::EditUnits units;
    TcxBlobEditProperties properties(nullptr);
    properties.SetBlobEditKind(bekMemo);
    TcxEditStyle editStyle(nullptr, true);
    TForm window;
    const TRect cell{0, 0, 60, 24};
    const Variant tank3(QStringLiteral("Tank 3")), tank4(QStringLiteral("Tank 4"));
    const struct {
        TcxBlobPaintStyle paintStyle;
        Variant before, after;
        bool changed;
    } cases[] = {
        {TcxBlobPaintStyle::bpsText, tank3, tank3, false},
        {TcxBlobPaintStyle::bpsText, tank3, tank4, true},
        {TcxBlobPaintStyle::bpsIcon, tank3, tank4, false},          // the same icon of a memo with text
        {TcxBlobPaintStyle::bpsIcon, Variant::Null(), tank4, true},  // the empty memo's icon gives way
    };
    for (const auto& c : cases) {
        properties.SetBlobPaintStyle(c.paintStyle);
        const auto before = hostcelltest::CalculateCell(properties, editStyle, c.before, cell);
        const auto after = hostcelltest::CalculateCell(properties, editStyle, c.after, cell);
        EXPECT_EQ(after->RepaintChangesInRect(&window, after->ClientRect, before.get()), c.changed)
            << int(c.paintStyle) << " " << c.after.ToString().toStdString();
        EXPECT_FALSE(after->RepaintChangesInRect(nullptr, after->ClientRect, before.get())) << "no window";
    }
    properties.SetBlobPaintStyle(TcxBlobPaintStyle::bpsText);
    const auto before = hostcelltest::CalculateCell(properties, editStyle, tank3, cell);
    // A cell its host shows elsewhere (its origin) is invalidated where it shows.
    const auto moved = hostcelltest::CalculateCell(properties, editStyle, Variant(QStringLiteral("Tank 4")), cell);
    moved->Origin = {70, 30};
    TCustomControl host(nullptr);
    host.SetBounds(0, 0, 200, 80);
    host.Update();
    ASSERT_TRUE(moved->RepaintChangesInRect(&host, moved->ClientRect, before.get()));
    const TRect shown = OffsetRect(moved->ClientRect, 70, 30);
    EXPECT_TRUE(edittest::PaintPendingOver(host, shown));
}

// A host's focused blob cell draws no focus rectangle of its own: the host shows the focus.
TEST(BlobEditCellTest, AFocusedCellDrawsNoFocusRectangle)
{
    edittest::EditUnits units;
    TcxBlobEditProperties properties(nullptr);
    properties.SetBlobEditKind(bekMemo);
    TcxEditStyle editStyle(nullptr, true);
    const Variant memo(QStringLiteral("Tank 3 refilled"));
    const TRect cell{0, 0, 60, 24};
    auto plain = hostcelltest::CalculateCell(properties, editStyle, memo, cell);
    auto focused = hostcelltest::CalculateCell(properties, editStyle, memo, cell,
                                               [](TcxCustomEditViewData& viewData) { viewData.Focused = true; });
    EXPECT_EQ(hostcelltest::PaintCell(*focused, 61, 25), hostcelltest::PaintCell(*plain, 61, 25));
}

// A host painting a memo cell without a live editor shows what the paint style asks for: the
// kind's caption, or the memo's first line. The whole memo is for the editor being edited only.
TEST(BlobEditCellTest, AHostsMemoCellShowsTheCaptionOrTheFirstLineNotTheWholeMemo)
{
    edittest::EditUnits units;
    TcxBlobEditProperties properties(nullptr);
    properties.SetBlobEditKind(bekMemo);
    TcxEditStyle editStyle(nullptr, true);
    const TRect cell{0, 0, 140, 24};
    const Variant memo(QStringLiteral("Tank 3 refilled\r\nby the night shift"));
    const struct {
        TcxBlobPaintStyle paintStyle;
        QString shown;
        Variant paintsAs;  // another value whose cell must look the same
    } cases[] = {
        {TcxBlobPaintStyle::bpsDefault, LoadLocalizedString(cxSBlobMemo), Variant(QStringLiteral("Pump 2 closed"))},
        {TcxBlobPaintStyle::bpsText, QStringLiteral("Tank 3 refilled"), Variant(QStringLiteral("Tank 3 refilled"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.paintStyle));
        properties.SetBlobPaintStyle(c.paintStyle);
        const auto shown = hostcelltest::CalculateCell(properties, editStyle, memo, cell);
        EXPECT_EQ(static_cast<const TcxBlobEditViewInfo&>(*shown).Text.toStdString(), c.shown.toStdString());
        const auto same = hostcelltest::CalculateCell(properties, editStyle, c.paintsAs, cell);
        const auto empty = hostcelltest::CalculateCell(properties, editStyle, Variant::Null(), cell);
        const QImage painted = hostcelltest::PaintCell(*shown, 141, 25);
        EXPECT_TRUE(painted == hostcelltest::PaintCell(*same, 141, 25)) << "painted as the other value's cell";
        EXPECT_FALSE(painted == hostcelltest::PaintCell(*empty, 141, 25)) << "the text is painted";
    }
}

// A repository item whose blob settings several editors share.
class BlobItem : public TcxEditRepositoryItem {
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxBlobEditProperties::StaticClass(); }
};

class BlobEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>();
        form->SetBounds(100, 100, 420, 400);
        edit = CreateHeld<TcxBlobEdit>(form.get());
        edit->SetBounds(10, 10, 120, 21);
        edit->Properties().SetBlobEditKind(bekMemo);
        edit->Properties().OnEditValueChanged = [this](TObject*) { ++valueChanges; };
        edit->OnLoadError = [this](TObject*, const QString& message) { loadErrors << message; };
        next = new QLineEdit(form.get());
        next->setGeometry(10, 360, 150, 21);
        dropdowntest::ShowWithDropDownFocused(*form, *edit);
    }
    void TearDown() override { form.reset(); }

    void Open() { dropdowntest::OpenDropDownByF4(*edit); }
    void WaitClosed() { ASSERT_TRUE(testsupport::WaitUntil([this] { return !edit->IsPopupOpen(); })); }
    QPlainTextEdit* MemoArea() const { return edit->PopupMemo()->InnerMemo()->PlainTextEdit(); }
    void Type(const char* text)
    {
        QTest::keyClick(MemoArea(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(MemoArea(), text);
    }
    void Click(TcxButton* button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4));
    }

    edittest::EditUnits units;
    std::unique_ptr<TForm> form;
    TcxBlobEdit* edit = nullptr;
    QLineEdit* next = nullptr;
    int valueChanges = 0;
    QStringList loadErrors;
};

TEST_F(BlobEditTest, OkTakesTheEditedMemoAndCancelDropsIt)
{
    const Variant before(QStringLiteral("one"));
    for (const bool ok : {true, false}) {
        edit->SetEditValue(before);
        valueChanges = 0;
        Open();
        ASSERT_NE(edit->PopupMemo(), nullptr);
        ASSERT_EQ(edit->PopupMemo()->parentWidget(), edit->PopupWindow());
        EXPECT_EQ(MemoArea()->toPlainText(), QStringLiteral("one"));
        ASSERT_NE(edit->OkButton(), nullptr);
        EXPECT_FALSE(edit->OkButton()->Enabled());  // nothing changed yet
        EXPECT_FALSE(edit->OkButton()->Default());
        Type("\r\rtwo");  // with a blank line between, which the value keeps
        EXPECT_TRUE(edit->OkButton()->Enabled());
        EXPECT_TRUE(edit->OkButton()->Default()) << "a change makes OK the popup's default button";
        // While the popup is open the editor's value in effect is the memo's.
        EXPECT_EQ(BlobEditValueText(edit->EffectiveEditValue()), QStringLiteral("one\r\n\r\ntwo")) << ok;
        Click(ok ? edit->OkButton() : edit->CancelButton());
        WaitClosed();
        if (ok) {
            EXPECT_EQ(BlobEditValueText(edit->EditValue()), QStringLiteral("one\r\n\r\ntwo"));
            EXPECT_EQ(valueChanges, 1);
            EXPECT_TRUE(edit->ModifiedAfterEnter());
        } else {
            EXPECT_EQ(BlobEditValueText(edit->EditValue()), QStringLiteral("one"));
            EXPECT_EQ(valueChanges, 0);
        }
    }
}

// The memo types in the editor's letter case and stops at its MemoMaxLength.
TEST_F(BlobEditTest, TheMemoTakesTheEditorsLetterCaseAndLength)
{
    const struct {
        TEditCharCase charCase;
        int maxLength;
        const char* typed;
        const char* text;
    } cases[] = {
        {TEditCharCase::ecUpperCase, 0, "pump 3", "PUMP 3"},
        {TEditCharCase::ecLowerCase, 0, "Pump 3", "pump 3"},
        {TEditCharCase::ecNormal, 4, "Pumps", "Pump"},
    };
    for (const auto& c : cases) {
        edit->Properties().SetMemoCharCase(c.charCase);
        edit->Properties().SetMemoMaxLength(c.maxLength);
        edit->SetEditValue(Variant::Null());
        Open();
        Type(c.typed);
        EXPECT_EQ(MemoArea()->toPlainText(), QString::fromLatin1(c.text)) << c.typed;
        Click(edit->OkButton());
        WaitClosed();
        EXPECT_EQ(BlobEditValueText(edit->EditValue()), QString::fromLatin1(c.text)) << c.typed;
        EXPECT_EQ(edit->Properties().MemoCharCase(), c.charCase) << c.typed;
    }
}

// The memo takes the editor's memo settings: its scroll bars, whether Tab is typed into it, and
// whether it wraps its lines; set on the editor, or copied into its properties from another
// editor's (Enter wanted where Tab is not, and the other way round).
TEST_F(BlobEditTest, TheMemoTakesTheEditorsScrollBarsTabsAndWrapping)
{
    for (const bool assigned : {false, true})
        for (const bool on : {true, false}) {
            TcxBlobEditProperties source(nullptr);
            TcxBlobEditProperties& given = assigned ? source : edit->Properties();
            given.SetBlobEditKind(bekMemo);
            given.SetMemoScrollBars(on ? ssVertical : ssNone);
            given.SetMemoWantReturns(!on);
            given.SetMemoWantTabs(on);
            given.SetMemoWordWrap(on);
            given.SetMemoOEMConvert(on);
            if (assigned) edit->Properties().Assign(&source);
            SCOPED_TRACE(assigned ? "assigned" : "set");
            edit->SetEditValue(Variant::Null());
            Open();
            const TcxMemoProperties& memo = edit->PopupMemo()->Properties();
            EXPECT_EQ(memo.OEMConvert(), on) << on;
            EXPECT_EQ(memo.ScrollBars(), on ? ssVertical : ssNone) << on;
            EXPECT_EQ(memo.WordWrap(), on) << on;
            EXPECT_EQ(MemoArea()->lineWrapMode(), on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap) << on;
            EXPECT_EQ(memo.WantTabs(), on) << on;
            EXPECT_EQ(edit->PopupMemo()->EditStyle().BorderStyle(), cbsNone) << "the popup frames the memo";
            QTest::keyClick(MemoArea(), Qt::Key_Tab);
            EXPECT_EQ(MemoArea()->toPlainText(), on ? QStringLiteral("\t") : QString()) << on;
            edit->ClosePopup(pcrCancel);
            WaitClosed();
        }
}

// The editor shows its focus rectangle while focused, and not while its popup is open.
TEST_F(BlobEditTest, TheFocusRectangleGoesWhileThePopupIsOpen)
{
    const auto left = [this] {
        edit->Repaint();
        return edit->grab().toImage().copy(0, 0, 40, edit->Height());
    };
    next->setFocus();
    QApplication::processEvents();
    const QImage unfocused = left();
    edit->SetFocus();
    QApplication::processEvents();
    ASSERT_NE(left(), unfocused) << "the focused editor shows its focus rectangle";
    {
        // The rectangle lies a pixel inside the client area (the border shows the focus too).
        const QImage before = unfocused, after = left();
        const TRect client = edit->EditViewInfo().ClientRect;
        int minX = before.width(), minY = before.height();
        for (int y = client.Top; y < std::min(client.Bottom, before.height()); ++y)
            for (int x = client.Left; x < std::min(client.Right, before.width()); ++x)
                if (before.pixel(x, y) != after.pixel(x, y)) {
                    minX = std::min(minX, x);
                    minY = std::min(minY, y);
                }
        EXPECT_EQ(minX, client.Left + 1);
        EXPECT_EQ(minY, client.Top + 1);
    }
    // Opening and closing the popup paint the rectangle away and back by themselves.
    struct PaintedRegion : QObject {
        QRegion region;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } painted;
    edit->installEventFilter(&painted);
    const TRect client = edit->EditViewInfo().ClientRect;
    const QRect focusRect(client.Left + 1, client.Top + 1, client.Width() - 2, client.Height() - 2);
    // The popup shows before the window system activates it and its memo takes the focus: the
    // face painted meanwhile has no rectangle (its border still shows the focus).
    QTest::keyClick(dropdowntest::DropDownLine(*edit), Qt::Key_F4);
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(edit->IsPopupOpen());
    ASSERT_TRUE(edit->IsFocused());
    const auto inside = [&client](const QImage& face) {
        return face.copy(client.Left, client.Top, client.Width(), client.Height());
    };
    EXPECT_EQ(inside(left()), inside(unfocused)) << "opening";
    QApplication::processEvents();
    EXPECT_TRUE(painted.region.contains(focusRect)) << "opened";
    EXPECT_EQ(left(), unfocused);
    edit->removeEventFilter(&painted);
    // Esc closes the popup through the close it posts to it; the editor then asks for its whole
    // client area, not just the frame and button, so that the rectangle comes back.
    ASSERT_TRUE(edit->InvalidRegion().isEmpty());
    QTest::keyClick(MemoArea(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(edit->PopupWindow());
    ASSERT_FALSE(edit->IsPopupOpen());
    EXPECT_TRUE(edittest::PaintPendingOver(*edit, client)) << "closed";
    QApplication::processEvents();
    EXPECT_NE(left(), unfocused);
}

// The editor paints the icon of its value's kind, empty or filled, as its setters change them.
TEST_F(BlobEditTest, TheEditorPaintsTheIconOfItsValue)
{
    next->setFocus();  // the focus rectangle would cross the icon
    QApplication::processEvents();
    edit->Properties().SetBlobPaintStyle(TcxBlobPaintStyle::bpsIcon);
    const Variant bytes(QStringLiteral("xy"));
    for (const TcxBlobEditKind kind : {bekBlob, bekPict})
        for (const Variant& value : {Variant(QStringLiteral("x")), Variant::Null(), bytes, Variant()}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", value " << BlobEditValueText(value).toStdString());
            edit->Properties().SetBlobEditKind(kind);
            edit->SetEditValue(value);
            edit->Repaint();
            const QImage face = edit->grab().toImage();
            const auto& viewInfo = static_cast<const TcxBlobEditViewInfo&>(edit->EditViewInfo());
            const int index = BlobIconIndex(kind, value);
            ASSERT_EQ(viewInfo.IconIndex, index);
            EXPECT_EQ(IconPixelsMissing(face, viewInfo.IconRect, index), 0);
        }
}

// A memo editor shown as an icon paints a written page, whether its memo is empty or written.
TEST_F(BlobEditTest, AMemoEditorsIconIsAWrittenPage)
{
    next->setFocus();  // the focus rectangle would cross the icon
    QApplication::processEvents();
    edit->Properties().SetBlobPaintStyle(TcxBlobPaintStyle::bpsIcon);
    for (const Variant& value : {Variant::Null(), Variant(QStringLiteral("Tank 3 refilled"))}) {
        SCOPED_TRACE(BlobEditValueText(value).toStdString());
        edit->SetEditValue(value);
        edit->Repaint();
        ExpectAWrittenPage(edit->grab().toImage(), static_cast<const TcxBlobEditViewInfo&>(edit->EditViewInfo()).IconRect);
    }
}

// The editor is a stop of the form's tab order: Tab from the control before it and Shift+Tab from
// the one after it land on it.
TEST_F(BlobEditTest, TabAndShiftTabLandOnTheEditor)
{
    auto* before = new QLineEdit(form.get());
    before->setGeometry(10, 330, 150, 21);
    before->show();
    QWidget::setTabOrder(before, edit);
    QWidget::setTabOrder(edit, next);
    before->setFocus();
    QApplication::processEvents();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(edit->Focused()) << "Tab";
    next->setFocus();
    QApplication::processEvents();
    QTest::keyClick(next, Qt::Key_Backtab);
    EXPECT_TRUE(edit->Focused()) << "Shift+Tab";
    EXPECT_FALSE(edit->IsPopupOpen());
}

// In the default paint style a focused memo editor shows its text, an unfocused one the kind's name.
TEST_F(BlobEditTest, AFocusedMemoShowsItsTextAndAnUnfocusedOneItsKind)
{
    edit->Properties().SetBlobPaintStyle(TcxBlobPaintStyle::bpsDefault);
    edit->SetEditValue(Variant(QStringLiteral("Tank 3")));
    const auto shown = [this] { return static_cast<TcxBlobEditViewInfo&>(edit->EditViewInfo()).BlobText; };
    edit->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(shown(), QStringLiteral("Tank 3"));
    next->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(shown(), LoadLocalizedString(cxSBlobMemo));
}

// The memo opens on the value's text; a value that is no text opens it empty and stays as it was.
TEST_F(BlobEditTest, TheMemoOpensOnlyOnATextValue)
{
    for (const Variant& value : {Variant(QStringLiteral("Tank 3")), Variant(5)}) {
        edit->SetEditValue(value);
        Open();
        EXPECT_EQ(MemoArea()->toPlainText(), VarIsStr(value) ? value.ToString() : QString());
        edit->ClosePopup(pcrCancel);
        WaitClosed();
        EXPECT_EQ(edit->EditValue(), value);
    }
}

// A memo emptied in the popup is no value: none while the popup is open, and none after OK.
TEST_F(BlobEditTest, AnEmptiedMemoIsNoValue)
{
    edit->SetEditValue(Variant(QStringLiteral("one\r\ntwo")));
    Open();
    QTest::keyClick(MemoArea(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(MemoArea(), Qt::Key_Delete);
    ASSERT_TRUE(MemoArea()->toPlainText().isEmpty());
    EXPECT_EQ(BlobEditValueText(edit->EffectiveEditValue()), QStringLiteral("<null>"));
    Click(edit->OkButton());
    WaitClosed();
    EXPECT_EQ(BlobEditValueText(edit->EditValue()), QStringLiteral("<null>"));
}

// OK and Cancel sit side by side in the popup's bottom panel, Cancel on the right; both are as
// wide as the longer caption and two digits, and as high as the panel's line.
TEST_F(BlobEditTest, OkAndCancelSitSideBySideAsWideAsTheLongerCaptionAndTwoDigits)
{
    edit->SetEditValue(Variant(QStringLiteral("text")));
    Open();
    TcxButton* ok = edit->OkButton();
    TcxButton* cancel = edit->CancelButton();
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    const QFontMetrics metrics(cancel->font());
    int width = 0;
    for (const TcxButton* button : {ok, cancel})
        width = std::max(width, metrics.horizontalAdvance(RemovePrefixChars(button->Caption()) + QStringLiteral("00")));
    const int height = MulDiv(metrics.height(), 20, 13);
    for (const TcxButton* button : {ok, cancel}) {
        EXPECT_EQ(button->Width(), width) << button->Caption().toStdString();
        EXPECT_EQ(button->Height(), height) << button->Caption().toStdString();
    }
    EXPECT_EQ(ok->Top(), cancel->Top());
    EXPECT_EQ(cancel->Left() - ok->Left() - ok->Width(), height / 3) << "OK on the left, Cancel on the right";
    EXPECT_GT(ok->Top(), MemoArea()->mapTo(edit->PopupWindow(), QPoint(0, 0)).y()) << "below the memo";
}

TEST_F(BlobEditTest, EscapeNeverSavesAndF4SavesOnlyWithAlwaysSaveData)
{
    const struct {
        Qt::Key key;
        bool alwaysSave;
        bool saved;
    } cases[] = {{Qt::Key_Escape, true, false}, {Qt::Key_F4, true, true}, {Qt::Key_F4, false, false}};
    for (const auto& c : cases) {
        edit->Properties().SetAlwaysSaveData(c.alwaysSave);
        edit->SetEditValue(Variant(QStringLiteral("x")));
        Open();
        Type("y");
        QTest::keyClick(MemoArea(), c.key);
        WaitClosed();
        EXPECT_EQ(BlobEditValueText(edit->EditValue()), QString::fromLatin1(c.saved ? "xy" : "x")) << c.key << c.alwaysSave;
    }
}

// A click on the focused editor's text, not only on its button, opens the memo.
TEST_F(BlobEditTest, AClickOnTheEditorsTextOpensTheMemo)
{
    edit->SetEditValue(Variant(QStringLiteral("one")));
    ASSERT_FALSE(edit->IsPopupOpen());
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(6, edit->Height() / 2));
    EXPECT_TRUE(testsupport::WaitUntil([this] { return edit->IsPopupOpen(); }));
    if (edit->IsPopupOpen()) {
        QTest::keyClick(MemoArea(), Qt::Key_Escape);
        WaitClosed();
    }
}

TEST_F(BlobEditTest, EnterIsTypedIntoTheMemoAndCtrlEnterClosesIt)
{
    edit->SetEditValue(Variant::Null());
    Open();
    QTest::keyClicks(MemoArea(), "a");
    QTest::keyClick(MemoArea(), Qt::Key_Return);
    QTest::keyClicks(MemoArea(), "b");
    ASSERT_TRUE(edit->IsPopupOpen());
    QTest::keyClick(MemoArea(), Qt::Key_Return, Qt::ControlModifier);
    WaitClosed();
    EXPECT_EQ(BlobEditValueText(edit->EditValue()), QStringLiteral("a\r\nb"));
    // A memo that wants no returns closes on Enter alone and takes the text.
    edit->Properties().SetMemoWantReturns(false);
    Open();
    QTest::keyClicks(MemoArea(), "c");
    QTest::keyClick(MemoArea(), Qt::Key_Return);
    WaitClosed();
    EXPECT_EQ(BlobEditValueText(edit->EditValue()), QStringLiteral("a\r\nbc"));
}

// A key that closes the memo or the picture popup is used up there: the popup's editor, the blob
// editor and their hosts' handlers hear no character of it afterwards.
TEST_F(BlobEditTest, AKeyThatClosesThePopupIsUsedUpByIt)
{
    const struct {
        const char* name;
        TcxBlobEditKind kind;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool wantReturns = true;
    } cases[] = {
        {"memo, Ctrl+Enter", bekMemo, Qt::Key_Return, Qt::ControlModifier},
        {"memo without returns, Enter", bekMemo, Qt::Key_Return, {}, false},
        {"memo, F4", bekMemo, Qt::Key_F4, {}},
        {"picture, Enter", bekPict, Qt::Key_Return, {}},
        {"picture, Ctrl+Enter", bekPict, Qt::Key_Return, Qt::ControlModifier},
        {"picture, F4", bekPict, Qt::Key_F4, {}},
    };
    edit->Properties().SetPictureGraphicClassName(QStringLiteral("TdxPNGImage"));
    QStringList heard;
    edit->OnKeyPress = [&](TObject*, QChar& ch) { heard << QStringLiteral("editor: %1").arg(ch.unicode()); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        edit->Properties().SetBlobEditKind(c.kind);
        edit->Properties().SetMemoWantReturns(c.wantReturns);
        edit->SetEditValue(c.kind == bekPict ? PictureBytesToValue(BlobEditPng(QColor(200, 30, 40), 20, 10))
                                             : Variant(QStringLiteral("x")));
        Open();
        ASSERT_TRUE(edit->IsPopupOpen());
        TcxCustomEdit* storage = c.kind == bekPict ? static_cast<TcxCustomEdit*>(edit->PopupImage()) : edit->PopupMemo();
        ASSERT_NE(storage, nullptr);
        storage->OnKeyPress = [&](TObject*, QChar& ch) { heard << QStringLiteral("popup: %1").arg(ch.unicode()); };
        QWidget* keys = c.kind == bekPict ? static_cast<QWidget*>(storage) : MemoArea();
        QTest::keyClick(keys, c.key, c.modifiers);
        WaitClosed();
        QApplication::processEvents();
        EXPECT_TRUE(heard.isEmpty()) << heard.join(", ").toStdString();
        storage->OnKeyPress = nullptr;
    }
}

TEST_F(BlobEditTest, ACloseByFocusLossKeepsTheChangesOnlyWithAlwaysSaveData)
{
    for (const bool alwaysSave : {true, false}) {
        edit->Properties().SetAlwaysSaveData(alwaysSave);
        edit->SetEditValue(Variant(QStringLiteral("x")));
        Open();
        Type("z");
        edit->PopupWindow()->ClosePopup();  // what a click outside or deactivation does
        WaitClosed();
        EXPECT_EQ(BlobEditValueText(edit->EditValue()), QString::fromLatin1(alwaysSave ? "xz" : "x")) << alwaysSave;
    }
}

TEST_F(BlobEditTest, ACharacterTypedIntoTheEditorOpensTheMemoAndWithAutoReplaceReplacesIt)
{
    const struct {
        bool autoReplace;
        const char* text;
    } cases[] = {{true, "q"}, {false, "oneq"}};
    for (const auto& c : cases) {
        edit->Properties().SetMemoAutoReplace(c.autoReplace);
        edit->SetEditValue(Variant(QStringLiteral("one")));
        QTest::keyClicks(dropdowntest::DropDownLine(*edit), "q");
        ASSERT_TRUE(testsupport::WaitUntil([this] { return edit->IsPopupOpen() && MemoArea()->toPlainText().contains('q'); }))
            << c.autoReplace;
        EXPECT_EQ(MemoArea()->toPlainText(), QString::fromLatin1(c.text)) << c.autoReplace;
        EXPECT_TRUE(edit->OkButton()->Enabled()) << c.autoReplace;
        // Typing goes on after the opening character.
        QTest::keyClicks(MemoArea(), "rs");
        const QString typed = QString::fromLatin1(c.text) + QStringLiteral("rs");
        EXPECT_EQ(MemoArea()->toPlainText(), typed) << c.autoReplace;
        Click(edit->OkButton());
        WaitClosed();
        EXPECT_EQ(BlobEditValueText(edit->EditValue()), typed) << c.autoReplace;
    }
}

// The character that opens the memo takes the last free place MemoMaxLength leaves; with no place
// left it is dropped and the memo opens on the value as it is.
TEST_F(BlobEditTest, TheOpeningCharacterTakesOnlyAFreePlaceOfTheMemo)
{
    const struct {
        int maxLength;
        const char* text;
    } cases[] = {{4, "oneq"}, {3, "one"}, {0, "oneq"}};
    for (const auto& c : cases) {
        edit->Properties().SetMemoMaxLength(c.maxLength);
        edit->SetEditValue(Variant(QStringLiteral("one")));
        QTest::keyClicks(dropdowntest::DropDownLine(*edit), "q");
        ASSERT_TRUE(testsupport::WaitUntil(
            [this] { return edit->IsPopupOpen() && MemoArea()->toPlainText().startsWith(QStringLiteral("one")); }))
            << c.maxLength;
        EXPECT_EQ(MemoArea()->toPlainText(), QString::fromLatin1(c.text)) << c.maxLength;
        QTest::keyClick(MemoArea(), Qt::Key_Escape);
        WaitClosed();
    }
}

// OK and Cancel sit side by side at the right of a panel a third taller than they are, centred in
// it two pixels toward the window's bottom edge, a third of their height apart.
TEST_F(BlobEditTest, ThePopupsButtonsSitInTheirPanel)
{
    edit->SetEditValue(Variant(QStringLiteral("one")));
    Open();
    ASSERT_NE(edit->OkButton(), nullptr);
    const TRect ok = edit->OkButton()->BoundsRect(), cancel = edit->CancelButton()->BoundsRect();
    const int h = cancel.Height(), panel = h + h / 3;
    const TcxCustomEditPopupWindowViewInfo& info = edit->PopupWindow()->EditViewInfo();
    ASSERT_FALSE(IsTopGripCorner(info.Frame.GripCorner));
    EXPECT_EQ(info.SysPanelHeight(), panel);
    const int panelTop = info.Layout.Inner.Bottom - panel;
    EXPECT_LE(edit->PopupMemo()->BoundsRect().Bottom, panelTop);
    EXPECT_EQ(cancel.Top, panelTop + (panel - h) / 2 + 2);
    EXPECT_EQ(ok.Top, cancel.Top);
    EXPECT_EQ(ok.Height(), h);
    EXPECT_EQ(cancel.Left - ok.Right, h / 3);
    EXPECT_FALSE(edit->PopupWindow()->CloseButton()) << "Cancel closes it, no button of the frame";
    QTest::keyClick(MemoArea(), Qt::Key_Escape);
    WaitClosed();
}

// A popup opened above the editor has its panel, and the buttons in it, at its top: two pixels
// toward the top edge.
TEST_F(BlobEditTest, APopupOpenedAboveTheEditorHasItsButtonsAtTheTop)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    form->SetBounds(100, screen.bottom() - 80, 420, 60);
    QApplication::processEvents();
    edit->SetEditValue(Variant(QStringLiteral("one")));
    Open();
    ASSERT_NE(edit->CancelButton(), nullptr);
    const TRect cancel = edit->CancelButton()->BoundsRect();
    const TcxCustomEditPopupWindowViewInfo& info = edit->PopupWindow()->EditViewInfo();
    ASSERT_TRUE(IsTopGripCorner(info.Frame.GripCorner));
    const int h = cancel.Height(), panel = info.SysPanelHeight();
    EXPECT_EQ(cancel.Top, info.Layout.Inner.Top + (panel - h) / 2 - 2);
    EXPECT_GE(edit->PopupMemo()->BoundsRect().Top, info.Layout.Inner.Top + panel);
    QTest::keyClick(MemoArea(), Qt::Key_Escape);
    WaitClosed();
}

// A read-only popup has only its Close button to make room for: at its least it is narrower.
TEST_F(BlobEditTest, AReadOnlyPopupMakesRoomForItsCloseButtonOnly)
{
    edit->SetEditValue(Variant(QStringLiteral("one")));
    edit->Properties().SetPopupMinWidth(10);
    edit->Properties().SetPopupSizeable(true);
    edit->Properties().SetPopupWidth(10);
    int widths[2] = {};
    for (const bool readOnly : {false, true}) {
        edit->Properties().SetReadOnly(readOnly);
        Open();
        ASSERT_EQ(edit->OkButton() == nullptr, readOnly);
        widths[readOnly] = edit->PopupWindow()->Width();
        EXPECT_GE(widths[readOnly], edit->CancelButton()->BoundsRect().Right) << readOnly;
        QTest::keyClick(MemoArea(), Qt::Key_Escape);
        WaitClosed();
    }
    EXPECT_LT(widths[1], widths[0]);
}

// The popup takes the editor's font size, unless told to keep its own.
TEST_F(BlobEditTest, ThePopupTakesTheEditorsFontSizeUnlessToldNot)
{
    edit->SetEditValue(Variant(QStringLiteral("one")));
    TFont font;
    font.Assign(&edit->Style().Font());
    font.SetSize(font.Size() + 6);
    edit->Style().SetFont(&font);
    for (const bool follows : {false, true}) {
        edit->Properties().SetPopupFontFollowsEditor(follows);
        Open();
        EXPECT_EQ(edit->PopupWindow()->Font().Size() == font.Size(), follows) << follows;
        QTest::keyClick(MemoArea(), Qt::Key_Escape);
        WaitClosed();
    }
}

// However narrow a sizeable popup is asked to be, both buttons fit in it, clear of the size grip
// at the right; in a fixed popup they keep a margin from the right edge.
TEST_F(BlobEditTest, ThePopupsButtonsFitAndKeepClearOfTheGrip)
{
    edit->SetEditValue(Variant(QStringLiteral("one")));
    edit->Properties().SetPopupMinWidth(10);
    for (const bool sizeable : {true, false}) {
        SCOPED_TRACE(sizeable);
        edit->Properties().SetPopupSizeable(sizeable);
        edit->Properties().SetPopupWidth(sizeable ? 10 : 300);
        Open();
        ASSERT_NE(edit->OkButton(), nullptr);
        const TRect ok = edit->OkButton()->BoundsRect(), cancel = edit->CancelButton()->BoundsRect();
        const TcxCustomEditPopupWindowViewInfo& info = edit->PopupWindow()->EditViewInfo();
        EXPECT_GE(ok.Left, info.Layout.Inner.Left);
        ASSERT_EQ(info.Frame.Sizeable, sizeable);
        if (sizeable)
            EXPECT_LE(cancel.Right, info.Layout.GripZone.Left);
        else  // a third of its height clear of the edge, counted in sixths
            EXPECT_EQ(cancel.Right, info.Layout.Inner.Right - 2 * (cancel.Height() / 6));
        QTest::keyClick(MemoArea(), Qt::Key_Escape);
        WaitClosed();
    }
}

TEST_F(BlobEditTest, AReadOnlyEditorOffersOnlyCloseAndItsMemoIsReadOnly)
{
    edit->Properties().SetReadOnly(true);
    edit->SetEditValue(Variant(QStringLiteral("fixed")));
    Open();
    EXPECT_EQ(edit->OkButton(), nullptr);
    ASSERT_NE(edit->CancelButton(), nullptr);
    EXPECT_EQ(edit->CancelButton()->Caption(), LoadLocalizedString(cxSBlobButtonClose));
    EXPECT_TRUE(MemoArea()->isReadOnly());
    QTest::keyClicks(MemoArea(), "more");
    Click(edit->CancelButton());
    WaitClosed();
    EXPECT_EQ(BlobEditValueText(edit->EditValue()), QStringLiteral("fixed"));
}

// Data that refuses editing, while the editor's own read-only setting stays off.
class RefusingProvider : public TcxCustomEditDefaultValuesProvider {
    PLATFORM_CLASS(RefusingProvider, TcxCustomEditDefaultValuesProvider)
public:
    using TcxCustomEditDefaultValuesProvider::TcxCustomEditDefaultValuesProvider;
    bool CanModifyData() const override { return false; }
};

// Data read-only unless the editor says otherwise: only its default read-only state says so.
class ReadOnlyDataProvider : public TcxCustomEditDefaultValuesProvider {
    PLATFORM_CLASS(ReadOnlyDataProvider, TcxCustomEditDefaultValuesProvider)
public:
    using TcxCustomEditDefaultValuesProvider::TcxCustomEditDefaultValuesProvider;
    bool DefaultReadOnly() const override { return true; }
};

template <class Provider>
class BindingTo : public TcxEditDataBinding {
    PLATFORM_CLASS(BindingTo, TcxEditDataBinding)
public:
    using TcxEditDataBinding::TcxEditDataBinding;
    TcxCustomEditDefaultValuesProviderClass DefaultValuesProviderClass() const override
    {
        return Provider::StaticClass();
    }
};

template <class Provider>
class BlobEditBoundTo : public TcxBlobEdit {
    PLATFORM_CLASS(BlobEditBoundTo, TcxBlobEdit)
public:
    TcxEditDataBindingClass DataBindingClass() const override { return BindingTo<Provider>::StaticClass(); }

protected:
    using TcxBlobEdit::TcxBlobEdit;
};

// Data that cannot be modified, or is read-only by default, offers only Close, like a read-only
// editor, and its memo takes nothing: not even a closing key that saves the data takes it.
TEST_F(BlobEditTest, DataThatCannotBeModifiedOffersOnlyClose)
{
    const struct {
        const char* data;
        std::function<TcxBlobEdit*(TForm*)> create;
    } cases[] = {
        {"refuses modification", [](TForm* f) -> TcxBlobEdit* { return CreateHeld<BlobEditBoundTo<RefusingProvider>>(f); }},
        {"read-only by default",
         [](TForm* f) -> TcxBlobEdit* { return CreateHeld<BlobEditBoundTo<ReadOnlyDataProvider>>(f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        form.reset();
        form = std::make_unique<TForm>();
        form->SetBounds(100, 100, 420, 400);
        edit = c.create(form.get());
        edit->SetBounds(10, 10, 120, 21);
        edit->Properties().SetBlobEditKind(bekMemo);
        edit->Properties().SetAlwaysSaveData(true);
        ASSERT_FALSE(edit->Properties().AssignedValues().ReadOnly());
        edit->SetEditValue(Variant(QStringLiteral("fixed")));
        dropdowntest::ShowWithDropDownFocused(*form, *edit);
        Open();
        EXPECT_EQ(edit->OkButton(), nullptr);
        ASSERT_NE(edit->CancelButton(), nullptr);
        EXPECT_EQ(edit->CancelButton()->Caption(), LoadLocalizedString(cxSBlobButtonClose));
        EXPECT_TRUE(MemoArea()->isReadOnly());
        Type("more");
        QTest::keyClick(MemoArea(), Qt::Key_F4);
        WaitClosed();
        EXPECT_EQ(BlobEditValueText(edit->EditValue()), QStringLiteral("fixed"));
        Open();
        Click(edit->CancelButton());
        WaitClosed();
        EXPECT_EQ(BlobEditValueText(edit->EditValue()), QStringLiteral("fixed"));
    }
}

// A character typed into a read-only editor opens its memo to read, and is not written into it.
TEST_F(BlobEditTest, ACharacterTypedIntoAReadOnlyEditorOpensTheMemoUnchanged)
{
    edit->Properties().SetReadOnly(true);
    edit->SetEditValue(Variant(QStringLiteral("fixed")));
    QTest::keyClicks(dropdowntest::DropDownLine(*edit), "q");
    ASSERT_TRUE(testsupport::WaitUntil([this] { return edit->IsPopupOpen() && edit->PopupMemo(); }));
    QApplication::processEvents();
    EXPECT_EQ(MemoArea()->toPlainText(), QStringLiteral("fixed"));
    Click(edit->CancelButton());
    WaitClosed();
    EXPECT_EQ(BlobEditValueText(edit->EditValue()), QStringLiteral("fixed"));
}

// The editor's own line only shows the kind: deleting, pasting or an input method's text there
// changes neither it nor the value, read-only or not, and after read-only is switched off again.
TEST_F(BlobEditTest, TheEditorsOwnLineTakesNoDeletingPastingOrComposedText)
{
    edit->SetEditValue(Variant(QStringLiteral("kept")));
    QLineEdit* line = dropdowntest::DropDownLine(*edit);
    const QString shown = line->text();
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    for (const bool readOnly : {false, true, false}) {
        edit->Properties().SetReadOnly(readOnly);
        valueChanges = 0;
        // Read-only, the line draws no text cursor and offers no editing to input methods.
        EXPECT_TRUE(line->isReadOnly()) << readOnly;
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClick(line, Qt::Key_Home);
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("ime"));
        QApplication::sendEvent(line, &commit);
        QApplication::processEvents();
        EXPECT_EQ(line->text(), shown) << readOnly;
        EXPECT_EQ(BlobEditValueText(edit->EditValue()), QStringLiteral("kept")) << readOnly;
        EXPECT_EQ(valueChanges, 0) << readOnly;
    }
}

// An edit mask given to the properties does not bring the value into the line: neither a copy
// from it nor the data binding's reading of it gets the memo's text.
TEST_F(BlobEditTest, AMaskedEditorsLineStillHoldsNothingOfTheValue)
{
    edit->SetEditValue(Variant(QStringLiteral("kept")));
    QLineEdit* line = dropdowntest::DropDownLine(*edit);
    edit->Properties().SetEditMask(QStringLiteral("aaaa"));
    for (const bool alwaysShow : {false, true}) {
        edit->Properties().SetAlwaysShowBlanksAndLiterals(alwaysShow);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before")) << alwaysShow;
        EXPECT_EQ(edit->DataBinding().DisplayValue().ToString(), QString()) << alwaysShow;
    }
    EXPECT_EQ(BlobEditValueText(edit->EditValue()), QStringLiteral("kept"));
}

TEST_F(BlobEditTest, OleAndBlobKindsOpenNoPopup)
{
    for (const TcxBlobEditKind kind : {bekOle, bekBlob}) {
        edit->Properties().SetBlobEditKind(kind);
        edit->SetEditValue(Variant(QStringLiteral("bytes")));
        QTest::keyClick(dropdowntest::DropDownLine(*edit), Qt::Key_F4);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_FALSE(edit->IsPopupOpen()) << kind;
    }
}

TEST_F(BlobEditTest, APictureBlobShowsItsPictureInThePopup)
{
    edit->Properties().SetBlobEditKind(bekPict);
    edit->Properties().SetPictureGraphicClassName(QStringLiteral("TdxPNGImage"));
    edit->SetEditValue(PictureBytesToValue(BlobEditPng(QColor(200, 30, 40), 200, 150)));
    Open();
    TcxPopupImage* image = edit->PopupImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Picture().State(), TcxPicture::psImage);
    // The popup takes the picture's size, and the picture is what the image editor draws.
    EXPECT_EQ(image->Width(), 204);
    EXPECT_EQ(image->Height(), 154);
    image->Repaint();
    const QImage drawn = image->grab().toImage();
    EXPECT_EQ(QColor(drawn.pixel(drawn.width() / 2, drawn.height() / 2)), QColor(200, 30, 40));
    EXPECT_TRUE(loadErrors.isEmpty());
    // Without PictureAutoSize the popup keeps its own size.
    QTest::keyClick(image, Qt::Key_Escape);
    WaitClosed();
    edit->Properties().SetPictureAutoSize(false);
    Open();
    ASSERT_NE(edit->PopupImage(), nullptr);
    EXPECT_NE(edit->PopupImage()->Width(), 204);
    QTest::keyClick(edit->PopupImage(), Qt::Key_Escape);
    WaitClosed();
    // A picture smaller than the popup's minimum leaves the popup at its minimum size.
    edit->Properties().SetPictureAutoSize(true);
    edit->SetEditValue(PictureBytesToValue(BlobEditPng(QColor(200, 30, 40), 20, 10)));
    Open();
    ASSERT_NE(edit->PopupImage(), nullptr);
    EXPECT_EQ(edit->PopupWindow()->Width(), edit->PopupWindow()->Sizing().MinWidth);
    EXPECT_EQ(edit->PopupWindow()->Height(), edit->PopupWindow()->Sizing().MinHeight);
    QTest::keyClick(edit->PopupImage(), Qt::Key_Escape);
    WaitClosed();
}

// The picture popup's menu holds every item, Load and Save only with ShowExPopupItems, and
// nothing at all without ShowPicturePopup.
TEST_F(BlobEditTest, ThePicturePopupsMenuFollowsShowPicturePopupAndShowExPopupItems)
{
    edit->Properties().SetBlobEditKind(bekPict);
    edit->Properties().SetPictureGraphicClassName(QStringLiteral("TdxPNGImage"));
    edit->SetEditValue(PictureBytesToValue(BlobEditPng(Qt::red)));
    const struct {
        bool popup, extended;
        const char* items;
    } cases[] = {
        {true, true, "Cu&t|&Copy|&Paste|&Delete|&Load...|Save &As..."},
        {true, false, "Cu&t|&Copy|&Paste|&Delete"},
        {false, true, ""},
        {false, false, ""},
    };
    for (const auto& c : cases) {
        edit->Properties().SetShowPicturePopup(c.popup);
        edit->Properties().SetShowExPopupItems(c.extended);
        Open();
        TcxPopupImage* image = edit->PopupImage();
        ASSERT_NE(image, nullptr);
        QStringList shown;
        for (QAction* a : image->ContextMenu()->actions())
            if (!a->isSeparator() && a->isVisible()) shown << a->text();
        EXPECT_EQ(shown.join(QLatin1Char('|')), QString::fromLatin1(c.items)) << c.popup << c.extended;
        QTest::keyClick(image, Qt::Key_Escape);
        WaitClosed();
    }
}

// The picture popup takes the editor's picture settings: its transparency and its file filter.
TEST_F(BlobEditTest, ThePicturePopupTakesTheTransparencyAndTheFileFilter)
{
    edit->Properties().SetBlobEditKind(bekPict);
    edit->Properties().SetPictureGraphicClassName(QStringLiteral("TdxPNGImage"));
    edit->Properties().SetPictureTransparency(TcxImageTransparency::gtTransparent);
    edit->Properties().SetPictureFilter(QStringLiteral("Pump pictures (*.png)"));
    edit->SetEditValue(PictureBytesToValue(BlobEditPng(Qt::red)));
    // Closed, the value in effect is the editor's own.
    QByteArray closed;
    ASSERT_TRUE(PictureBytesOfValue(edit->EffectiveEditValue(), closed));
    EXPECT_EQ(QColor(QImage::fromData(closed).pixel(1, 1)), QColor(Qt::red));
    Open();
    ASSERT_NE(edit->PopupImage(), nullptr);
    const auto& shown = static_cast<const TcxCustomImageProperties&>(edit->PopupImage()->Properties());
    EXPECT_EQ(shown.GraphicTransparency(), TcxImageTransparency::gtTransparent);
    EXPECT_EQ(shown.CustomFilter(), QStringLiteral("Pump pictures (*.png)"));
    // It fills the popup, takes the blob's kind of picture and frames no focus.
    EXPECT_TRUE(shown.Stretch());
    EXPECT_FALSE(shown.ShowFocusRect());
    EXPECT_EQ(shown.GraphicClass(), edit->Properties().PictureGraphicClass());
    EXPECT_NE(shown.GraphicClass(), nullptr);
    // The whole picture is of the corner's colour: drawn transparent, none of it shows.
    edit->PopupImage()->Repaint();
    const QImage drawn = edit->PopupImage()->grab().toImage();
    EXPECT_NE(QColor(drawn.pixel(drawn.width() / 2, drawn.height() / 2)), QColor(Qt::red));
    // The picture's own keys still work in the popup: Ctrl+C copies it.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(edit->PopupImage(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
    QGuiApplication::clipboard()->clear();
    // A kind of picture or a transparency chosen while the popup is open is the popup's at once.
    edit->Properties().SetPictureGraphicClassName(QStringLiteral("TJPEGImage"));
    ASSERT_NE(edit->Properties().PictureGraphicClass(), nullptr);
    EXPECT_EQ(shown.GraphicClass(), edit->Properties().PictureGraphicClass());
    edit->Properties().SetPictureTransparency(TcxImageTransparency::gtOpaque);
    EXPECT_EQ(shown.GraphicTransparency(), TcxImageTransparency::gtOpaque);
    QTest::keyClick(edit->PopupImage(), Qt::Key_Escape);
    WaitClosed();
}

// A picture taken from the popup by OK is announced once through OnAssignPicture; in a host's cell
// with ImmediatePost it is posted at once as well.
TEST_F(BlobEditTest, APictureTakenFromThePopupIsAnnouncedOnceAndPostedWithImmediatePost)
{
    auto inPlace = Create<TcxBlobEdit>(form.get(), true);
    inPlace->SetBounds(10, 200, 120, 21);
    inPlace->Show();
    int posts = 0;
    inPlace->OnPostEditValue = [&posts](TObject*) { ++posts; };
    for (TcxBlobEdit* blob : {edit, inPlace.get()}) {
        blob->Properties().SetBlobEditKind(bekPict);
        blob->Properties().SetPictureGraphicClassName(QStringLiteral("TdxPNGImage"));
        blob->SetEditValue(PictureBytesToValue(BlobEditPng(Qt::red)));
    }
    inPlace->Properties().SetImmediatePost(true);
    QImage green(10, 10, QImage::Format_RGB32);
    green.fill(QColor(20, 160, 40));
    for (TcxBlobEdit* blob : {edit, inPlace.get()}) {
        std::vector<TObject*> announced;  // the senders
        blob->Properties().OnAssignPicture = [&announced](TObject* sender, const TcxPicture&) {
            announced.push_back(sender);
        };
        blob->SetFocus();
        QApplication::processEvents();
        dropdowntest::OpenDropDownByF4(*blob);
        ASSERT_NE(blob->PopupImage(), nullptr);
        QGuiApplication::clipboard()->setImage(green);
        blob->PopupImage()->PasteFromClipboard();
        // While the popup is open the editor's value in effect is the popup's picture.
        QByteArray open;
        ASSERT_TRUE(PictureBytesOfValue(blob->EffectiveEditValue(), open));
        EXPECT_EQ(QColor(QImage::fromData(open).pixel(5, 5)), QColor(20, 160, 40));
        Click(blob->OkButton());
        ASSERT_TRUE(testsupport::WaitUntil([blob] { return !blob->IsPopupOpen(); }));
        EXPECT_EQ(announced, std::vector<TObject*>{blob}) << "once, by the editor";
        blob->Properties().OnAssignPicture = nullptr;
        QByteArray bytes;
        ASSERT_TRUE(PictureBytesOfValue(blob->EditValue(), bytes));
        EXPECT_EQ(QColor(QImage::fromData(bytes).pixel(5, 5)), QColor(20, 160, 40));
    }
    EXPECT_EQ(posts, 1);
    QGuiApplication::clipboard()->clear();
}

// With a repository item, the editor's own picture handler and the item's both run, the own one
// first, and both are told of the editor, not of the popup's picture.
TEST_F(BlobEditTest, TheOwnAndTheRepositoryItemsPictureHandlersBothHearFromTheEditor)
{
    BlobItem item;
    auto& itemProperties = static_cast<TcxCustomBlobEditProperties&>(item.Properties());
    itemProperties.SetBlobEditKind(bekPict);
    itemProperties.SetPictureGraphicClassName(QStringLiteral("TdxPNGImage"));
    edit->SetRepositoryItem(&item);
    const auto detach = qScopeGuard([this] { edit->SetRepositoryItem(nullptr); });
    edit->SetEditValue(PictureBytesToValue(BlobEditPng(Qt::red)));
    std::vector<std::pair<std::string, TObject*>> calls;
    edit->Properties().OnAssignPicture = [&calls](TObject* sender, const TcxPicture&) { calls.emplace_back("own", sender); };
    itemProperties.OnAssignPicture = [&calls](TObject* sender, const TcxPicture&) { calls.emplace_back("item", sender); };
    const auto handlersOff = qScopeGuard([&] {
        edit->Properties().OnAssignPicture = nullptr;
        itemProperties.OnAssignPicture = nullptr;
    });
    QImage green(10, 10, QImage::Format_RGB32);
    green.fill(QColor(20, 160, 40));
    Open();
    ASSERT_NE(edit->PopupImage(), nullptr);
    QGuiApplication::clipboard()->setImage(green);
    edit->PopupImage()->PasteFromClipboard();
    QGuiApplication::clipboard()->clear();
    Click(edit->OkButton());
    WaitClosed();
    const std::vector<std::pair<std::string, TObject*>> expected = {{"own", edit}, {"item", edit}};
    EXPECT_EQ(calls, expected);
}

// Editors sharing a repository item share its popup settings, but each keeps its own memo. One
// of them letting its memo go (the item's kind no longer opens one) must leave the memo another
// editor shows open alone: when the item changes again, that popup still shows its memo.
TEST_F(BlobEditTest, AnEditorOfASharedItemLettingItsMemoGoLeavesAnotherOpenPopupsMemo)
{
    BlobItem item;
    auto& itemProperties = static_cast<TcxCustomBlobEditProperties&>(item.Properties());
    itemProperties.SetBlobEditKind(bekMemo);
    auto* twin = CreateHeld<TcxBlobEdit>(form.get());
    twin->SetBounds(10, 40, 120, 21);
    edit->SetRepositoryItem(&item);
    twin->SetRepositoryItem(&item);
    const auto detach = qScopeGuard([&] {
        edit->SetRepositoryItem(nullptr);
        twin->SetRepositoryItem(nullptr);
    });
    twin->SetEditValue(Variant(QStringLiteral("nozzle")));
    edit->SetEditValue(Variant(QStringLiteral("pump")));
    // The twin's memo has been open once and is kept for its next opening.
    twin->SetDroppedDown(true);
    ASSERT_TRUE(testsupport::WaitUntil([twin] { return twin->IsPopupOpen(); }));
    twin->SetDroppedDown(false);
    ASSERT_TRUE(testsupport::WaitUntil([twin] { return !twin->IsPopupOpen(); }));
    ASSERT_NE(twin->PopupMemo(), nullptr);

    dropdowntest::DropDownLine(*edit)->setFocus();
    Open();
    Type(" 1");
    ASSERT_EQ(edit->PopupMemo()->parentWidget(), edit->PopupWindow());
    // The program turns the item to plain blobs: the twin, asked to open, lets its memo go.
    itemProperties.SetBlobEditKind(bekBlob);
    twin->SetDroppedDown(true);
    QApplication::processEvents();
    EXPECT_FALSE(twin->IsPopupOpen());
    EXPECT_EQ(twin->PopupMemo(), nullptr);
    ASSERT_TRUE(edit->IsPopupOpen());
    // The kind back to memos shows the open popup again, with its memo and what was typed.
    itemProperties.SetBlobEditKind(bekMemo);
    QApplication::processEvents();
    ASSERT_TRUE(edit->IsPopupOpen());
    ASSERT_NE(edit->PopupMemo(), nullptr);
    EXPECT_EQ(edit->PopupMemo()->parentWidget(), edit->PopupWindow());
    EXPECT_TRUE(edit->PopupMemo()->isVisible()) << "the popup shows an empty place";
    EXPECT_EQ(MemoArea()->toPlainText(), QStringLiteral("pump 1"));
    Click(edit->OkButton());
    WaitClosed();
    EXPECT_EQ(BlobEditValueText(edit->EditValue()), QStringLiteral("pump 1"));
}

// A picture pasted into the popup of an editor of no class is a bitmap, unless the editor's own
// class event chooses another class for the paste.
TEST_F(BlobEditTest, APastedPictureTakesThePasteClassOrTheEditorsEventClass)
{
    edit->Properties().SetBlobEditKind(bekPict);
    edit->Properties().SetPictureGraphicClass(nullptr);
    QImage green(10, 10, QImage::Format_RGB32);
    green.fill(QColor(20, 160, 40));
    for (const TcxGraphicKind kind : {TcxGraphicKind::Bitmap, TcxGraphicKind::Png}) {
        if (kind != TcxGraphicKind::Bitmap)
            edit->OnGetGraphicClass = [kind](TObject*, bool pasting, TcxGraphicClassRef& graphicClass) {
                if (pasting) graphicClass = GraphicClassOfKind(kind);
            };
        edit->SetFocus();
        QApplication::processEvents();
        Open();
        ASSERT_NE(edit->PopupImage(), nullptr);
        QGuiApplication::clipboard()->setImage(green);
        edit->PopupImage()->PasteFromClipboard();
        Click(edit->OkButton());
        ASSERT_TRUE(testsupport::WaitUntil([this] { return !edit->IsPopupOpen(); }));
        QByteArray bytes;
        ASSERT_TRUE(PictureBytesOfValue(edit->EditValue(), bytes));
        TcxPicture check;
        EXPECT_TRUE(check.LoadFromBytes(bytes, GraphicClassOfKind(kind))) << int(kind);
        EXPECT_EQ(check.GraphicClass(), GraphicClassOfKind(kind)) << int(kind);
    }
    QGuiApplication::clipboard()->clear();
}

TEST_F(BlobEditTest, ACorruptPictureIsAPlaceholderReportedAndKeptByteForByte)
{
    edit->Properties().SetBlobEditKind(bekPict);
    edit->Properties().SetPictureGraphicClassName(QStringLiteral("TdxPNGImage"));
    QByteArray corrupt = BlobEditPng(Qt::blue);
    corrupt.truncate(corrupt.size() / 2);
    const Variant stored = PictureBytesToValue(corrupt);
    edit->SetEditValue(stored);
    for (const bool ok : {true, false}) {
        loadErrors.clear();
        Open();
        ASSERT_NE(edit->PopupImage(), nullptr);
        EXPECT_EQ(edit->PopupImage()->Picture().State(), TcxPicture::psUndecodable);
        EXPECT_EQ(loadErrors.size(), 1) << ok;
        QTest::keyClick(edit->PopupImage(), ok ? Qt::Key_Return : Qt::Key_Escape);
        WaitClosed();
        QByteArray back;
        ASSERT_TRUE(PictureBytesOfValue(edit->EditValue(), back));
        EXPECT_EQ(back, corrupt) << ok;
        EXPECT_FALSE(edit->ModifiedAfterEnter()) << ok;
    }
    // Without a handler of its own the editor reports it as the application's error.
    edit->OnLoadError = nullptr;
    std::vector<std::string> reports;
    auto previous = SetExceptionReporter(
        [&reports](const std::string& kind, const std::string& message) { reports.push_back(kind + ": " + message); });
    const auto restore = qScopeGuard([&previous] { SetExceptionReporter(std::move(previous)); });
    Open();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.front().rfind("EcxEditError: ", 0), 0u) << reports.front();
    QTest::keyClick(edit->PopupImage(), Qt::Key_Escape);
    WaitClosed();
}

TEST_F(BlobEditTest, TheClosedEditorShowsTheIconOfItsValueThroughItsLine)
{
    // The filled glyphs are drawn in a dark ink, the empty ones only outlined in grey.
    const auto darkInkPixels = [this] {
        edit->Repaint();
        const QImage drawn = edit->grab().toImage();
        int count = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) count += QColor(drawn.pixel(x, y)) == QColor(40, 40, 40);
        return count;
    };
    edit->SetEditValue(Variant::Null());
    EXPECT_EQ(darkInkPixels(), 0);
    edit->SetEditValue(Variant(QStringLiteral("text")));
    EXPECT_GT(darkInkPixels(), 10);
    // A font or text colour the style is given later leaves the line see-through all the same.
    edit->Style().SetColor(clYellow);
    TFont font;
    font.Assign(&edit->Style().Font());
    font.SetSize(font.Size() + 6);
    edit->Style().SetFont(&font);
    EXPECT_GT(darkInkPixels(), 10) << "after a font change";
    edit->Style().SetTextColor(clRed);
    EXPECT_GT(darkInkPixels(), 10) << "after a text colour change";
}

TEST_F(BlobEditTest, ATextIsDrawnOnOneLineCentredInATallEditor)
{
    edit->Properties().SetBlobPaintStyle(TcxBlobPaintStyle::bpsText);
    edit->SetAutoSize(false);
    edit->SetBounds(10, 10, 200, 60);
    edit->SetEditValue(Variant(QStringLiteral("MMMM\r\nsecond")));
    next->setFocus();
    QApplication::processEvents();
    edit->Repaint();
    const QImage drawn = edit->grab().toImage();
    // The rows that carry ink: one line's worth, around the middle.
    int top = drawn.height(), bottom = -1;
    for (int y = 3; y < drawn.height() - 3; ++y)
        for (int x = 3; x < drawn.width() / 2; ++x)
            if (qGray(drawn.pixel(x, y)) < 100) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, 0);
    EXPECT_LT(bottom - top, QFontMetrics(edit->font()).height());
    EXPECT_NEAR((top + bottom) / 2, drawn.height() / 2, 4);
}

// A colour or font the program gives the closed editor's style shows at once: the editor is
// painted in the colour and, sizing itself, grows to the font. The font stays the editor's own
// when the form's font changes later, and the popup opened after still takes it.
TEST_F(BlobEditTest, AFontOrColourSetOnTheClosedEditorShowsAtOnceAndOutlastsTheFormsFont)
{
    edit->SetEditValue(Variant(QStringLiteral("text")));
    const auto yellowShare = [this] {
        edit->Repaint();
        const QImage drawn = edit->grab().toImage();
        int count = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) count += QColor(drawn.pixel(x, y)) == QColor(Qt::yellow);
        return double(count) / (drawn.width() * drawn.height());
    };
    EXPECT_EQ(yellowShare(), 0.0);
    edit->Style().SetColor(clYellow);
    EXPECT_GT(yellowShare(), 0.5);
    const int height = edit->Height();
    TFont font;
    font.Assign(&edit->Style().Font());
    font.SetSize(font.Size() + 6);
    edit->Style().SetFont(&font);
    EXPECT_GT(edit->Height(), height);
    const int grown = edit->Height();
    TFont formFont;
    formFont.Assign(&form->Font());
    formFont.SetSize(formFont.Size() + 2);
    form->SetFont(formFont);
    QApplication::processEvents();
    EXPECT_EQ(edit->Height(), grown);
    Open();
    EXPECT_EQ(edit->PopupWindow()->Font().Size(), font.Size());
    QTest::keyClick(MemoArea(), Qt::Key_Escape);
    WaitClosed();
}

TEST_F(BlobEditTest, AFontOrColourSetWhileTheMemoIsOpenReachesTheMemoAndTheButtons)
{
    edit->SetEditValue(Variant(QStringLiteral("text")));
    Open();
    ASSERT_NE(edit->PopupMemo(), nullptr);
    ASSERT_NE(edit->OkButton(), nullptr);
    edit->Style().SetColor(clYellow);
    TFont font;
    font.Assign(&edit->Style().Font());
    font.SetSize(font.Size() + 6);
    edit->Style().SetFont(&font);
    ASSERT_TRUE(edit->IsPopupOpen());
    TcxPopupMemo& memo = *edit->PopupMemo();
    EXPECT_EQ(memo.EditStyle().Color(), clYellow);
    EXPECT_EQ(memo.EditStyle().Font().Size(), font.Size());
    for (TcxButton* button : {edit->OkButton(), edit->CancelButton()}) {
        EXPECT_EQ(QFontInfo(button->font()).pointSize(), QFontInfo(font.ToQFont()).pointSize());
    }
    // What the user sees: the memo's area in the new colour.
    memo.Repaint();
    const QImage drawn = MemoArea()->viewport()->grab().toImage();
    EXPECT_EQ(QColor(drawn.pixel(drawn.width() - 4, drawn.height() - 4)), QColor(Qt::yellow));
    // The popup's frame follows a button style set while it is open.
    ASSERT_NE(edit->PopupWindow()->EditViewInfo().PopupLookAndFeelKind, lfOffice11);
    edit->EditStyle().SetButtonStyle(btsOffice11);
    QApplication::processEvents();
    EXPECT_EQ(edit->PopupWindow()->EditViewInfo().PopupLookAndFeelKind, lfOffice11);
}

// A picture picked in the Load dialog after the popup closed (the dialog took the focus) still
// becomes the value; while the popup is open, its OK decides.
TEST_F(BlobEditTest, APictureLoadedAfterThePopupClosedIsTakenOver)
{
    edit->Properties().SetBlobEditKind(bekPict);
    edit->Properties().SetPictureGraphicClassName(QStringLiteral("TdxPNGImage"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("green.png"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(BlobEditPng(QColor(20, 160, 40)));
    }
    const QByteArray before = BlobEditPng(Qt::red);
    QList<int> closeReasons;
    edit->Properties().OnPopupClosed = [&closeReasons](TObject*, int reason) { closeReasons << reason; };
    const auto shownColour = [this] {
        QByteArray bytes;
        if (!PictureBytesOfValue(edit->EditValue(), bytes)) return QColor();
        return QColor(QImage::fromData(bytes).pixel(5, 5));
    };
    for (const bool closedFirst : {false, true}) {
        edit->SetEditValue(PictureBytesToValue(before));
        closeReasons.clear();
        Open();
        ASSERT_NE(edit->PopupImage(), nullptr);
        QPointer<QFileDialog> dialog = edit->PopupImage()->ExecuteLoadDialog();
        ASSERT_FALSE(dialog.isNull());
        if (closedFirst) {
            edit->PopupWindow()->ClosePopup();
            WaitClosed();
        }
        emit dialog->fileSelected(file);
        delete dialog.data();
        if (closedFirst) {
            EXPECT_EQ(shownColour(), QColor(20, 160, 40));
            EXPECT_TRUE(closeReasons.contains(int(pcrAccept)));
        } else {
            EXPECT_EQ(shownColour(), QColor(Qt::red));  // not yet
            ASSERT_TRUE(edit->IsPopupOpen());
            Click(edit->OkButton());
            WaitClosed();
            EXPECT_EQ(shownColour(), QColor(20, 160, 40));
        }
    }
}

// A host asking for the hint right after setting a memo (before the editor is painted again) gets
// the line the editor shows when it is too long for the box; an icon shows no text to hint.
TEST_F(BlobEditTest, AMemoTooLongForTheBoxIsHintedAsSoonAsItIsSet)
{
    next->setFocus();
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !edit->hasFocus(); }));
    const QString first = QStringLiteral("Tank 3 refilled with diesel from the northern depot at dawn");
    const Variant memo(first + QStringLiteral("\r\nchecked"));
    const struct {
        TcxBlobPaintStyle style;
        bool hinted;
    } cases[] = {{TcxBlobPaintStyle::bpsText, true}, {TcxBlobPaintStyle::bpsIcon, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.style));
        edit->Properties().SetBlobPaintStyle(c.style);
        edit->SetEditValue(Variant::Null());
        QApplication::processEvents();
        edit->SetEditValue(memo);
        const TcxCustomEditViewInfo& viewInfo = edit->EditViewInfo();
        const auto& blob = dynamic_cast<const TcxBlobEditViewInfo&>(viewInfo);
        QString hint;
        TRect rect;
        const TPoint inside{blob.ClientRect.Left + 4, (blob.ClientRect.Top + blob.ClientRect.Bottom) / 2};
        EXPECT_EQ(viewInfo.HintAt(inside, hint, rect), c.hinted);
        EXPECT_EQ(hint, c.hinted ? first : QString());
    }
}

}  // namespace
