#include "HostCellTestSupport.h"
#include "PainterTestSupport.h"
#include "TestSupport.h"
#include "TextEditorsTestSupport.h"

#include "controls/core/cxCoreAliases.h"
#include "controls/edit/cxEdit_Repository.h"
#include "controls/editors/cxHyperLinkEdit.h"

#include "platform/ApplicationCore.h"
#include "platform/Forms.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

using namespace edittest;

namespace {

// Records what the editors ask to open instead of opening it; restores the launcher after.
class LinkRecorder {
public:
    explicit LinkRecorder(bool succeeds = true)
        : m_previous(SetLinkLauncher([this, succeeds](const QUrl& url) {
              opened << url.toString();
              return succeeds;
          }))
    {
    }
    ~LinkRecorder() { SetLinkLauncher(std::move(m_previous)); }
    QStringList opened;

private:
    TcxLinkLauncher m_previous;
};

// Collects the warnings logged meanwhile.
class HyperLinkWarnings {
public:
    HyperLinkWarnings() : m_previous(qInstallMessageHandler(&HyperLinkWarnings::Record)) { Lines().clear(); }
    ~HyperLinkWarnings() { qInstallMessageHandler(m_previous); }
    static QStringList& Lines()
    {
        static QStringList lines;
        return lines;
    }

private:
    static void Record(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtWarningMsg) Lines() << message;
    }
    QtMessageHandler m_previous;
};

TEST(HyperLinkOpeningTest, OnlyWebAndMailAddressesAreOpened)
{
    struct Case {
        const char* address;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"http://example.org/a?b=1", true},
        {"HTTPS://example.org", true},
        {"ftp://files.example.org/pub", true},
        {"mailto:someone@example.org", true},
        {"  http://example.org/padded  ", true},
        {"/usr/bin/xterm", false},
        {"file:///etc/passwd", false},
        {"C:\\Windows\\System32\\calc.exe", false},
        {"javascript:alert(1)", false},
        {"smb://server/share", false},
        {"http://", false},
        {"http:///pumps", false},  // no host
        {"http://example.org/a b", false},  // malformed: refused, not mended
        {"mailto:", false},
        {"", false},
    };
    LinkRecorder recorder;
    HyperLinkWarnings warnings;
    for (const Case& c : cases) {
        recorder.opened.clear();
        EXPECT_EQ(OpenLink(QString::fromUtf8(c.address)), c.opens) << c.address;
        EXPECT_EQ(recorder.opened.size(), c.opens ? 1 : 0) << c.address;
    }
    EXPECT_TRUE(HyperLinkWarnings::Lines().join('\n').contains("/usr/bin/xterm"));
    recorder.opened.clear();
    OpenLink(QStringLiteral(" http://example.org/padded\t"));
    EXPECT_EQ(recorder.opened, (QStringList{"http://example.org/padded"}));  // opened without the spaces
}

TEST(HyperLinkOpeningTest, AFailedOpenIsReportedAndLogged)
{
    LinkRecorder failing(false);
    HyperLinkWarnings warnings;
    EXPECT_FALSE(OpenLink("http://example.org"));
    EXPECT_EQ(failing.opened, (QStringList{"http://example.org"}));
    ASSERT_EQ(HyperLinkWarnings::Lines().size(), 1);
    EXPECT_TRUE(HyperLinkWarnings::Lines().first().contains("Could not open"));
}

// Setting a launcher gives back the one it replaces, so that it can be put back.
TEST(HyperLinkOpeningTest, ALauncherSetGivesBackTheOneItReplaces)
{
    int firstCalls = 0;
    TcxLinkLauncher original = SetLinkLauncher([&firstCalls](const QUrl&) {
        ++firstCalls;
        return true;
    });
    TcxLinkLauncher first = SetLinkLauncher([](const QUrl&) { return true; });
    ASSERT_TRUE(bool(first));
    first(QUrl(QStringLiteral("https://example.org")));
    EXPECT_EQ(firstCalls, 1);
    SetLinkLauncher(std::move(original));
}

TEST(HyperLinkPropertiesTest, PrefixIsAddedOnceAndAutoCompleteMirrorsUsePrefix)
{
    EditUnits units;
    auto properties = TcxHyperLinkEditProperties::StaticClass()->CreateProperties(nullptr);
    auto& link = static_cast<TcxHyperLinkEditProperties&>(*properties);
    struct Case {
        const char* text;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{{"example.org", "http://example.org"},
                                           {"  example.org ", "http://example.org"},
                                           {"http://example.org", "http://example.org"},
                                           {"example.org:8080", "http://example.org:8080"},  // a port, no scheme
                                           {"mailto:someone@example.org", "mailto:someone@example.org"},
                                           {"", ""},
                                           {"   ", ""}})
        EXPECT_EQ(link.AddPrefix(c.text), c.expected) << c.text;
    EXPECT_FALSE(link.StoresPrefix());
    link.SetPrefix("https://");
    EXPECT_TRUE(link.StoresPrefix());
    // A prefix that is no scheme is not added again in front of itself.
    link.SetPrefix("www.");
    EXPECT_EQ(link.AddPrefix("www.example.org"), "www.example.org");
    EXPECT_EQ(link.AddPrefix("example.org"), "www.example.org");

    EXPECT_TRUE(link.AutoComplete());
    link.SetAutoComplete(false);
    EXPECT_EQ(link.UsePrefix(), TcxHyperLinkEditUsePrefix::upNever);
    link.SetUsePrefix(TcxHyperLinkEditUsePrefix::upOnlyOnExecute);
    EXPECT_TRUE(link.AutoComplete());
    link.SetAutoComplete(false);
    link.SetAutoComplete(true);
    EXPECT_EQ(link.UsePrefix(), TcxHyperLinkEditUsePrefix::upAlways);

    // Settings of another kind of editor give the link what they have in common and keep its own.
    link.SetPrefix("ftp://");
    auto text = TcxTextEditProperties::StaticClass()->CreateProperties(nullptr);
    text->SetImmediatePost(true);
    link.Assign(text.get());
    EXPECT_TRUE(link.ImmediatePost());
    EXPECT_EQ(link.Prefix(), "ftp://");

    // A host reads from the capability flags whether one click opens the link.
    EXPECT_EQ(link.CapabilityFlags() & 1u, 0u);
    link.SetSingleClick(true);
    EXPECT_EQ(link.CapabilityFlags() & 1u, 1u);
}

class HyperLinkEditTest : public texteditorstest::EditorOnFormTest<TcxHyperLinkEdit> {
protected:
    LinkRecorder recorder;
};

// What the start key opens and what validation stores, per prefix rule.
TEST_F(HyperLinkEditTest, StartKeyOpensThePrefixedAddressPerPrefixRule)
{
    struct Case {
        TcxHyperLinkEditUsePrefix rule;
        QStringList opened;
        QString stored;
    };
    using U = TcxHyperLinkEditUsePrefix;
    const std::vector<Case> cases = {
        {U::upAlways, {"http://example.org"}, "http://example.org"},
        {U::upOnlyOnExecute, {"http://example.org"}, "example.org"},
        {U::upNever, {}, "example.org"},  // no scheme: refused, not opened as a local name
    };
    for (const Case& c : cases) {
        edit->Properties().SetUsePrefix(c.rule);
        edit->SetText({});
        recorder.opened.clear();
        Focus(Inner());
        QTest::keyClicks(Inner(), "example.org");
        QTest::keyClick(Inner(), Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(recorder.opened, c.opened) << int(c.rule);
        Focus(next);
        EXPECT_EQ(edit->EditValue().ToString(), c.stored) << int(c.rule);
    }
    // Spaces around the typed address are no part of it.
    edit->Properties().SetUsePrefix(U::upOnlyOnExecute);
    edit->SetText({});
    recorder.opened.clear();
    Focus(Inner());
    QTest::keyClicks(Inner(), "  example.org ");
    QTest::keyClick(Inner(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(recorder.opened, QStringList{"http://example.org"});
    Focus(next);
}

// An address naming its own scheme gets no prefix under any rule; the allow-list (http, https,
// ftp, mailto) judges every address, and a refused one is logged, never rewritten.
TEST_F(HyperLinkEditTest, AddressesWithASchemeKeepItAndOnlyAllowedSchemesOpen)
{
    using U = TcxHyperLinkEditUsePrefix;
    struct Case {
        const char* typed;
        const char* opened;  // nullptr: refused
        const char* storedWithAlways;
    };
    const std::vector<Case> cases = {
        {"https://example.com/a", "https://example.com/a", "https://example.com/a"},
        {"mailto:joe@example.com", "mailto:joe@example.com", "mailto:joe@example.com"},
        {"ftp://files.example.com/x", "ftp://files.example.com/x", "ftp://files.example.com/x"},
        {"HTTP://example.com", "http://example.com", "HTTP://example.com"},
        {"file:///etc/passwd", nullptr, "file:///etc/passwd"},
        {"javascript:alert(1)", nullptr, "javascript:alert(1)"},
        {"example.com:8080/a", "http://example.com:8080/a", "http://example.com:8080/a"},
    };
    for (const U rule : {U::upAlways, U::upOnlyOnExecute, U::upNever}) {
        edit->Properties().SetUsePrefix(rule);
        for (const Case& c : cases) {
            const QString typed = QString::fromLatin1(c.typed);
            const bool schemeless = !typed.contains(QLatin1String("://")) && !typed.startsWith(QLatin1String("mailto:")) &&
                                    !typed.startsWith(QLatin1String("javascript:"));
            edit->SetText({});
            recorder.opened.clear();
            HyperLinkWarnings warnings;
            Focus(Inner());
            QTest::keyClicks(Inner(), typed);
            QTest::keyClick(Inner(), Qt::Key_Return, Qt::ControlModifier);
            const bool opens = c.opened && !(schemeless && rule == U::upNever);
            const std::string where = std::string(c.typed) + " rule " + std::to_string(int(rule));
            EXPECT_EQ(recorder.opened, opens ? QStringList{QString::fromLatin1(c.opened)} : QStringList{}) << where;
            if (!opens) {
                EXPECT_FALSE(warnings.Lines().isEmpty()) << where;
                if (!warnings.Lines().isEmpty()) {
                    EXPECT_TRUE(warnings.Lines().front().contains(typed)) << where;
                }
            }
            Focus(next);
            EXPECT_EQ(edit->EditValue().ToString(), rule == U::upAlways ? QString::fromLatin1(c.storedWithAlways) : typed)
                << where;
        }
    }
}

// A start handler takes the place of opening; a local path is never opened.
TEST_F(HyperLinkEditTest, StartHandlerReplacesOpeningAndLocalPathsAreRefused)
{
    int started = 0;
    edit->Properties().OnLinkStart = [&](TObject* sender) {
        EXPECT_EQ(sender, edit);
        ++started;
    };
    edit->SetText("example.org");
    EXPECT_TRUE(edit->StartLink());
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(recorder.opened.isEmpty());

    edit->Properties().OnLinkStart = nullptr;
    edit->Properties().SetUsePrefix(TcxHyperLinkEditUsePrefix::upNever);
    for (const char* local : {"/bin/sh", "file:///home", "../secret.txt"}) {
        edit->SetText(local);
        EXPECT_FALSE(edit->StartLink()) << local;
    }
    EXPECT_TRUE(recorder.opened.isEmpty());
}

// With a repository item, the editor's own start handler and the item's both run, the own one
// first; either one alone also takes the place of opening.
TEST_F(HyperLinkEditTest, TheOwnAndTheRepositoryItemsStartHandlersBothRun)
{
    class LinkItem : public TcxEditRepositoryItem {
    public:
        TcxCustomEditPropertiesClass PropertiesClass() const override
        {
            return TcxHyperLinkEditProperties::StaticClass();
        }
    };
    LinkItem item;
    edit->SetRepositoryItem(&item);
    auto& itemProperties = static_cast<TcxHyperLinkEditProperties&>(item.Properties());
    QStringList calls;
    const struct {
        bool own, fromItem;
        QStringList calls;
    } cases[] = {
        {true, true, {"own", "item"}},
        {false, true, {"item"}},
        {true, false, {"own"}},
    };
    for (const auto& c : cases) {
        edit->Properties().OnLinkStart = nullptr;
        itemProperties.OnLinkStart = nullptr;
        if (c.own) edit->Properties().OnLinkStart = [&](TObject* sender) {
            EXPECT_EQ(sender, edit);
            calls << "own";
        };
        if (c.fromItem) itemProperties.OnLinkStart = [&](TObject* sender) {
            EXPECT_EQ(sender, edit);
            calls << "item";
        };
        calls.clear();
        edit->SetText("example.org");
        Focus(Inner());
        QTest::keyClick(Inner(), Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(calls, c.calls) << c.own << c.fromItem;
        EXPECT_TRUE(recorder.opened.isEmpty());
    }
    edit->SetRepositoryItem(nullptr);
}

// Assigned settings bring their start handler along.
TEST_F(HyperLinkEditTest, AssignedSettingsBringTheirStartHandler)
{
    TcxHyperLinkEditProperties source(nullptr);
    int starts = 0;
    source.OnLinkStart = [&starts](TObject*) { ++starts; };
    edit->Properties().Assign(&source);
    edit->SetText("example.org");
    Focus(Inner());
    QTest::keyClick(Inner(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(recorder.opened.isEmpty());
}

// A double click opens the link; in single-click mode one click does, unless it selected text,
// and the pointer is a hand over the text.
TEST_F(HyperLinkEditTest, ClicksStartTheLinkPerClickMode)
{
    edit->SetText("http://example.org");
    const QPoint inside(20, Inner()->height() / 2);
    QTest::mouseClick(Inner(), Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_TRUE(recorder.opened.isEmpty());
    QTest::mouseDClick(Inner(), Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_EQ(recorder.opened, (QStringList{"http://example.org"}));

    recorder.opened.clear();
    edit->Properties().SetSingleClick(true);
    EXPECT_EQ(Inner()->cursor().shape(), Qt::PointingHandCursor);
    // Away from the double click, which a click at the same place would continue.
    const QPoint elsewhere(60, inside.y());
    Focus(Inner());
    edit->SelectRange(0, 0);
    QTest::mouseClick(Inner(), Qt::LeftButton, Qt::NoModifier, elsewhere);
    EXPECT_EQ(recorder.opened, (QStringList{"http://example.org"}));

    recorder.opened.clear();
    edit->SelectRange(0, 4);
    QTest::mouseRelease(Inner(), Qt::LeftButton, Qt::NoModifier, elsewhere);
    EXPECT_TRUE(recorder.opened.isEmpty());

    // The second press of a double click in single-click mode opens nothing more: its first click
    // opened the link already.
    edit->SelectRange(0, 0);
    QTest::mouseDClick(Inner(), Qt::LeftButton, Qt::NoModifier, {90, inside.y()});
    EXPECT_TRUE(recorder.opened.isEmpty());

    edit->Properties().SetSingleClick(false);
    EXPECT_EQ(Inner()->cursor().shape(), Qt::IBeamCursor);
}

// A click or a double click on the editor's frame, outside its text, opens nothing; on the text it does.
TEST_F(HyperLinkEditTest, AClickOnTheFrameOpensNoLink)
{
    edit->SetText("http://example.org");
    edit->Properties().SetSingleClick(true);
    edit->EnsureViewInfoReady();
    const TRect text = edit->EditViewInfo().ClientRect;
    ASSERT_GT(text.Left, 0);
    ASSERT_GT(text.Top, 0);
    // Sent as such: QTest takes the point (0, 0) for the widget's centre.
    auto click = [this](QPoint at) {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, edit->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &e);
        }
    };
    for (const QPoint& frame : {QPoint(0, 0), QPoint(edit->width() - 1, edit->height() - 1),
                                QPoint(0, edit->height() / 2), QPoint(text.Left - 1, text.Top - 1)}) {
        click(frame);
        EXPECT_TRUE(recorder.opened.isEmpty()) << frame.x() << "," << frame.y();
        recorder.opened.clear();
    }
    click(QPoint(text.Left, text.Top));
    EXPECT_EQ(recorder.opened, (QStringList{"http://example.org"}));

    // Nor does a double click on the frame open a double-click link.
    recorder.opened.clear();
    edit->Properties().SetSingleClick(false);
    for (const QPoint& at : {QPoint(0, 0), QPoint(text.Left, text.Top)}) {
        click(at);
        QMouseEvent e(QEvent::MouseButtonDblClick, at, edit->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(edit, &e);
        QMouseEvent up(QEvent::MouseButtonRelease, at, edit->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(edit, &up);
    }
    EXPECT_EQ(recorder.opened, (QStringList{"http://example.org"}));
}

// The start key opens the link and goes no further: a key that edits does not edit as well.
TEST_F(HyperLinkEditTest, TheStartKeyIsTakenByTheLink)
{
    edit->SetText("http://example.org");
    edit->Properties().SetStartKey(platform::ShortCut(platform::VK_DELETE, {}));
    Focus(Inner());
    edit->SelectRange(0, 0);
    QTest::keyClick(Inner(), Qt::Key_Delete);
    EXPECT_EQ(recorder.opened, (QStringList{"http://example.org"}));
    EXPECT_EQ(Inner()->text(), QStringLiteral("http://example.org"));
    // An empty editor has nothing to open, and nothing to warn of.
    HyperLinkWarnings warnings;
    edit->SetText(QString());
    recorder.opened.clear();
    QTest::keyClick(Inner(), Qt::Key_Delete);
    EXPECT_TRUE(recorder.opened.isEmpty());
    EXPECT_TRUE(HyperLinkWarnings::Lines().isEmpty()) << HyperLinkWarnings::Lines().join('\n').toStdString();
}

// A host (a grid) that activates its auto-selecting link cell on a click's release: a
// single-click link leaves its text unselected and that release opens it; a double-click link is
// selected whole, as any such cell, and opens on nothing but a double click.
TEST_F(HyperLinkEditTest, AHostsActivatingClickOpensASingleClickLinkUnselected)
{
    const QString address = QStringLiteral("http://example.org");
    for (const bool singleClick : {true, false}) {
        SCOPED_TRACE(singleClick ? "single click" : "double click");
        std::unique_ptr<TcxCustomEditData> held;  // outlives the cell
        auto* host = new TCustomControl(form.get());
        const auto gone = qScopeGuard([host] { delete host; });
        host->SetBounds(0, 40, 250, 40);
        auto* cell = CreateHeld<TcxHyperLinkEdit>(host, true);
        cell->SetBounds(10, 5, 200, 21);
        cell->SetVisible(false);
        cell->Properties().SetSingleClick(singleClick);
        cell->Properties().SetAutoSelect(true);
        cell->SetEditValue(Variant(address));
        host->OnMouseUp = [&](TObject*, TMouseButton, TShiftState shift, int x, int y) {
            TcxCustomEditData* data = held.get();
            cell->ActivateByMouse(shift, x, y, data);
            if (data != held.get()) held.reset(data);
        };
        recorder.opened.clear();
        QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(40, 15));
        ASSERT_TRUE(cell->isVisible());
        EXPECT_EQ(cell->SelLength(), singleClick ? 0 : int(address.size()));
        EXPECT_EQ(recorder.opened, singleClick ? QStringList{address} : QStringList{});
        cell->SetVisible(false);
    }
}

// Tabbing into a link leaves its address unselected, so a following click or key does not replace
// it; a program that turns auto-select on gets the whole address selected.
TEST_F(HyperLinkEditTest, TabbingInSelectsTheAddressOnlyWithAutoSelectTurnedOn)
{
    const QString address = QStringLiteral("http://example.org");
    edit->SetEditValue(Variant(address));
    for (const bool turnedOn : {false, true}) {
        SCOPED_TRACE(turnedOn ? "auto-select on" : "as created");
        if (turnedOn) edit->Properties().SetAutoSelect(true);
        Focus(next);
        QTest::keyClick(next, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_TRUE(edit->Focused());
        EXPECT_EQ(edit->SelLength(), turnedOn ? int(address.size()) : 0);
    }
}

// The hand of a single-click link stands in for the default pointer only: a pointer the program
// chose stays, and turning single-click off gives the default back.
TEST_F(HyperLinkEditTest, TheHandReplacesOnlyTheDefaultPointer)
{
    edit->Properties().SetSingleClick(true);
    EXPECT_EQ(edit->Cursor(), LinkHandCursor);
    edit->Properties().SetSingleClick(false);
    EXPECT_EQ(edit->Cursor(), crDefault);

    edit->SetCursor(crCross);
    edit->Properties().SetSingleClick(true);
    EXPECT_EQ(edit->Cursor(), crCross);
    EXPECT_EQ(Inner()->cursor().shape(), Qt::IBeamCursor);
    edit->Properties().SetSingleClick(false);
    EXPECT_EQ(edit->Cursor(), crCross);
}

// A refused address stays in the editor selected whole, single-click link or not, so typing
// replaces it (only a host's activating click leaves a single-click link unselected).
TEST_F(HyperLinkEditTest, ARefusedAddressIsSelectedWholeForRetyping)
{
    std::vector<std::string> reports;
    const ExceptionReporter previous =
        SetExceptionReporter([&](const std::string&, const std::string& message) { reports.push_back(message); });
    const auto restore = qScopeGuard([&] { SetExceptionReporter(previous); });
    edit->Properties().OnValidate = [](TObject*, Variant& value, QString& errorText, bool& error) {
        error = value.ToString().contains(' ');
        if (error) errorText = QStringLiteral("No spaces in an address");
    };
    for (const bool singleClick : {true, false}) {
        SCOPED_TRACE(singleClick ? "single click" : "double click");
        edit->Properties().SetSingleClick(singleClick);
        edit->SetText({});
        reports.clear();
        Focus(Inner());
        QTest::keyClicks(Inner(), "www.exa mple.com");
        Focus(next);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return Inner()->hasFocus() && !edit->FocusNoticesHeld(); }));
        EXPECT_EQ(reports, std::vector<std::string>{"No spaces in an address"});
        EXPECT_EQ(Inner()->selectedText(), "www.exa mple.com");
    }
}

// The text shows underlined in the link colour; clBlue follows the look-and-feel's link colour.
TEST_F(HyperLinkEditTest, TextShowsUnderlinedInTheLinkColour)
{
    EXPECT_TRUE(edit->Style().ReadTextStyle() & fsUnderline);
    edit->Properties().SetLinkColor(clRed);
    EXPECT_EQ(edit->Style().ReadTextColor(), clRed);
    edit->Properties().SetLinkColor(clBlue);
    EXPECT_EQ(edit->Style().ReadTextColor(), edit->Properties().LinkColorInEffect(&edit->LookAndFeel()));
}

// The ink of one colour in an image: how many pixels, and the longest run of them in one row (an
// underline makes a long one, letters only short ones).
struct LinkInk {
    int count = 0;
    int longest = 0;
};
LinkInk InkOf(const QImage& image, TColor color)
{
    const QRgb target = ColorToQRgb(color);
    LinkInk ink;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const bool on = std::abs(qRed(p) - qRed(target)) < 60 && std::abs(qGreen(p) - qGreen(target)) < 60 &&
                            std::abs(qBlue(p) - qBlue(target)) < 60;
            run = on ? run + 1 : 0;
            ink.count += on;
            ink.longest = std::max(ink.longest, run);
        }
    }
    return ink;
}

// A host's cell of the editor's properties, 200 x 21, painted on white with the pointer at `pointer`.
QImage HostCell(const TcxCustomHyperLinkEditProperties& source, const QString& text, TPoint pointer)
{
    TcxHyperLinkEditProperties properties{nullptr};
    properties.Assign(&source);
    TcxContainerStyles styles{nullptr, TcxEditStyle::StaticClass()};
    auto& style = static_cast<TcxEditStyle&>(styles.NormalStyle());
    style.SetColor(clWhite);
    QImage image(200, 21, QImage::Format_RGB32);
    image.fill(Qt::white);
    TCanvas canvas(&image);
    canvas.Font().SetName("DejaVu Sans");
    TcxCanvas cx(&canvas);
    std::unique_ptr<TcxCustomEditViewInfo> viewInfo(
        static_cast<TcxCustomEditViewInfo*>(properties.ClassType()->ViewInfoClass()->Create().release()));
    auto viewData = properties.CreateViewData(&style, true);
    viewData->PrepareViewInfoValue(Variant(text), *viewInfo);
    viewData->Calculate(cx, {0, 0, 200, 21}, pointer, 0, 0, *viewInfo, true);
    viewInfo->PaintTo(cx);
    return image;
}

// The link shows in its colour and underlined wherever it is drawn: the editor on the form, with
// or without the focus, with the pointer over it or not, its colour set before it showed or while
// it shows, and a host's cell of the same properties, the pointer over the cell or not.
TEST_F(HyperLinkEditTest, TheLinkShowsUnderlinedInItsColourLiveAndInAHostsCell)
{
    struct Case {
        const char* name;
        TColor color;
        bool whileShown;
        bool focused;
        bool hot;
    };
    const Case cases[] = {
        {"default colour", clBlue, false, false, false},
        {"own colour", clRed, false, false, false},
        {"own colour set while shown", clRed, true, false, false},
        {"own colour, focused", clRed, false, true, false},
        {"own colour, pointer over it", clRed, false, false, true},
        {"colour set while shown, focused and hot", clGreen, true, true, true},
    };
    const QString text = QStringLiteral("www.example.com");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit->Hide();
        edit->Style().SetColor(clWhite);
        edit->Properties().SetLinkColor(c.whileShown ? clBlack : c.color);
        edit->SetText(text);
        edit->Show();
        QApplication::processEvents();
        if (c.whileShown) edit->Properties().SetLinkColor(c.color);
        Focus(c.focused ? static_cast<QWidget*>(Inner()) : next);
        const QPoint over(40, 10);
        if (c.hot) {
            QTest::mouseMove(Inner(), over);
            QEnterEvent enter{QPointF(over), QPointF(over), QPointF(Inner()->mapToGlobal(over))};
            QApplication::sendEvent(edit, &enter);
        }
        QApplication::processEvents();
        // Inside the border, whose colour may come near the link's.
        const QRect client(Inner()->mapTo(edit, QPoint(0, 0)), Inner()->size());
        const LinkInk live = InkOf(edit->grab(client).toImage(), c.color);
        EXPECT_GT(live.count, 30) << "the text is in the link colour";
        EXPECT_GT(live.longest, 60) << "an underline runs under the text";
        const LinkInk host = InkOf(HostCell(edit->Properties(), text, c.hot ? TPoint{40, 10} : TPoint{-1, -1}), c.color);
        EXPECT_GT(host.count, 30) << "the host's text is in the link colour";
        EXPECT_GT(host.longest, 60) << "an underline runs under the host's text";
        EXPECT_NEAR(host.longest, live.longest, 12) << "the host underlines as far as the editor does";
        if (c.hot) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(edit, &leave);
        }
    }
}

// A link takes its form's font as any editor does, from the start and after its settings changed:
// the colour and underline it re-applies leave it following the form.
TEST_F(HyperLinkEditTest, ALinkFollowsItsFormsFont)
{
    const auto formFont = [this](const char* name) {
        TFont font;
        font.Assign(&form->Font());
        font.SetName(QString::fromLatin1(name));
        form->SetFont(font);
    };
    formFont("DejaVu Serif");
    EXPECT_EQ(edit->Font().Name(), "DejaVu Serif");
    EXPECT_EQ(Inner()->font().family(), "DejaVu Serif");
    edit->Properties().SetSingleClick(true);
    edit->Properties().SetLinkColor(clRed);
    formFont("DejaVu Sans Mono");
    EXPECT_EQ(edit->Font().Name(), "DejaVu Sans Mono");
    EXPECT_EQ(Inner()->font().family(), "DejaVu Sans Mono");
    EXPECT_TRUE(edit->ParentFont());
}

// A skin whose links are red rather than the default blue.
class RedLinkSkin : public TcxUltraFlatLookAndFeelPainter {
public:
    TColor HyperlinkColor() const override { return clRed; }
};

// The red-link skin as the application's skin while it lives.
class RedLinksApplicationSkin {
public:
    RedLinksApplicationSkin()
    {
        static const RedLinkSkin skin;
        ExtendedStylePainters()->Register("Red links", &skin);
        m_application.SetSkinName("Red links");
    }
    ~RedLinksApplicationSkin()
    {
        m_application.SetSkinName(QString());
        ExtendedStylePainters()->Unregister("Red links");
    }
    RedLinksApplicationSkin(const RedLinksApplicationSkin&) = delete;
    RedLinksApplicationSkin& operator=(const RedLinksApplicationSkin&) = delete;

private:
    TcxLookAndFeelController m_application;
};

// Under an application-wide skin, a link of the default colour shows in the skin's link colour,
// underlined, however the editor came to be and before anything about it changed: made before its
// form showed or on the shown form, made in place as a host makes it, given its bounds or only
// moved into place at the size it was made with.
TEST_F(HyperLinkEditTest, ALinkOfTheDefaultColourShowsInTheSkinsLinkColour)
{
    const RedLinksApplicationSkin skin;
    struct Case {
        const char* name;
        bool madeWhileShown;
        bool inPlace;
        bool onlyMoved;
    };
    const Case cases[] = {
        {"made before the form showed", false, false, false},
        {"made on the shown form", true, false, false},
        {"made on the shown form, only moved", true, false, true},
        {"made in place on the shown form", true, true, false},
        {"made in place on the shown form, only moved", true, true, true},
    };
    const QString text = QStringLiteral("www.example.com");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TcxHyperLinkEdit* link = edit;
        std::unique_ptr<TcxHyperLinkEdit> made;
        if (c.madeWhileShown) {
            made.reset(CreateHeld<TcxHyperLinkEdit>(form.get(), c.inPlace));
            link = made.get();
            if (c.onlyMoved)
                link->SetTop(50);
            else
                link->SetBounds(10, 50, 200, 21);
        }
        link->SetEditValue(Variant(text));
        link->Show();
        QApplication::processEvents();
        QLineEdit* inner = link->InnerLineEdit()->LineEdit();
        const QImage image = link->grab(QRect(inner->mapTo(link, QPoint(0, 0)), inner->size())).toImage();
        const LinkInk red = InkOf(image, clRed);
        EXPECT_GT(red.count, 30) << "the text is in the skin's link colour";
        EXPECT_GT(red.longest, 60) << "an underline runs under the text";
        EXPECT_EQ(InkOf(image, clBlue).count, 0) << "nothing is left in the default blue";
    }
}

// The link colour of a cell a host paints and of the in-place editor that replaces it when the user
// clicks into it are one and the same, so the cell keeps its colour as the user enters and leaves it:
// a skin's link colour stands in for the default one, a colour the program set wins over the skin's.
TEST_F(HyperLinkEditTest, AHostsCellShowsTheLinkInTheColourItsEditorShows)
{
    struct Case {
        const char* name;
        bool skinned;
        TColor set;  // clBlue: left at the default
        TColor shown;
    };
    const Case cases[] = {
        {"no skin, default colour", false, clBlue, clBlue},
        {"no skin, colour set", false, clGreen, clGreen},
        {"red-link skin, default colour", true, clBlue, clRed},
        {"red-link skin, colour set", true, clGreen, clGreen},
    };
    // Which of the colours in play the text shows in: the one with the most ink.
    const auto linkColourOf = [](const QImage& image) {
        TColor most = clNone;
        int mostInk = 0;
        for (const TColor colour : {clBlue, clRed, clGreen}) {
            const int ink = InkOf(image, colour).count;
            if (ink > mostInk) {
                most = colour;
                mostInk = ink;
            }
        }
        return most;
    };
    const QString text = QStringLiteral("www.example.com");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<RedLinksApplicationSkin> skin;
        if (c.skinned) skin.emplace();
        TcxHyperLinkEditProperties cell{nullptr};
        cell.SetLinkColor(c.set);
        const QImage host = HostCell(cell, text, {-1, -1});
        const std::unique_ptr<TcxHyperLinkEdit> live(CreateHeld<TcxHyperLinkEdit>(form.get(), true));
        live->Properties().Assign(&cell);
        live->SetBounds(10, 50, 200, 21);
        live->SetEditValue(Variant(text));
        live->Show();
        QApplication::processEvents();
        QLineEdit* inner = live->InnerLineEdit()->LineEdit();
        const QImage editor = live->grab(QRect(inner->mapTo(live.get(), QPoint(0, 0)), inner->size())).toImage();
        EXPECT_EQ(linkColourOf(editor), c.shown) << "the editor's link colour";
        EXPECT_EQ(linkColourOf(host), linkColourOf(editor)) << "the host's cell in the editor's link colour";
        EXPECT_GT(InkOf(host, c.shown).longest, 60) << "the host's cell underlined in that colour";
    }
}

// A host painting a link cell: properties and a style, no editor.
class HyperLinkCellPaintTest : public paintertest::PainterFixture {
protected:
    edittest::EditUnits editUnits;
    TcxHyperLinkEditProperties properties{nullptr};
    TcxContainerStyles styles{nullptr, TcxEditStyle::StaticClass()};
    std::unique_ptr<TcxCustomEditViewInfo> viewInfo;

    // The longest run of link-coloured pixels in one row of a painted 160 x 24 cell, and their count.
    std::pair<int, int> LinkInk(bool selected = false)
    {
        Reset(160, 24);
        viewInfo.reset(static_cast<TcxCustomEditViewInfo*>(properties.ClassType()->ViewInfoClass()->Create().release()));
        auto& style = static_cast<TcxEditStyle&>(styles.NormalStyle());
        style.SetColor(clWhite);
        auto viewData = properties.CreateViewData(&style, true);
        viewData->PrepareViewInfoValue(Variant(QStringLiteral("www.example.com")), *viewInfo);
        viewData->Calculate(*cx, {0, 0, 160, 24}, {-1, -1}, 0, 0, *viewInfo, false);
        static_cast<TcxCustomTextEditViewInfo&>(*viewInfo).SelectionBar = selected;
        viewInfo->PaintTo(*cx);
        int longest = 0, count = 0;
        for (int y = 0; y < 24; ++y) {
            int run = 0;
            for (int x = 0; x < 160; ++x) {
                const QRgb p = image.pixel(x, y);
                const bool link = qRed(p) > 160 && qGreen(p) < 110 && qBlue(p) < 110;
                run = link ? run + 1 : 0;
                count += link;
                longest = std::max(longest, run);
            }
        }
        return {longest, count};
    }
};

TEST_F(HyperLinkCellPaintTest, AHostPaintsTheValueUnderlinedInTheLinkColour)
{
    properties.SetLinkColor(clRed);
    const auto [longest, count] = LinkInk();
    EXPECT_NE(dynamic_cast<TcxHyperLinkEditViewInfo*>(viewInfo.get()), nullptr);
    EXPECT_GT(count, 30) << "the text is in the link colour";
    EXPECT_GT(longest, 60) << "an underline runs under the text";
    // A cell drawn selected shows the selection's colours instead, and no underline: no row of its
    // text holds a long run of the selection's text colour.
    EXPECT_EQ(LinkInk(true).second, 0);
    const TRect text = static_cast<TcxCustomTextEditViewInfo&>(*viewInfo).TextRect;
    const QRgb highlightText = ColorToQRgb(ColorToRGB(clHighlightText));
    int selectedLongest = 0;
    for (int y = std::max(0, text.Top); y < std::min(24, text.Bottom); ++y) {
        int run = 0;
        for (int x = std::max(0, text.Left); x < std::min(160, text.Right); ++x) {
            run = image.pixel(x, y) == highlightText ? run + 1 : 0;
            selectedLongest = std::max(selectedLongest, run);
        }
    }
    EXPECT_LT(selectedLongest, longest / 2) << "a selected cell underlines nothing";
    // The link keeps the cell's font: a larger one gives larger letters.
    static_cast<TcxEditStyle&>(styles.NormalStyle()).Font().SetSize(14);
    EXPECT_GT(LinkInk().second, count * 3 / 2);
}

// A host repainting a cell it calculated once (uncovered, say) shows it as before: the link's colour
// is the text's only: a text button beside it that follows the cell's text colour keeps it on every
// paint.
TEST_F(HyperLinkCellPaintTest, ACellPaintedAgainLooksTheSameAndOnlyItsTextTakesTheLinkColour)
{
    properties.SetLinkColor(clRed);
    TcxEditButton& button = *properties.Buttons().AddButton();
    button.SetKind(bkText);
    button.SetCaption(QStringLiteral("Go"));
    button.SetTextColor(clDefault);  // the caption in the cell's text colour
    auto& style = static_cast<TcxEditStyle&>(styles.NormalStyle());
    style.SetColor(clWhite);
    style.SetTextColor(clBlack);
    const std::unique_ptr<TcxCustomEditViewInfo> cell =
        hostcelltest::CalculateCell(properties, style, Variant(QStringLiteral("www.example.com")), {0, 0, 200, 21});
    ASSERT_EQ(cell->ButtonCount(), 1);
    const TRect b = cell->Button(0).Bounds;
    for (int paint = 1; paint <= 2; ++paint) {
        const QImage image = hostcelltest::PaintCell(*cell, 201, 22);
        const QImage caption = image.copy(b.Left, b.Top, b.Width(), b.Height());
        EXPECT_GT(InkOf(caption, clBlack).count, 5) << "paint " << paint << ": the caption in the cell's text colour";
        EXPECT_EQ(InkOf(caption, clRed).count, 0) << "paint " << paint << ": no caption in the link colour";
        EXPECT_GT(InkOf(image, clRed).longest, 60) << "paint " << paint << ": the link shows underlined";
    }
}

}  // namespace

// The start key and the prefix rule of a shared repository item reach the hosts that read them,
// once per change and not when set to what they were.
TEST(HyperLinkEditSharedItem, StartKeyAndPrefixRuleReachTheItemsHosts)
{
    texteditorstest::CountingItemHost host;
    texteditorstest::ItemOf<TcxHyperLinkEditProperties> item;
    item.AddListener(&host);
    TcxHyperLinkEditProperties& shared = item.Shared();
    shared.SetStartKey(shared.StartKey() + 1);
    EXPECT_EQ(host.changes, 1);
    shared.SetUsePrefix(shared.UsePrefix() == TcxHyperLinkEditUsePrefix::upAlways ? TcxHyperLinkEditUsePrefix::upNever
                                                                                 : TcxHyperLinkEditUsePrefix::upAlways);
    EXPECT_EQ(host.changes, 2);
    shared.SetStartKey(shared.StartKey());
    shared.SetUsePrefix(shared.UsePrefix());
    EXPECT_EQ(host.changes, 2);
    item.RemoveListener(&host);
}
