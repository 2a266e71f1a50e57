/*
 * Checks how TcxContainerStyles resolves each style value: a value assigned on the style wins,
 * then one reached through a chain of style controllers, then a fallback that depends on the state
 * and on whether a container owns the styles. Further tests cover change notices and their order,
 * linking and freeing controllers, assignment and reset, font scaling on read, and
 * written-then-read stream copies. The StyleTest fixture gives each test fresh ownerless styles
 * and a fresh controller. The kResolution table drives one parameterised body, which runs each
 * row's setup before reading the chosen state's value.
 */
#include "controls/core/cxContainer.h"

#include "PainterTestSupport.h"

#include "platform/ComponentStreams.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace paintertest;

namespace {

// gtest builds a new fixture for every test, so styles and controller never carry values between
// tests; only the global default controller outlives a test, and the test that sets it clears it
// again.
class StyleTest : public ::testing::Test {
protected:
    PainterUnits units;
    // With a null owner there is no container, so the no-container fallbacks apply, such as
    // clBtnFace for the root colour.
    std::unique_ptr<TcxContainerStyles> styles =
        std::make_unique<TcxContainerStyles>(nullptr, TcxContainerStyle::StaticClass());
    // Declared after styles, so it is destroyed first; as the freeing test shows, styles linked to
    // it then fall back to the default controller.
    std::unique_ptr<TcxStyleController> controller = std::make_unique<TcxStyleController>();

    // Handlers of a test see only that test's changes.
    void TearDown() override { styles->SetOnChanged(nullptr); }

    // Values marked as root values are kept on this normal style even when they are written or
    // read through a state style.
    TcxContainerStyle& Root() { return styles->NormalStyle(); }
    // Maps a state constant (cssNormal, cssDisabled, cssFocused, cssHot) to its style in the set.
    TcxContainerStyle& State(int state) { return styles->StyleOfState(state); }
};

// ---- resolution -----------------------------------------------------------------------------

struct ResolutionCase {
    const char* name;
    // May be null, in which case the row reads the untouched defaults.
    std::function<void(TcxContainerStyles&, TcxStyleController&)> setup;
    int state;
    // Returns long long so that colours, bit sets and bools can all be compared against the one
    // expected field.
    std::function<long long(const TcxContainerStyle&)> read;
    // Bool values are written as 1 or 0.
    long long expected;
};

// These adapters let a table row choose which value to read.
long long BorderColorOf(const TcxContainerStyle& s) { return s.BorderColor(); }
long long ColorOf(const TcxContainerStyle& s) { return s.Color(); }
long long TextColorOf(const TcxContainerStyle& s) { return s.TextColor(); }
long long TextStyleOf(const TcxContainerStyle& s) { return s.TextStyle(); }
long long ShadowOf(const TcxContainerStyle& s) { return s.Shadow(); }
long long EdgesOf(const TcxContainerStyle& s) { return s.Edges(); }
long long TransparentBorderOf(const TcxContainerStyle& s) { return s.TransparentBorder(); }

// Only the normal style is linked; the state styles reach the controller through it, as the
// hot-state row shows.
void Attach(TcxContainerStyles& styles, TcxStyleController& controller)
{
    styles.NormalStyle().SetStyleController(&controller);
}

// Each row's name becomes the test's name suffix, so names must be unique and use only letters,
// digits and underscores.
const ResolutionCase kResolution[] = {
    {"RootBorderColorFallsBackToWindowFrame", nullptr, cssNormal, BorderColorOf, clWindowFrame},
    {"DisabledBorderColorFallsBackToButtonShadow", nullptr, cssDisabled, BorderColorOf, clBtnShadow},
    {"FocusedBorderColorFollowsTheRoot",
     [](TcxContainerStyles& s, TcxStyleController&) { s.NormalStyle().SetBorderColor(clRed); }, cssFocused,
     BorderColorOf, clRed},
    {"DisabledBorderColorIgnoresTheRoot",
     [](TcxContainerStyles& s, TcxStyleController&) { s.NormalStyle().SetBorderColor(clRed); }, cssDisabled,
     BorderColorOf, clBtnShadow},
    {"ControllerStateStyleGivesTheValueOfThatState",
     [](TcxContainerStyles& s, TcxStyleController& c) {
         // Only the controller's hot style gets the value; the next row uses the same setup and
         // shows that cssNormal still falls back to clWindowFrame.
         c.StyleHot().SetBorderColor(clBlue);
         Attach(s, c);
     },
     cssHot, BorderColorOf, clBlue},
    {"ControllerHotValueDoesNotReachTheNormalState",
     [](TcxContainerStyles& s, TcxStyleController& c) {
         c.StyleHot().SetBorderColor(clBlue);
         Attach(s, c);
     },
     cssNormal, BorderColorOf, clWindowFrame},
    {"OwnValueBeatsTheController",
     [](TcxContainerStyles& s, TcxStyleController& c) {
         c.Style().SetColor(clBlue);
         Attach(s, c);
         // Written after linking, the own clRed still wins over the controller's clBlue, so a
         // later link is not needed to overwrite and an earlier one does not block.
         s.NormalStyle().SetColor(clRed);
     },
     cssNormal, ColorOf, clRed},
    {"RootWithoutContainerFollowsTheParentColour", nullptr, cssNormal, ColorOf, clBtnFace},
    {"DisabledWithoutContainerTakesTheRootColour",
     [](TcxContainerStyles& s, TcxStyleController&) { s.NormalStyle().SetColor(clLime); }, cssDisabled, ColorOf,
     clLime},
    {"RootTextColourIsTheFontColour",
     [](TcxContainerStyles& s, TcxStyleController&) {
         // The root's text colour is never set here; it is read from the font's colour.
         TFont font;
         font.SetColor(clMaroon);
         s.NormalStyle().SetFont(&font);
     },
     cssNormal, TextColorOf, clMaroon},
    {"DisabledTextColourIsButtonShadow", nullptr, cssDisabled, TextColorOf, clBtnShadow},
    {"HotTextColourFollowsTheRoot",
     [](TcxContainerStyles& s, TcxStyleController&) { s.NormalStyle().SetTextColor(clTeal); }, cssHot,
     TextColorOf, clTeal},
    {"FocusedTextStyleFollowsTheRootFontStyle",
     [](TcxContainerStyles& s, TcxStyleController&) {
         TFont font;
         // Both bits are set, so the row shows the whole bit set passes from the root font to the
         // focused state.
         font.SetStyle(fsBold | fsItalic);
         s.NormalStyle().SetFont(&font);
     },
     cssFocused, TextStyleOf, fsBold | fsItalic},
    {"StateStylesReadRootValuesFromTheRoot",
     [](TcxContainerStyles& s, TcxStyleController&) { s.NormalStyle().SetShadow(true); }, cssHot, ShadowOf, 1},
    {"RootValueWrittenOnAStateStyleLandsOnTheRoot",
     [](TcxContainerStyles& s, TcxStyleController&) { s.HotStyle().SetEdges(bLeft | bTop); }, cssNormal, EdgesOf,
     bLeft | bTop},
    {"ControllerRootValueReachesEveryState",
     [](TcxContainerStyles& s, TcxStyleController& c) {
         // false is chosen because the fallback is true (last row), so reading 0 on cssDisabled
         // proves the controller value reached that state.
         c.Style().SetTransparentBorder(false);
         Attach(s, c);
     },
     cssDisabled, TransparentBorderOf, 0},
    {"TransparentBorderFallsBackToTrue", nullptr, cssFocused, TransparentBorderOf, 1},
};

// Each row gets its own fresh fixture.
class ResolutionTest : public StyleTest, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(ResolutionTest, ResolvesAssignedThenControllerThenFallback)
{
    const ResolutionCase& c = GetParam();
    // A null setup leaves everything at defaults.
    if (c.setup) c.setup(*styles, *controller);
    // The read happens after setup, so values set there are visible through the chosen state
    // style.
    EXPECT_EQ(c.read(State(c.state)), c.expected);
}

// gtest requires these names to be valid identifiers, which is why the row names contain no
// spaces.
INSTANTIATE_TEST_SUITE_P(Values, ResolutionTest, ::testing::ValuesIn(kResolution),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StyleTest, ValueComesThroughAChainOfControllers)
{
    // Two hops: outer controls controller's normal style, and controller controls Root, so the
    // focused colour travels outer, then controller, then this set.
    TcxStyleController outer;
    outer.StyleFocused().SetColor(clNavy);
    controller->Style().SetStyleController(&outer);
    Root().SetStyleController(controller.get());
    EXPECT_EQ(State(cssFocused).Color(), clNavy);
    // A value reached through the controller chain counts as assigned; the hot state has no colour
    // anywhere in the chain, so it does not.
    EXPECT_TRUE(State(cssFocused).HasAssignedValue(svColor));
    EXPECT_FALSE(State(cssHot).HasAssignedValue(svColor));
}

// Whether every value, the transparent border included, counts as assigned when it comes from
// the controller.
TEST_F(StyleTest, HasAssignedValueAnswersForEveryValue)
{
    // false is set rather than relying on the fallback true, so the assigned bit comes from the
    // controller value itself.
    controller->Style().SetTransparentBorder(false);
    controller->Style().SetShadow(true);
    Root().SetStyleController(controller.get());
    EXPECT_TRUE(Root().HasAssignedValue(svTransparentBorder));
    EXPECT_TRUE(Root().HasAssignedValue(svShadow));
    EXPECT_FALSE(Root().HasAssignedValue(svHotTrack));
    // Unlinking drops the controller-provided assignments at once.
    Root().SetStyleController(nullptr);
    EXPECT_FALSE(Root().HasAssignedValue(svTransparentBorder));
    Root().SetTransparentBorder(true);
    EXPECT_TRUE(Root().HasAssignedValue(svTransparentBorder));
    // An index equal to the count is out of range and answers false instead of failing.
    EXPECT_FALSE(Root().HasAssignedValue(Root().NumberOfStyleValues()));
}

TEST_F(StyleTest, RootBorderStyleFollowsTheLookAndFeelKind)
{
    // The root has no border style of its own, so its border style is derived from the
    // look-and-feel kind in each row.
    const std::pair<TcxLookAndFeelKind, TcxContainerBorderStyle> rows[] = {
        {lfFlat, cbsFlat}, {lfStandard, cbs3D}, {lfUltraFlat, cbsUltraFlat}, {lfOffice11, cbsOffice11}};
    for (const auto& [kind, border] : rows) {
        Root().LookAndFeel().SetKind(kind);
        EXPECT_EQ(Root().BorderStyle(), border) << "kind " << kind;
    }
}

struct BorderRow {
    // root is the style set on the normal style; emphasised is what focused and hot show while hot
    // tracking is on.
    TcxContainerBorderStyle root, emphasised;
};

TEST_F(StyleTest, StateBorderStylesFollowTheTableOnlyWithHotTracking)
{
    const BorderRow rows[] = {{cbsNone, cbsFlat},   {cbsSingle, cbsThick},         {cbsThick, cbsThick},
                              {cbsFlat, cbs3D},     {cbs3D, cbs3D},                {cbsUltraFlat, cbsUltraFlat},
                              {cbsOffice11, cbsOffice11}};
    for (const BorderRow& row : rows) {
        Root().SetBorderStyle(row.root);
        // With hot tracking on, e.g. root cbsSingle gives cbsThick for focused and hot while
        // disabled keeps cbsSingle.
        Root().SetHotTrack(true);
        EXPECT_EQ(State(cssFocused).BorderStyle(), row.emphasised) << "root " << row.root;
        EXPECT_EQ(State(cssHot).BorderStyle(), row.emphasised) << "root " << row.root;
        EXPECT_EQ(State(cssDisabled).BorderStyle(), row.root) << "root " << row.root;
        // With hot tracking off, every state shows the root style unchanged.
        Root().SetHotTrack(false);
        EXPECT_EQ(State(cssFocused).BorderStyle(), row.root) << "root " << row.root;
        EXPECT_EQ(State(cssHot).BorderStyle(), row.root) << "root " << row.root;
    }
}

TEST_F(StyleTest, StateStyleFontWriteChangesTheRootFontAndSetsItsBit)
{
    TFont font;
    font.SetName(QStringLiteral("Courier New"));
    // The font is a root value: writing it through the focused style changes the root font and
    // sets the root's bit, not the focused style's bit.
    State(cssFocused).SetFont(&font);
    EXPECT_EQ(Root().Font().Name(), QStringLiteral("Courier New"));
    EXPECT_TRUE(Root().AssignedValues() & StyleValueBit(svFont));
    EXPECT_FALSE(State(cssFocused).AssignedValues() & StyleValueBit(svFont));
}

TEST_F(StyleTest, ControllerFontIsCopiedWhileTheOwnFontIsNotAssigned)
{
    TFont font;
    font.SetName(QStringLiteral("Arial"));
    controller->Style().SetFont(&font);
    Root().SetStyleController(controller.get());
    // The root shows the controller's font while its own font bit stays clear.
    EXPECT_EQ(Root().Font().Name(), QStringLiteral("Arial"));
    EXPECT_FALSE(Root().AssignedValues() & StyleValueBit(svFont));
    font.SetName(QStringLiteral("Tahoma"));
    // SetFont is called again after the name change, and that call is what reaches the root.
    controller->Style().SetFont(&font);
    EXPECT_EQ(Root().Font().Name(), QStringLiteral("Tahoma"));
}

TEST_F(StyleTest, DirectAccessStyleKeepsWhatItIsGiven)
{
    TFont font;
    font.SetStyle(fsUnderline);
    // The true argument makes a style that treats every value as assigned from the start and keeps
    // what it is given.
    TcxContainerStyle style(nullptr, true);
    int notices = 0;
    style.OnChanged = [&](TObject*) { ++notices; };
    EXPECT_EQ(style.AssignedValues(), 404u);
    style.SetFont(&font);
    style.SetColor(clYellow);
    style.SetTextColor(clPurple);
    // The style keeps the very font object passed in, so the addresses match.
    EXPECT_EQ(&style.Font(), &font);
    EXPECT_EQ(style.Color(), clYellow);
    EXPECT_EQ(style.TextColor(), clPurple);
    // TextStyle is read from the given font's style.
    EXPECT_EQ(style.TextStyle(), unsigned(fsUnderline));
    // An unset border colour reads clDefault, not a system colour fallback.
    EXPECT_EQ(style.BorderColor(), clDefault);
    EXPECT_EQ(style.Edges(), 0u);
    EXPECT_FALSE(style.Shadow());
    EXPECT_TRUE(style.TransparentBorder());
    for (int i = 0; i < style.NumberOfStyleValues(); ++i) EXPECT_TRUE(style.HasAssignedValue(i)) << i;
    // None of the writes above produced a notice.
    EXPECT_EQ(notices, 0);
}

TEST_F(StyleTest, NameTableAndPublishedNames)
{
    QString name;
    // Index 9 is the last name in the table and 10 is past its end.
    EXPECT_TRUE(Root().NameOfStyleValue(9, name));
    EXPECT_EQ(name, QStringLiteral("TransparentBorder"));
    EXPECT_FALSE(Root().NameOfStyleValue(10, name));
    int index = -1;
    // Lookup ignores case: "hottrack" finds svHotTrack.
    EXPECT_TRUE(Root().StyleValueIndexByName(QStringLiteral("hottrack"), index));
    EXPECT_EQ(index, int(svHotTrack));
    EXPECT_FALSE(Root().StyleValueIndexByName(QStringLiteral("Nothing"), index));
    EXPECT_TRUE(Root().IsPublishedOnStateStyle(QStringLiteral("BorderColor")));
    EXPECT_FALSE(Root().IsPublishedOnStateStyle(QStringLiteral("Shadow")));
    EXPECT_FALSE(Root().IsPublishedOnStateStyle(QStringLiteral("StyleController")));
    // Names the table does not know count as published.
    EXPECT_TRUE(Root().IsPublishedOnStateStyle(QStringLiteral("Unknown")));
}

// ---- change notices -------------------------------------------------------------------------

TEST_F(StyleTest, WriteNotifiesOnceAndAnUnchangedWriteNotAtAll)
{
    std::vector<TObject*> senders;
    // A handler set on the set hears every style's notice with that style as sender.
    styles->SetOnChanged([&](TObject* sender) { senders.push_back(sender); });
    State(cssHot).SetBorderColor(clRed);
    // An identical second write sends no notice.
    State(cssHot).SetBorderColor(clRed);
    State(cssFocused).SetShadow(true);  // lands on the root
    // ASSERT stops here if the count is wrong, so the indexing below stays in range.
    ASSERT_EQ(senders.size(), 2u);
    EXPECT_EQ(senders[0], &State(cssHot));
    EXPECT_EQ(senders[1], &Root());
}

TEST_F(StyleTest, TextColourEqualToTheResolvedOneDoesNotNotify)
{
    int notices = 0;
    Root().OnChanged = [&](TObject*) { ++notices; };
    Root().SetTextColor(clRed);
    EXPECT_EQ(notices, 1);
    // The second write equals the resolved colour, so no notice follows.
    Root().SetTextColor(clRed);
    EXPECT_EQ(notices, 1);
}

TEST_F(StyleTest, SuspendedNotificationsFireOnceWhenResumed)
{
    int notices = 0;
    Root().OnChanged = [&](TObject*) { ++notices; };
    Root().SuspendNotifications();
    // These writes are all held while suspended and produce a single notice on resume.
    Root().SetColor(clRed);
    Root().SetBorderStyle(cbsThick);
    Root().SetHotTrack(false);
    EXPECT_EQ(notices, 0);
    Root().ResumeNotifications();
    EXPECT_EQ(notices, 1);
}

TEST_F(StyleTest, ControllerChangeReachesItsEventThenEveryListenerInOrder)
{
    TcxContainerStyles second(nullptr, TcxContainerStyle::StaticClass());
    Root().SetStyleController(controller.get());
    second.NormalStyle().SetStyleController(controller.get());
    std::vector<std::string> log;
    // The expected order is the controller's own event first, then its linked styles in the order
    // they were linked.
    controller->OnStyleChanged = [&](TObject*) { log.push_back("controller"); };
    Root().OnChanged = [&](TObject*) { log.push_back("first"); };
    second.NormalStyle().OnChanged = [&](TObject*) { log.push_back("second"); };
    controller->StyleFocused().SetColor(clRed);
    const std::vector<std::string> expected = {"controller", "first", "second"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(State(cssFocused).Color(), clRed);
}

TEST_F(StyleTest, ControllerLookAndFeelIsTheMasterOfTheStyles)
{
    Root().SetStyleController(controller.get());
    // Linking makes the controller's look and feel the master of the style's own; unlinking clears
    // it.
    EXPECT_EQ(Root().LookAndFeel().MasterLookAndFeel(), &controller->Style().LookAndFeel());
    controller->Style().LookAndFeel().SetKind(lfStandard);
    // The root border style now follows the controller's kind through that master.
    EXPECT_EQ(Root().BorderStyle(), cbs3D);
    Root().SetStyleController(nullptr);
    EXPECT_EQ(Root().LookAndFeel().MasterLookAndFeel(), nullptr);
}

TEST_F(StyleTest, ControllerThatLoopsBackToThisStyleIsRefused)
{
    TcxStyleController a, b;
    a.Style().SetStyleController(&b);
    b.Style().SetStyleController(&a);  // a's normal style is controlled by b: a loop
    // Linking b back to a would close a loop, so the link is refused and stays null.
    EXPECT_EQ(b.Style().StyleController(), nullptr);
    // A refused link does not stop a later valid one.
    b.Style().SetStyleController(controller.get());
    EXPECT_EQ(b.Style().StyleController(), controller.get());
}

TEST_F(StyleTest, FreeingAControllerLeavesItsStylesOnTheDefaultOne)
{
    TcxStyleController defaults;
    defaults.Style().SetColor(clAqua);
    SetDefaultStyleController(&defaults);
    TcxContainerStyles first(nullptr, TcxContainerStyle::StaticClass());
    TcxContainerStyles second(nullptr, TcxContainerStyle::StaticClass());
    // With no own controller, the default one is in effect but StyleController still reports null.
    EXPECT_EQ(first.NormalStyle().ControllerInEffect(), &defaults);
    EXPECT_EQ(first.NormalStyle().StyleController(), nullptr);  // the default one is hidden
    auto shared = std::make_unique<TcxStyleController>();
    shared->Style().SetColor(clRed);
    first.NormalStyle().SetStyleController(shared.get());
    second.NormalStyle().SetStyleController(shared.get());
    EXPECT_EQ(first.NormalStyle().Color(), clRed);
    std::vector<std::string> log;
    first.NormalStyle().OnChanged = [&](TObject*) { log.push_back("first"); };
    second.NormalStyle().OnChanged = [&](TObject*) { log.push_back("second"); };
    // Freeing the shared controller notifies its styles, second before first, the reverse of
    // linking order.
    shared.reset();
    const std::vector<std::string> lastFirst = {"second", "first"};
    EXPECT_EQ(log, lastFirst);
    EXPECT_EQ(first.NormalStyle().ControllerInEffect(), &defaults);
    EXPECT_EQ(second.NormalStyle().Color(), clAqua);
    // The global default is cleared so that later tests do not see it.
    SetDefaultStyleController(nullptr);
    first.NormalStyle().SetStyleController(nullptr);
    second.NormalStyle().SetStyleController(nullptr);
}

TEST_F(StyleTest, AssignCopiesValuesAndMaskWithOneNotice)
{
    TcxContainerStyles source(nullptr, TcxContainerStyle::StaticClass());
    source.HotStyle().SetBorderColor(clGreen);
    source.HotStyle().SetTextStyle(fsBold);
    int notices = 0;
    State(cssHot).OnChanged = [&](TObject*) { ++notices; };
    // Both values and the mask are copied, with one notice for the whole assignment though two
    // values change.
    styles->AssignHotStyle(source.HotStyle());
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(State(cssHot).BorderColor(), clGreen);
    EXPECT_EQ(State(cssHot).TextStyle(), unsigned(fsBold));
    EXPECT_EQ(State(cssHot).AssignedValues(), source.HotStyle().AssignedValues());
}

TEST_F(StyleTest, ResetToDefaultsClearsTheMask)
{
    Root().SetColor(clRed);
    Root().SetShadow(true);
    Root().ResetToDefaults();
    // The mask is cleared and values return to the no-container fallbacks, so the colour reads
    // clBtnFace.
    EXPECT_EQ(Root().AssignedValues(), 0u);
    EXPECT_FALSE(Root().Shadow());
    EXPECT_EQ(Root().Color(), clBtnFace);
}

TEST_F(StyleTest, StoredPixelsPerInchScalesAssignedFontsToTheScreen)
{
    TFont font;
    font.SetHeight(-22);
    controller->Style().SetFont(&font);
    int notices = 0;
    controller->OnStyleChanged = [&](TObject*) { ++notices; };
    // Stored DPI twice the screen's halves font heights: -22 times screen over twice screen gives
    // -11, with one notice.
    controller->ReadPixelsPerInch(ScreenDPI().cy * 2);
    EXPECT_EQ(controller->Style().Font().Height(), -11);
    EXPECT_EQ(notices, 1);
    controller->ReadPixelsPerInch(ScreenDPI().cy * 2);  // unchanged: nothing
    EXPECT_EQ(controller->Style().Font().Height(), -11);
    EXPECT_EQ(notices, 1);
}

TEST_F(StyleTest, ControllerStylesGoThroughAFormStreamWithTheirAssignedValues)
{
    controller->Style().SetColor(clTeal);
    controller->Style().SetEdges(bLeft | bRight);
    controller->Style().SetTransparentBorder(false);
    TFont font;
    font.SetName(QStringLiteral("Arial"));
    font.SetHeight(-15);
    font.SetStyle(fsBold);
    controller->Style().SetFont(&font);
    controller->StyleHot().SetBorderStyle(cbsThick);
    controller->StyleDisabled().SetTextStyle(fsItalic | fsStrikeOut);
    TMemoryStream stream;
    TWriter(stream).WriteComponent(*controller);
    stream.SetPosition(0);
    TcxStyleController copy;
    TReader(stream).ReadComponent(copy);
    // Compares the masks of all four states from cssNormal to cssHot, so only given values come
    // back assigned.
    for (int state = cssNormal; state <= cssHot; ++state)
        EXPECT_EQ(copy.Styles().StyleOfState(state).AssignedValues(),
                  controller->Styles().StyleOfState(state).AssignedValues())
            << "state " << state;
    EXPECT_EQ(copy.Style().Color(), clTeal);
    EXPECT_EQ(copy.Style().Edges(), unsigned(bLeft | bRight));
    EXPECT_FALSE(copy.Style().TransparentBorder());
    EXPECT_EQ(copy.StyleHot().BorderStyle(), cbsThick);
    EXPECT_EQ(copy.StyleDisabled().TextStyle(), unsigned(fsItalic | fsStrikeOut));
    EXPECT_EQ(copy.Style().Font().Name(), QStringLiteral("Arial"));
    EXPECT_EQ(copy.Style().Font().Height(), -15);
    EXPECT_EQ(copy.Style().Font().Style(), unsigned(fsBold));
    // After reading, the copy reports the screen's vertical DPI.
    EXPECT_EQ(copy.PixelsPerInch(), ScreenDPI().cy);
}

TEST_F(StyleTest, AnUnassignedFontIsNotStoredAndStaysUnassigned)
{
    controller->Style().SetColor(clTeal);
    TMemoryStream stream;
    TWriter(stream).WriteComponent(*controller);
    // The raw stream bytes are searched for the font property prefix; its absence shows no font
    // property was written.
    EXPECT_EQ(stream.Data().indexOf("Font."), -1);
    stream.SetPosition(0);
    TcxStyleController copy;
    TReader(stream).ReadComponent(copy);
    EXPECT_FALSE(copy.Style().AssignedValues() & StyleValueBit(svFont));
}

TEST_F(StyleTest, UnknownBorderStyleInAStreamIsAReadError)
{
    TcxStyleController source;
    source.Style().SetBorderStyle(cbsSingle);
    TMemoryStream stream;
    TWriter(stream).WriteComponent(source);
    QByteArray bytes = stream.Data();
    // Finds the written enum name in the raw bytes.
    const int at = bytes.indexOf("cbsSingle");
    ASSERT_GE(at, 0);
    // Nine bytes replaced by a same-length name that is not a border style, so only the enum name
    // is wrong; reading it throws EReadError.
    bytes.replace(at, 9, "cbsSinglX");
    TMemoryStream bad(bytes);
    TcxStyleController copy;
    EXPECT_THROW(TReader(bad).ReadComponent(copy), EReadError);
}

// ---- with a container -----------------------------------------------------------------------

class ParentColorContainer : public TcxContainer {
public:
    using TcxContainer::TcxContainer;
    // Makes this container default to its parent's colour.
    bool DefaultsToParentColor() const override { return true; }
};

TEST_F(StyleTest, ContainerFallbackColoursDependOnItsParentColourDefault)
{
    auto plain = Create<TcxContainer>();
    // A container changes the fallbacks: clWindow for normal and focused, clBtnFace for disabled.
    EXPECT_EQ(plain->Style().Color(), clWindow);
    EXPECT_EQ(plain->StyleDisabled().Color(), clBtnFace);
    EXPECT_EQ(plain->StyleFocused().Color(), clWindow);
    EXPECT_EQ(plain->Color(), clWindow);
    EXPECT_FALSE(plain->ParentColor());

    auto parent = Create<TcxControl>();
    parent->SetColor(clOlive);
    auto follower = Create<ParentColorContainer>(parent.get());
    follower->Styles();
    EXPECT_TRUE(follower->ParentColor());
    // Both normal and disabled take the parent's clOlive.
    EXPECT_EQ(follower->Style().Color(), clOlive);
    EXPECT_EQ(follower->StyleDisabled().Color(), clOlive);
}

TEST_F(StyleTest, ContainerStoresOnlyPublishedAndNotIgnoredValues)
{
    auto container = Create<TcxContainer>();
    container->StyleHot().SetBorderColor(clRed);
    container->Style().SetShadow(true);
    // Values that were set are stored on their own styles.
    EXPECT_TRUE(container->StyleHot().IsValueStored(svBorderColor));
    EXPECT_TRUE(container->Style().IsValueStored(svShadow));
    // The container still refuses to store Shadow, which is not published on state styles.
    EXPECT_FALSE(container->StoresStyleProperty(QStringLiteral("Shadow"), true));
    // An unset colour is not stored.
    EXPECT_FALSE(container->Style().IsValueStored(svColor));
}

TEST_F(StyleTest, ContainerTakesTheStyleColourAndFont)
{
    auto container = Create<TcxContainer>();
    container->Style().SetColor(clYellow);
    // The style colour is pushed to the container's own Color.
    EXPECT_EQ(container->Color(), clYellow);
    TFont font;
    font.SetName(QStringLiteral("Courier New"));
    container->Style().SetFont(&font);
    EXPECT_EQ(container->Font().Name(), QStringLiteral("Courier New"));
    // Setting a style font also turns off ParentFont.
    EXPECT_FALSE(container->ParentFont());
}

}  // namespace

namespace {

// A container written to a stored form and read back keeps what its four state styles were given,
// and only that: a value left to the default stays unassigned in the copy.
TEST_F(StyleTest, AContainersStateStylesGoThroughAStoredForm)
{
    auto source = Create<TcxContainer>();
    source->Style().SetColor(clYellow);
    source->Style().SetBorderStyle(cbsThick);
    TFont font;
    font.SetName(QStringLiteral("Courier New"));
    font.SetHeight(-17);
    source->Style().SetFont(&font);
    source->StyleDisabled().SetColor(clSilver);
    source->StyleFocused().SetTextColor(clRed);
    source->StyleHot().SetBorderColor(clBlue);
    TMemoryStream stream;
    TWriter(stream).WriteComponent(*source);
    stream.SetPosition(0);
    auto copy = Create<TcxContainer>();
    TReader(stream).ReadComponent(*copy);
    // The masks match in every state, so unset values stay unassigned in the copy.
    for (int state = cssNormal; state <= cssHot; ++state)
        EXPECT_EQ(copy->Styles().StyleOfState(state).AssignedValues(),
                  source->Styles().StyleOfState(state).AssignedValues())
            << "state " << state;
    EXPECT_EQ(copy->Style().Color(), clYellow);
    // The container's own colour follows the read style colour.
    EXPECT_EQ(copy->Color(), clYellow);
    EXPECT_EQ(copy->Style().BorderStyle(), cbsThick);
    EXPECT_EQ(copy->Style().Font().Name(), QStringLiteral("Courier New"));
    EXPECT_EQ(copy->Font().Height(), -17);
    EXPECT_EQ(copy->StyleDisabled().Color(), clSilver);
    EXPECT_EQ(copy->StyleFocused().TextColor(), clRed);
    EXPECT_EQ(copy->StyleHot().BorderColor(), clBlue);

    // A fresh container stores no style value at all.
    auto fresh = Create<TcxContainer>();
    TMemoryStream plain;
    TWriter(plain).WriteComponent(*fresh);
    // No property containing "Style" appears anywhere in the stream.
    EXPECT_EQ(plain.Data().indexOf("Style"), -1);
}

}  // namespace
