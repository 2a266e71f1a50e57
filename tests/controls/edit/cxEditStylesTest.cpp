/*
 * Tests how an edit style's values resolve for each state: a state's own assignment first, then
 * its base (normal) style, then an attached controller, then a fixed default. Some values set on a
 * hot, focused or disabled style land on the base style, while button style stays per state. The
 * tests also cover change notices, Assign, streaming through a controller (only values that were
 * set are written or read back), and refusal of unknown names. Last, they check that the edit unit
 * installs a shared controller and a default repository while it runs, and removes both when it
 * ends.
 */
#include "EditTestSupport.h"

#include "controls/edit/cxEdit_Repository.h"

#include "platform/ComponentStreams.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>

using namespace edittest;

namespace {

// A container with edit styles that is stand-alone or embedded in a host.
class EditStyledContainer : public TcxContainer {
    PLATFORM_CLASS(EditStyledContainer, TcxContainer)
public:
    // EditStyle below downcasts whatever Styles() hands back, so it relies on this class being the
    // one the collection builds its styles from.
    TcxContainerStyleClass StyleClass() const override { return TcxEditStyle::StaticClass(); }
    // The shared-controller test shows the effect: an embedded container gets no fallback
    // controller, while a stand-alone one follows the shared one.
    bool IsEmbeddedInHost() const override { return m_inPlace; }
    // Defaults to the normal state; any other state is reached by passing its constant.
    TcxEditStyle& EditStyle(int state = cssNormal) { return static_cast<TcxEditStyle&>(Styles().StyleOfState(state)); }

protected:
    // Protected, so the tests build it through Create<EditStyledContainer>(flag), which passes the
    // flag straight here.
    explicit EditStyledContainer(bool inPlace) : m_inPlace(inPlace) {}

private:
    bool m_inPlace;
};

// Each test gets a fresh styles collection and controller, so no assignment or attachment carries
// from one test to the next.
class EditStyleTest : public ::testing::Test {
protected:
    // Declared first, so it is constructed before styles and controller and destroyed after them.
    EditUnits units;
    // A collection with no owner that builds TcxEditStyle objects for its states.
    std::unique_ptr<TcxContainerStyles> styles =
        std::make_unique<TcxContainerStyles>(nullptr, TcxEditStyle::StaticClass());
    std::unique_ptr<TcxEditStyleController> controller = std::make_unique<TcxEditStyleController>();

    // Tests install handlers that capture their own locals by reference; clearing the handler here
    // means no notice sent while the fixture is torn down can reach those dead locals.
    void TearDown() override { styles->SetOnChanged(nullptr); }
    // The same downcast as EditStyledContainer::EditStyle, applied to the fixture's own
    // collection.
    TcxEditStyle& State(int state) { return static_cast<TcxEditStyle&>(styles->StyleOfState(state)); }
};

// ---- resolution -----------------------------------------------------------------------------

struct ResolutionCase {
    // Becomes the generated test's name through the naming lambda at INSTANTIATE_TEST_SUITE_P, so
    // it must be unique and a valid identifier.
    const char* name;
    // May be null, meaning nothing is set and the read must give the fallback default.
    std::function<void(TcxContainerStyles&, TcxEditStyleController&)> setup;
    int state;
    // Turns the value under test into an int, so enums and bools fit one table.
    std::function<int(const TcxEditStyle&)> read;
    // For a bool reader, 1 means true and 0 means false.
    int expected;
};

// Free-function copy of the fixture's State, because the table's setup lambdas cannot reach
// fixture members.
TcxEditStyle& Of(TcxContainerStyles& styles, int state) { return static_cast<TcxEditStyle&>(styles.StyleOfState(state)); }
int ButtonStyleOf(const TcxEditStyle& s) { return s.ButtonStyle(); }
int TransparencyOf(const TcxEditStyle& s) { return s.ButtonTransparency(); }
int PopupBorderOf(const TcxEditStyle& s) { return s.PopupBorderStyle(); }
int DirectionOf(const TcxEditStyle& s) { return s.GradientDirection(); }
int GradientOf(const TcxEditStyle& s) { return s.Gradient(); }
int GradientButtonsOf(const TcxEditStyle& s) { return s.GradientButtons(); }
// Attaches the controller to the normal style only; the cases show that other states reach it
// through their base.
void Attach(TcxContainerStyles& s, TcxEditStyleController& c) { s.NormalStyle().SetStyleController(&c); }

// For example, "FocusedTransparencyLandsOnTheBaseStyle" sets transparency on the focused style,
// then reads the normal style and expects ebtHideInactive, because that value is held once for all
// states.
const ResolutionCase kResolution[] = {
    {"ButtonStyleFallsBackToDefault", nullptr, cssNormal, ButtonStyleOf, btsDefault},
    {"OwnButtonStyle", [](auto& s, auto&) { Of(s, cssNormal).SetButtonStyle(btsFlat); }, cssNormal, ButtonStyleOf,
     btsFlat},
    {"StateStyleTakesTheBaseButtonStyle", [](auto& s, auto&) { Of(s, cssNormal).SetButtonStyle(btsFlat); }, cssHot,
     ButtonStyleOf, btsFlat},
    {"ButtonStyleIsKeptPerState", [](auto& s, auto&) { Of(s, cssHot).SetButtonStyle(btsHotFlat); }, cssNormal,
     ButtonStyleOf, btsDefault},
    {"HotButtonStyleOnTheHotStyle", [](auto& s, auto&) { Of(s, cssHot).SetButtonStyle(btsHotFlat); }, cssHot,
     ButtonStyleOf, btsHotFlat},
    {"FocusedTransparencyLandsOnTheBaseStyle",
     [](auto& s, auto&) { Of(s, cssFocused).SetButtonTransparency(ebtHideInactive); }, cssNormal, TransparencyOf,
     ebtHideInactive},
    {"BaseTransparencyReachesEveryState", [](auto& s, auto&) { Of(s, cssNormal).SetButtonTransparency(ebtAlways); },
     cssDisabled, TransparencyOf, ebtAlways},
    {"GradientDirectionFallsBackToDown", nullptr, cssFocused, DirectionOf, dirDown},
    {"GradientFallsBackToNone", nullptr, cssFocused, GradientOf, 0},
    {"HotGradientDirectionLandsOnTheBaseStyle", [](auto& s, auto&) { Of(s, cssHot).SetGradientDirection(dirLeft); },
     cssNormal, DirectionOf, dirLeft},
    {"HotGradientButtonsLandOnTheBaseStyle", [](auto& s, auto&) { Of(s, cssHot).SetGradientButtons(true); },
     cssNormal, GradientButtonsOf, 1},
    {"HotGradientLandsOnTheBaseStyle", [](auto& s, auto&) { Of(s, cssHot).SetGradient(true); }, cssNormal, GradientOf, 1},
    {"BaseGradientButtonsReachEveryState", [](auto& s, auto&) { Of(s, cssNormal).SetGradientButtons(true); },
     cssDisabled, GradientButtonsOf, 1},
    {"ControllerButtonStyleReachesTheStyle",
     [](auto& s, auto& c) {
         // Written on the controller's base style, so it reaches the normal state once attached.
         c.Style().SetButtonStyle(btsUltraFlat);
         Attach(s, c);
     },
     cssNormal, ButtonStyleOf, btsUltraFlat},
    {"OwnButtonStyleBeatsTheController",
     [](auto& s, auto& c) {
         c.Style().SetButtonStyle(btsUltraFlat);
         Attach(s, c);
         // Set after attaching, yet the style's own value still wins over the controller's.
         Of(s, cssNormal).SetButtonStyle(bts3D);
     },
     cssNormal, ButtonStyleOf, bts3D},
    {"ControllerHotButtonStyleReachesOnlyTheHotState",
     [](auto& s, auto& c) {
         // Only the controller's hot style is set, so reading the focused state finds nothing
         // there and falls back to btsDefault.
         c.StyleHot().SetButtonStyle(btsOffice11);
         Attach(s, c);
     },
     cssFocused, ButtonStyleOf, btsDefault},
    {"ControllerPopupBorderWrittenOnItsStateStyleReachesEveryState",
     [](auto& s, auto& c) {
         // Popup border is held once like transparency: written on the controller's focused style,
         // it still answers when the hot state is read.
         c.StyleFocused().SetPopupBorderStyle(epbsFrame3D);
         Attach(s, c);
     },
     cssHot, PopupBorderOf, epbsFrame3D},
    // Gradient buttons a state style does not hold are the base style's gradient buttons, whatever
    // the base's own gradient.
    {"BaseGradientAloneLeavesTheStatesButtonsFlat", [](auto& s, auto&) { Of(s, cssNormal).SetGradient(true); },
     cssHot, GradientButtonsOf, 0},
    {"BaseGradientButtonsWithoutGradientReachTheState",
     [](auto& s, auto&) {
         // Gradient is set to false explicitly here; the state still gets the base's gradient
         // buttons, showing that gradient does not gate them.
         Of(s, cssNormal).SetGradientButtons(true);
         Of(s, cssNormal).SetGradient(false);
     },
     cssFocused, GradientButtonsOf, 1},
    {"ControllerGradientAloneLeavesTheStatesButtonsFlat",
     [](auto& s, auto& c) {
         // The controller's gradient alone leaves a state's gradient buttons at 0.
         c.Style().SetGradient(true);
         Attach(s, c);
     },
     cssDisabled, GradientButtonsOf, 0},
    {"ControllerGradientButtonsWithoutGradientReachTheState",
     [](auto& s, auto& c) {
         c.Style().SetGradientButtons(true);
         Attach(s, c);
     },
     cssHot, GradientButtonsOf, 1},
    {"GradientThroughTheController",
     [](auto& s, auto& c) {
         c.Style().SetGradient(true);
         Attach(s, c);
     },
     cssFocused, GradientOf, 1},
};

// Combines the fixture's fresh styles and controller with one table row per instantiated test.
class EditStyleResolutionTest : public EditStyleTest, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(EditStyleResolutionTest, ResolvesAssignedThenControllerThenFallback)
{
    const ResolutionCase& c = GetParam();
    // Setup runs before the read, so attaching and assigning happen in the order each lambda
    // writes them.
    if (c.setup) c.setup(*styles, *controller);
    EXPECT_EQ(c.read(State(c.state)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, EditStyleResolutionTest, ::testing::ValuesIn(kResolution),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditStyleTest, HasAssignedValueAnswersTheEditValuesAsTheirReadersFindThem)
{
    // The focused write lands on the base, so both normal and hot report transparency as assigned,
    // while button style stays unassigned.
    State(cssFocused).SetButtonTransparency(ebtInactive);
    EXPECT_TRUE(State(cssNormal).HasAssignedValue(svButtonTransparency));
    EXPECT_TRUE(State(cssHot).HasAssignedValue(svButtonTransparency));
    EXPECT_FALSE(State(cssNormal).HasAssignedValue(svButtonStyle));
    controller->StyleHot().SetButtonStyle(btsFlat);
    State(cssNormal).SetStyleController(controller.get());
    // Once the controller is attached to the normal style, its hot style's button style counts as
    // assigned for the hot state, but not for disabled.
    EXPECT_TRUE(State(cssHot).HasAssignedValue(svButtonStyle));
    EXPECT_FALSE(State(cssDisabled).HasAssignedValue(svButtonStyle));
}

TEST_F(EditStyleTest, ValueTableNamesAndPublishedValues)
{
    const TcxEditStyle& root = State(cssNormal);
    // Sixteen values in all; index 16 is the first one with no name.
    EXPECT_EQ(root.NumberOfStyleValues(), 16);
    const char* const names[] = {"ButtonStyle", "ButtonTransparency", "PopupBorderStyle", "GradientButtons",
                                 "Gradient", "GradientDirection"};
    // The six edit values are numbered consecutively from svButtonStyle, in the order of the names
    // array.
    for (int i = 0; i < 6; ++i) {
        QString name;
        ASSERT_TRUE(root.NameOfStyleValue(svButtonStyle + i, name));
        EXPECT_EQ(name, QString::fromLatin1(names[i]));
    }
    QString name;
    // A value shared with the plain container style still answers with its name.
    EXPECT_TRUE(root.NameOfStyleValue(svBorderStyle, name));
    EXPECT_EQ(name, "BorderStyle");
    EXPECT_FALSE(root.NameOfStyleValue(16, name));
    // The hidden mask is compared as a whole value.
    EXPECT_EQ(root.HiddenExtendedStyleValues(), 0xFA78u);
    // Of these, only button style is published on a state style, matching the values that land on
    // the base.
    EXPECT_TRUE(root.IsPublishedOnStateStyle("ButtonStyle"));
    EXPECT_FALSE(root.IsPublishedOnStateStyle("ButtonTransparency"));
    EXPECT_FALSE(root.IsPublishedOnStateStyle("GradientDirection"));
}

TEST_F(EditStyleTest, AWriteNotifiesOnceAndAnUnchangedWriteNotAtAll)
{
    int changes = 0;
    // Starts true, so it turns false only if a notice reads the close button after the false value
    // has been stored.
    bool closeButtonSeen = true;  // as the notice finds it
    styles->SetOnChanged([&](platform::TObject*) {
        ++changes;
        closeButtonSeen = State(cssNormal).PopupCloseButton();
    });
    // Six writes with three repeats: each repeat writes the value already held, so the count below
    // expects 3.
    State(cssHot).SetGradient(true);
    State(cssHot).SetGradient(true);
    State(cssNormal).SetButtonStyle(bts3D);
    State(cssNormal).SetButtonStyle(bts3D);
    State(cssFocused).SetPopupCloseButton(false);
    State(cssFocused).SetPopupCloseButton(false);
    EXPECT_EQ(changes, 3);
    // Written on the focused style, yet read back from the normal one: the close button is held
    // once for the editor.
    EXPECT_FALSE(State(cssNormal).PopupCloseButton());
    EXPECT_FALSE(closeButtonSeen);
}

TEST_F(EditStyleTest, AssignCopiesTheEditValuesWithOneNotice)
{
    TcxContainerStyles source(nullptr, TcxEditStyle::StaticClass());
    auto& from = static_cast<TcxEditStyle&>(source.NormalStyle());
    from.SetButtonStyle(btsSimple);
    from.SetButtonTransparency(ebtAlways);
    from.SetPopupBorderStyle(epbsFlat);
    from.SetGradientButtons(true);
    from.SetGradient(true);
    from.SetGradientDirection(dirUp);
    from.SetPopupCloseButton(false);
    int changes = 0;
    styles->SetOnChanged([&](platform::TObject*) { ++changes; });
    // Seven values change in one Assign, yet the handler counts a single notice.
    State(cssNormal).Assign(&from);
    EXPECT_EQ(changes, 1);
    const TcxEditStyle& to = State(cssNormal);
    EXPECT_EQ(to.ButtonStyle(), btsSimple);
    EXPECT_EQ(to.ButtonTransparency(), ebtAlways);
    EXPECT_EQ(to.PopupBorderStyle(), epbsFlat);
    EXPECT_TRUE(to.GradientButtons());
    EXPECT_TRUE(to.Gradient());
    EXPECT_EQ(to.GradientDirection(), dirUp);
    EXPECT_FALSE(to.PopupCloseButton());
    // A copied value counts as assigned on the target, not just as an equal value.
    EXPECT_TRUE(to.HasAssignedValue(svGradientDirection));
}

// The popup's close button is one setting of the editor: a state style that had another style
// assigned to it still reports its base style's setting, before and after the base changes.
TEST_F(EditStyleTest, AStateStyleReportsItsBasesCloseButtonAfterAnAssign)
{
    TcxContainerStyles source(nullptr, TcxEditStyle::StaticClass());
    auto& from = static_cast<TcxEditStyle&>(source.NormalStyle());
    // The source holds the opposite of the base's setting, so an Assign that took the source's
    // close button would show as a mismatch.
    from.SetPopupCloseButton(!State(cssNormal).PopupCloseButton());
    for (const int state : {cssHot, cssFocused, cssDisabled}) {
        SCOPED_TRACE(state);
        State(state).Assign(&from);
        EXPECT_EQ(State(state).PopupCloseButton(), State(cssNormal).PopupCloseButton());
        // Flipping the base after each Assign checks that the state follows the base and not a
        // copy taken at assign time.
        State(cssNormal).SetPopupCloseButton(!State(cssNormal).PopupCloseButton());
        EXPECT_EQ(State(state).PopupCloseButton(), State(cssNormal).PopupCloseButton());
    }
}

TEST_F(EditStyleTest, ControllerStylesSurviveStreaming)
{
    controller->Style().SetButtonStyle(btsHotFlat);
    controller->Style().SetButtonTransparency(ebtInactive);
    controller->Style().SetPopupBorderStyle(epbsSingle);
    controller->Style().SetGradient(true);
    controller->Style().SetGradientDirection(dirRight);
    controller->StyleHot().SetButtonStyle(btsFlat);
    platform::TMemoryStream stream;
    // Round trip: write the controller, rewind, then read into a fresh one.
    platform::TWriter(stream).WriteComponent(*controller);
    stream.SetPosition(0);
    TcxEditStyleController read;
    platform::TReader(stream).ReadComponent(read);
    EXPECT_EQ(read.Style().ButtonStyle(), btsHotFlat);
    EXPECT_EQ(read.Style().ButtonTransparency(), ebtInactive);
    EXPECT_EQ(read.Style().PopupBorderStyle(), epbsSingle);
    EXPECT_TRUE(read.Style().Gradient());
    EXPECT_EQ(read.Style().GradientDirection(), dirRight);
    EXPECT_EQ(read.StyleHot().ButtonStyle(), btsFlat);
    // The controller's focused style was never set, so it stays unassigned after the read.
    EXPECT_FALSE(read.StyleFocused().HasAssignedValue(svButtonStyle));
}

// Each value of a stored style is written exactly when it was set: one set alone writes its own
// name and no other.
TEST_F(EditStyleTest, AStoredStyleWritesTheValuesSetAndNoOthers)
{
    struct Case {
        const char* name;
        int value;
        std::function<void(TcxEditStyle&)> set;
    };
    const Case cases[] = {
        {"ButtonStyle", svButtonStyle, [](TcxEditStyle& s) { s.SetButtonStyle(btsFlat); }},
        {"ButtonTransparency", svButtonTransparency, [](TcxEditStyle& s) { s.SetButtonTransparency(ebtAlways); }},
        {"PopupBorderStyle", svPopupBorderStyle, [](TcxEditStyle& s) { s.SetPopupBorderStyle(epbsFrame3D); }},
        {"Gradient", svGradient, [](TcxEditStyle& s) { s.SetGradient(true); }},
        {"GradientDirection", svGradientDirection, [](TcxEditStyle& s) { s.SetGradientDirection(dirLeft); }},
    };
    // The style's values are written as "Style.<name>", followed by the value's type byte.
    const auto names = [](const QByteArray& bytes, const char* name) {
        // Match the full path so that a value's name alone, met elsewhere in the stream, does not
        // count.
        const QByteArray path = QByteArray("Style.") + name;
        // Every occurrence is tried, moving one byte past each one, until one is followed by a
        // non-letter.
        for (qsizetype at = bytes.indexOf(path); at >= 0; at = bytes.indexOf(path, at + 1)) {
            const qsizetype next = at + path.size();
            // A letter right after the path means a longer name; for example "Style.Gradient"
            // found inside "Style.GradientDirection" is followed by 'D' and is skipped.
            if (next >= bytes.size() || !std::isalpha(static_cast<unsigned char>(bytes[next]))) return true;
        }
        return false;
    };
    for (const Case& written : cases) {
        // A fresh controller per case, so exactly one value is set when it is written.
        TcxEditStyleController source;
        written.set(source.Style());
        platform::TMemoryStream stream;
        platform::TWriter(stream).WriteComponent(source);
        for (const Case& other : cases)
            EXPECT_EQ(names(stream.Data(), other.name), other.name == written.name)
                << written.name << " set, " << other.name << " written";
        stream.SetPosition(0);
        TcxEditStyleController read;
        platform::TReader(stream).ReadComponent(read);
        // After the read back, only the value that was set counts as assigned.
        for (const Case& other : cases)
            EXPECT_EQ(read.Style().HasAssignedValue(other.value), other.name == written.name) << written.name;
    }
}

// A container's plain style gives an edit style the settings they share, and which of them are
// assigned: an edit setting the plain style cannot hold falls back to its default.
TEST_F(EditStyleTest, APlainContainerStyleGivesTheSettingsItShares)
{
    // The plain container style class, which holds border style but no edit values.
    TcxContainerStyles plain{nullptr, TcxContainerStyle::StaticClass()};
    plain.NormalStyle().SetBorderStyle(cbsFlat);
    // Set before the Assign so the check below shows the Assign reset it and did not leave it
    // alone.
    State(cssNormal).SetButtonStyle(btsHotFlat);
    // Border style is copied, and button style, which the plain style cannot hold, drops back to
    // btsDefault.
    State(cssNormal).Assign(&plain.NormalStyle());
    EXPECT_EQ(State(cssNormal).ReadBorderStyle(), cbsFlat);
    EXPECT_EQ(State(cssNormal).ButtonStyle(), btsDefault);
}

// A stored form naming a button style there is none of is refused with the name it gave.
TEST_F(EditStyleTest, AStoredStyleOfNoKnownNameIsRefusedByName)
{
    controller->Style().SetButtonStyle(btsHotFlat);
    platform::TMemoryStream written;
    platform::TWriter(written).WriteComponent(*controller);
    QByteArray bytes = written.Data();
    // Finds the stored enum name so it can be altered in place.
    const qsizetype at = bytes.indexOf("btsHotFlat");
    ASSERT_GE(at, 0);
    // 10 is the length of "btsHotFlat", so the stream's byte count stays the same and only the
    // name differs.
    bytes.replace(at, 10, "btsHotFlax");
    platform::TMemoryStream stream;
    stream.WriteBuffer(bytes.constData(), bytes.size());
    stream.SetPosition(0);
    TcxEditStyleController read;
    try {
        platform::TReader(stream).ReadComponent(read);
        // Reaching this line means the read accepted a name that matches no button style.
        ADD_FAILURE() << "read";
    } catch (const platform::EReadError& e) {
        // The message must carry both the property name and the unknown value.
        EXPECT_NE(std::string(e.what()).find("ButtonStyle btsHotFlax"), std::string::npos) << e.what();
    }
}

// ---- the shared controller ------------------------------------------------------------------

TEST_F(EditStyleTest, AStandAloneEditorFollowsTheSharedControllerAnInPlaceOneDoesNot)
{
    ASSERT_NE(SharedEditStyleController(), nullptr);
    SharedEditStyleController()->Style().SetButtonStyle(btsOffice11);
    const auto standAlone = Create<EditStyledContainer>(false);
    const auto inPlace = Create<EditStyledContainer>(true);
    EXPECT_EQ(standAlone->EditStyle().ButtonStyle(), btsOffice11);
    EXPECT_EQ(standAlone->EditStyle(cssFocused).ButtonStyle(), btsOffice11);
    // The in-place container gets no controller, so its value stays the default and unassigned.
    EXPECT_EQ(inPlace->EditStyle().ButtonStyle(), btsDefault);
    EXPECT_EQ(inPlace->EditStyle().StyleController(), nullptr);
    EXPECT_FALSE(inPlace->EditStyle().HasAssignedValue(svButtonStyle));
}

TEST_F(EditStyleTest, ADirectAccessStyleHasNoFallbackController)
{
    SharedEditStyleController()->Style().SetButtonStyle(btsOffice11);
    // Built with no owner and true as its second argument; it does not follow the shared
    // controller set just above.
    TcxEditStyle direct(nullptr, true);
    EXPECT_EQ(direct.ButtonStyle(), btsDefault);
    direct.SetButtonStyle(btsFlat);
    EXPECT_EQ(direct.ButtonStyle(), btsFlat);
    // A controller given to it lends it nothing either: it reads only what is set on it.
    TcxEditStyleController lender;
    lender.Style().SetPopupBorderStyle(epbsFrame3D);
    TcxEditStyle lent(nullptr, true);
    lent.SetStyleController(&lender);
    EXPECT_FALSE(lent.HasAssignedValue(svPopupBorderStyle));
    // Compared with a fresh style's value rather than a literal, so the test holds whatever that
    // default is.
    EXPECT_EQ(lent.PopupBorderStyle(), TcxEditStyle(nullptr, true).PopupBorderStyle());
    lent.SetStyleController(nullptr);
}

TEST(EditUnitTest, TheSharedControllerIsTheDefaultControllerWhileTheUnitRuns)
{
    // Painter units stay alive across the whole test, outside the block in which the edit unit
    // runs.
    paintertest::PainterUnits painters;
    {
        // Leaving this block ends the unit; the checks after it show both controllers are null
        // once it has.
        platform::TUnitInitList units({cxEditUnit()});
        units.InitializeAll();
        ASSERT_NE(SharedEditStyleController(), nullptr);
        EXPECT_EQ(DefaultStyleController(), SharedEditStyleController());
        EXPECT_EQ(SharedEditStyleController()->StyleClass(), TcxEditStyle::StaticClass());
    }
    EXPECT_EQ(SharedEditStyleController(), nullptr);
    EXPECT_EQ(DefaultStyleController(), nullptr);
}

// A finished unit takes its default repository along: a unit run again starts with none of the
// items made before.
TEST(EditUnitTest, AUnitRunAgainStartsWithAnEmptyDefaultRepository)
{
    paintertest::PainterUnits painters;
    // Two runs in a row: the item made in the first must not be in the repository of the second.
    for (int run = 0; run < 2; ++run) {
        platform::TUnitInitList units({cxEditUnit()});
        units.InitializeAll();
        EXPECT_EQ(DefaultEditRepositoryInstance().Count(), 0) << run;
        DefaultEditRepositoryInstance().CreateItem(TcxEditRepositoryItem::StaticClass());
    }
}

// A default controller the program chose meanwhile is the program's: the unit leaves it in place.
TEST(EditUnitTest, TheUnitLeavesADefaultControllerTheProgramChose)
{
    paintertest::PainterUnits painters;
    TcxEditStyleController chosen;
    {
        platform::TUnitInitList units({cxEditUnit()});
        units.InitializeAll();
        // Set while the unit is running, so the unit's finalization has to leave it in place.
        SetDefaultStyleController(&chosen);
    }
    EXPECT_EQ(DefaultStyleController(), &chosen);
    // Clears the pointer before chosen, a local, is destroyed, so no later test sees it.
    SetDefaultStyleController(nullptr);
}

}  // namespace
