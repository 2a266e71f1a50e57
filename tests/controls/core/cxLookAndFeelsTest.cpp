/*
 * Tests how each TcxLookAndFeel picks its painter and passes changes on. A look-and-feel takes its
 * kind, native style and skin name from an attached master or else from the shared root. A value
 * set on it directly is marked assigned and stops following the master. Changes reach OnChanged
 * handlers and watchers' MasterChanged as the set of values that actually changed. Further tests
 * cover controllers editing the root, the skin registry, palette notices, streaming of assigned
 * values, and the theme parts the themed painter requests from a recording backend.
 */
#include "PainterTestSupport.h"

#include "controls/core/cxScrollBar.h"
#include "platform/ComponentStreams.h"

#include <QCoreApplication>
#include <QEvent>

#include <optional>
#include <vector>

using namespace paintertest;

namespace {

// A watcher that records each changed-value set it is told about and counts destroy notices. Its
// optional onChanged hook runs inside MasterChanged, which lets a test edit the watcher list in
// the middle of a notice.
class RecordingWatcher : public TObject, public IcxLookAndFeelWatcher {
public:
    TObject* WatcherObject() override { return this; }
    void MasterChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changed) override
    {
        notices.push_back(changed);
        if (onChanged) onChanged(sender);
    }
    void MasterDestroying(TcxLookAndFeel*) override { ++destroying; }
    std::vector<TcxLookAndFeelValues> notices;
    int destroying = 0;
    std::function<void(TcxLookAndFeel*)> onChanged;
};

// The units live as long as each test, so Root() returns the shared root instead of null.
class LookAndFeelTest : public ::testing::Test {
protected:
    PainterUnits units;
    TcxLookAndFeel* Root() { return SharedRootLookAndFeel(); }
};

TEST_F(LookAndFeelTest, NewLookAndFeelDrawsUltraFlatByDefault)
{
    TcxLookAndFeel lf;
    // A fresh look-and-feel has no assigned values, so these are the root's defaults seen through
    // inheritance.
    EXPECT_EQ(lf.Kind(), lfUltraFlat);
    EXPECT_FALSE(lf.NativeStyle());
    EXPECT_TRUE(lf.SkinName().isEmpty());
    EXPECT_EQ(lf.Painter(), TcxUltraFlatLookAndFeelPainter::Instance());
    EXPECT_EQ(lf.EffectiveMaster(), Root());
}

struct KindCase {
    const char* name;
    TcxLookAndFeelKind kind;
    TcxCustomLookAndFeelPainterClass (*painter)();
};

class PainterForKindTest : public LookAndFeelTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PainterForKindTest, EachKindHasItsPainterAndNativeStyleWithoutThemesKeepsIt)
{
    TcxLookAndFeel lf;
    lf.SetKind(GetParam().kind);
    EXPECT_EQ(lf.Painter(), GetParam().painter());
    lf.SetNativeStyle(true);
    EXPECT_EQ(lf.Painter(), GetParam().painter());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PainterForKindTest,
    ::testing::Values(
        KindCase{"Flat", lfFlat, []() -> TcxCustomLookAndFeelPainterClass { return TcxFlatLookAndFeelPainter::Instance(); }},
        KindCase{"Standard", lfStandard,
                 []() -> TcxCustomLookAndFeelPainterClass { return TcxStandardLookAndFeelPainter::Instance(); }},
        KindCase{"UltraFlat", lfUltraFlat,
                 []() -> TcxCustomLookAndFeelPainterClass { return TcxUltraFlatLookAndFeelPainter::Instance(); }},
        KindCase{"Office11", lfOffice11,
                 []() -> TcxCustomLookAndFeelPainterClass { return TcxOffice11LookAndFeelPainter::Instance(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// An explicit painter draws everything, single themed objects too, whatever the settings say.
TEST_F(LookAndFeelTest, AnExplicitPainterAnswersForEveryObject)
{
    TcxLookAndFeel lf;
    lf.SetNativeStyle(true);
    lf.SetPainter(TcxWinXPLookAndFeelPainter::Instance());
    // The kind set after the explicit painter does not displace it.
    lf.SetKind(lfFlat);
    EXPECT_EQ(lf.Painter(), TcxWinXPLookAndFeelPainter::Instance());
    EXPECT_EQ(lf.PainterForThemedObject(totScrollBar), TcxWinXPLookAndFeelPainter::Instance());
    lf.SetPainter(nullptr);
    // Once the explicit painter is cleared, the themed object falls back to the kind's painter,
    // since themes are unusable here.
    EXPECT_EQ(lf.PainterForThemedObject(totScrollBar), TcxFlatLookAndFeelPainter::Instance());
}

TEST_F(LookAndFeelTest, SettingTheValueInForceMarksItAssignedAndStopsInheriting)
{
    TcxLookAndFeel lf;
    int events = 0;
    lf.OnChanged = [&](TcxLookAndFeel*, TcxLookAndFeelValues) { ++events; };
    // Setting the kind to the value already in force still marks it assigned. The value does not
    // change, so no event fires.
    lf.SetKind(lfUltraFlat);
    EXPECT_EQ(lf.AssignedValues(), lfvKind);
    EXPECT_EQ(events, 0);
    // The kind is assigned now, so the root's change neither reaches it nor fires its event.
    Root()->SetKind(lfStandard);
    EXPECT_EQ(lf.Kind(), lfUltraFlat);
    EXPECT_EQ(events, 0);
}

TEST_F(LookAndFeelTest, RootChangeReachesEveryInheritingLookAndFeelThroughChains)
{
    TcxLookAndFeel master, slave, own;
    // master has nothing attached, so it follows the root, and slave follows the root through it.
    slave.AttachToMaster(&master);
    own.SetKind(lfFlat);
    std::vector<TcxLookAndFeelValues> masterNotices, slaveNotices, ownNotices;
    master.OnChanged = [&](TcxLookAndFeel*, TcxLookAndFeelValues v) { masterNotices.push_back(v); };
    slave.OnChanged = [&](TcxLookAndFeel*, TcxLookAndFeelValues v) { slaveNotices.push_back(v); };
    own.OnChanged = [&](TcxLookAndFeel*, TcxLookAndFeelValues v) { ownNotices.push_back(v); };
    Root()->SetKind(lfOffice11);
    // Both the direct child of the root and the look-and-feel two steps down get one notice naming
    // only the kind.
    EXPECT_EQ(masterNotices, std::vector<TcxLookAndFeelValues>{lfvKind});
    EXPECT_EQ(slaveNotices, std::vector<TcxLookAndFeelValues>{lfvKind});
    EXPECT_EQ(slave.Kind(), lfOffice11);
    EXPECT_EQ(slave.Painter(), TcxOffice11LookAndFeelPainter::Instance());
    // A look-and-feel that sets the kind itself hears an empty change and keeps its kind.
    EXPECT_EQ(ownNotices, std::vector<TcxLookAndFeelValues>{});
    EXPECT_EQ(own.Kind(), lfFlat);
}

TEST_F(LookAndFeelTest, DestroyingAMasterReattachesItsSlavesToTheRoot)
{
    TcxLookAndFeel slave;
    std::vector<TcxLookAndFeelValues> notices;
    {
        // The master lives only in this block, so its destructor runs while slave is still
        // attached.
        TcxLookAndFeel master;
        master.SetKind(lfStandard);
        slave.AttachToMaster(&master);
        EXPECT_EQ(slave.Kind(), lfStandard);
        // The handler is attached after the last change inside the block, so the only notice
        // recorded is the one the destruction causes.
        slave.OnChanged = [&](TcxLookAndFeel*, TcxLookAndFeelValues v) { notices.push_back(v); };
    }
    EXPECT_EQ(slave.EffectiveMaster(), Root());
    EXPECT_EQ(slave.Kind(), lfUltraFlat);
    // Falling back to the root changes the effective kind from Standard to UltraFlat, which sends
    // one kind notice.
    EXPECT_EQ(notices, std::vector<TcxLookAndFeelValues>{lfvKind});
    Root()->SetKind(lfFlat);
    EXPECT_EQ(slave.Kind(), lfFlat);
}

TEST_F(LookAndFeelTest, NoLookAndFeelBecomesItsOwnMasterEvenThroughAChain)
{
    TcxLookAndFeel a, b;
    b.AttachToMaster(&a);
    // This attach would close a loop through b. Instead, a's effective master becomes the root.
    a.AttachToMaster(&b);
    EXPECT_EQ(a.EffectiveMaster(), Root());
    // Attaching to itself also leaves the root as the effective master.
    a.AttachToMaster(&a);
    EXPECT_EQ(a.EffectiveMaster(), Root());
    // The change spreads down the chain, and b still gets it through a.
    Root()->SetKind(lfStandard);  // would never return with a cycle
    EXPECT_EQ(b.Kind(), lfStandard);
}

TEST_F(LookAndFeelTest, AssignCopiesOwnValuesAndTheMaster)
{
    TcxLookAndFeel master, source, target;
    master.SetKind(lfOffice11);
    // source inherits Office11 from master, so its kind is not assigned; only its native style is.
    source.AttachToMaster(&master);
    source.SetNativeStyle(true);
    RecordingWatcher watcher;
    target.AddWatcher(&watcher);
    target.Assign(&source);
    // One notice naming everything the copy changed.
    ASSERT_EQ(watcher.notices.size(), 1u);
    // The kind changes because the master is copied, not because a value is assigned. Both changes
    // arrive together in a single notice.
    EXPECT_EQ(watcher.notices[0], lfvKind | lfvNativeStyle);
    target.RemoveWatcher(&watcher);
    // Only source's assigned native style becomes assigned in target; the kind still comes through
    // the copied master.
    EXPECT_EQ(target.AssignedValues(), lfvNativeStyle);
    EXPECT_EQ(target.Kind(), lfOffice11);
    EXPECT_TRUE(target.NativeStyle());
    EXPECT_EQ(target.EffectiveMaster(), &master);
}

// A watcher that removes itself and adds a new one while it is told: every watcher registered
// when the change began is told once, the new one not at all.
TEST_F(LookAndFeelTest, WatchersThatChangeTheListDuringANoticeAreToldOnce)
{
    RecordingWatcher first, second, late;  // outlive the look-and-feel that tells them
    TcxLookAndFeel lf;
    lf.AddWatcher(&first);
    lf.AddWatcher(&second);
    // During its own notice, first removes itself, adds late, then adds itself back.
    first.onChanged = [&](TcxLookAndFeel* sender) {
        sender->RemoveWatcher(&first);
        sender->AddWatcher(&late);
        sender->AddWatcher(&first);
    };
    lf.SetKind(lfStandard);
    // first is told only once, even though it was added again during the notice.
    EXPECT_EQ(first.notices.size(), 1u);
    EXPECT_EQ(second.notices.size(), 1u);
    EXPECT_TRUE(late.notices.empty());
    lf.SetKind(lfFlat);
    // late was added during the first change, so it is told from the second change on.
    EXPECT_EQ(late.notices.size(), 1u);
}

TEST_F(LookAndFeelTest, WatcherRemovingANeighbourDuringANoticeSkipsOnlyThatOne)
{
    RecordingWatcher first, second, third;
    TcxLookAndFeel lf;
    lf.AddWatcher(&first);
    lf.AddWatcher(&second);
    lf.AddWatcher(&third);
    // second is removed before its turn in the same notice, so it is skipped, while third, after
    // it, is still told.
    first.onChanged = [&](TcxLookAndFeel* sender) { sender->RemoveWatcher(&second); };
    lf.SetKind(lfStandard);
    EXPECT_EQ(first.notices.size(), 1u);
    EXPECT_TRUE(second.notices.empty());
    EXPECT_EQ(third.notices.size(), 1u);
}

TEST_F(LookAndFeelTest, ControllerEditsTheRootAndTheLastOneGoneResetsIt)
{
    TcxLookAndFeel lf;
    {
        TcxLookAndFeelController first, second;
        EXPECT_EQ(LookAndFeelControllerCount(), 2);
        first.SetKind(lfStandard);
        second.SetNativeStyle(true);
        // Each controller edits the same root, so the assigned values of both add up there.
        EXPECT_EQ(Root()->AssignedValues(), lfvKind | lfvNativeStyle);
        EXPECT_EQ(lf.Kind(), lfStandard);
        // Only the root accepts a controller.
        lf.AddWatcher(&first);
        // Adding a controller to a look-and-feel other than the root has no effect.
        EXPECT_FALSE(lf.HasWatcher(&first));
    }
    EXPECT_EQ(LookAndFeelControllerCount(), 0);
    // The root's assigned values reset once the last controller is destroyed, so inheriting
    // look-and-feels see the defaults again.
    EXPECT_EQ(Root()->AssignedValues(), 0);
    EXPECT_EQ(lf.Kind(), lfUltraFlat);
    EXPECT_FALSE(lf.NativeStyle());
}

TEST_F(LookAndFeelTest, ControllerRestoresDefaults)
{
    TcxLookAndFeelController controller;
    controller.SetKind(lfFlat);
    controller.SetSkinName("Forecourt");
    // The controller's getters read the root, so restoring defaults shows up as the root's default
    // values.
    controller.RestoreDefaults();
    EXPECT_EQ(controller.Kind(), lfUltraFlat);
    EXPECT_FALSE(controller.NativeStyle());
    EXPECT_TRUE(controller.SkinName().isEmpty());
}

TEST_F(LookAndFeelTest, RegisteredSkinPainterWinsOverTheKindUnlessTheNativeStyleIsInForce)
{
    TcxLookAndFeel lf;
    lf.SetSkinName("Nowhere");
    // An unregistered skin name leaves the kind's painter in place.
    EXPECT_EQ(lf.Painter(), TcxUltraFlatLookAndFeelPainter::Instance());
    ExtendedStylePainters()->Register("Forecourt", TcxFlatLookAndFeelPainter::Instance());
    // The lookup ignores case, as in the registry test.
    lf.SetSkinName("forecourt");
    EXPECT_EQ(lf.Painter(), TcxFlatLookAndFeelPainter::Instance());
    lf.SetNativeStyle(true);
    // With the native style in force, no skin painter is chosen.
    EXPECT_EQ(lf.SkinPainter(), nullptr);
    lf.SetNativeStyle(false);
    // The registry tells the look-and-feels that use a skin when its painters change.
    ExtendedStylePainters()->Register("Forecourt", TcxStandardLookAndFeelPainter::Instance());
    // Registering the name again replaces its painter, and the look-and-feel picks up the new one
    // without being touched.
    EXPECT_EQ(lf.Painter(), TcxStandardLookAndFeelPainter::Instance());
    ExtendedStylePainters()->Unregister("Forecourt");
    // After the name is removed, the painter falls back to the kind's painter.
    EXPECT_EQ(lf.Painter(), TcxUltraFlatLookAndFeelPainter::Instance());
}

TEST_F(LookAndFeelTest, AChangeOfSystemColoursMakesEveryWatcherRepaint)
{
    RecordingWatcher watcher;
    TcxLookAndFeel lf;
    lf.AddWatcher(&watcher);
    SystemPaletteChanged();
    // Told by the look-and-feel itself and again through the root it inherits from.
    ASSERT_FALSE(watcher.notices.empty());
    // Each notice names only the native style, whichever path it came by.
    for (TcxLookAndFeelValues v : watcher.notices) EXPECT_EQ(v, lfvNativeStyle);
}

TEST_F(LookAndFeelTest, TheApplicationsPaletteChangeIsAChangeOfSystemColours)
{
    RecordingWatcher watcher;
    TcxLookAndFeel lf;
    lf.AddWatcher(&watcher);
    QEvent change(QEvent::ApplicationPaletteChange);
    // The event is sent straight to the application object, the path a real palette change takes.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    EXPECT_FALSE(watcher.notices.empty());
}

TEST_F(LookAndFeelTest, EmptySkinNameSetExplicitlyIsKeptForStreaming)
{
    TcxLookAndFeel lf;
    // Before anything is set, an empty skin name is the default and is not written.
    EXPECT_FALSE(lf.WritesEmptySkinName());
    // Setting the empty name on purpose marks it stored, so a stream keeps it.
    lf.SetSkinName({});
    EXPECT_TRUE(lf.IsSkinNameStored());
    EXPECT_TRUE(lf.WritesEmptySkinName());
}

// ---- streams --------------------------------------------------------------------------------

struct StreamCase {
    const char* name;
    // Each field left empty means the value is not set on the source control.
    std::optional<TcxLookAndFeelKind> kind;
    std::optional<bool> nativeStyle;
    std::optional<QString> skinName;
};

class LookAndFeelStreamTest : public LookAndFeelTest, public ::testing::WithParamInterface<StreamCase> {};

// A control's look-and-feel goes with the control's stream: what was assigned is assigned again.
TEST_P(LookAndFeelStreamTest, AssignedValuesSurviveAControlsStream)
{
    const StreamCase& c = GetParam();
    const auto made = platform::Create<TcxScrollBar>(nullptr);
    TcxScrollBar& source = *made;
    // Only the values given in the case are set, so the source's assigned set matches the case.
    if (c.kind) source.LookAndFeel().SetKind(*c.kind);
    if (c.nativeStyle) source.LookAndFeel().SetNativeStyle(*c.nativeStyle);
    if (c.skinName) source.LookAndFeel().SetSkinName(*c.skinName);
    TMemoryStream stream;
    TWriter(stream).WriteComponent(source);
    // Look-and-feel properties appear in the stream exactly when some value is assigned.
    EXPECT_EQ(stream.Data().contains("LookAndFeel."), source.LookAndFeel().AssignedValues() != 0);
    stream.SetPosition(0);
    // A second, fresh scroll bar reads the stream, so nothing carries over except what was
    // written.
    const auto madeCopy = platform::Create<TcxScrollBar>(nullptr);
    TcxScrollBar& copy = *madeCopy;
    TReader(stream).ReadComponent(copy);
    const TcxLookAndFeel& a = source.LookAndFeel();
    const TcxLookAndFeel& b = copy.LookAndFeel();
    // The reader must restore the same assigned set, not just equal effective values.
    EXPECT_EQ(b.AssignedValues(), a.AssignedValues());
    EXPECT_EQ(b.Kind(), a.Kind());
    EXPECT_EQ(b.NativeStyle(), a.NativeStyle());
    EXPECT_EQ(b.SkinName(), a.SkinName());
}

INSTANTIATE_TEST_SUITE_P(
    Values, LookAndFeelStreamTest,
    ::testing::Values(StreamCase{"nothing_assigned", {}, {}, {}}, StreamCase{"kind", lfOffice11, {}, {}},
                      StreamCase{"kind_equal_to_the_inherited_one", lfUltraFlat, {}, {}},
                      StreamCase{"native_style", {}, true, {}},
                      StreamCase{"explicitly_empty_skin_name", {}, {}, QString()},
                      StreamCase{"all_three", lfFlat, false, QStringLiteral("Blue")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LookAndFeelTest, AControllerStreamsTheRootsValuesAndAnUnknownKindIsAReadError)
{
    TcxLookAndFeelController controller;
    controller.SetKind(lfOffice11);
    controller.SetNativeStyle(true);
    TMemoryStream stream;
    TWriter(stream).WriteComponent(controller);
    // The root is reset before reading, so the values checked afterwards can only come from the
    // stream.
    controller.RestoreDefaults();
    stream.SetPosition(0);
    TReader(stream).ReadComponent(controller);
    EXPECT_EQ(Root()->Kind(), lfOffice11);
    EXPECT_TRUE(Root()->NativeStyle());

    QByteArray bytes = stream.Data();
    // Renaming the kind in the written text makes it a kind the reader does not know.
    bytes.replace("lfOffice11", "lfOffice12");
    TMemoryStream bad(bytes);
    EXPECT_THROW(TReader(bad).ReadComponent(controller), EReadError);
    controller.RestoreDefaults();
}

TEST(LookAndFeelUnits, RootAndRegistryLiveOnlyWhileTheUnitsRun)
{
    // Outside PainterUnits neither the root nor the registry exists.
    EXPECT_EQ(SharedRootLookAndFeel(), nullptr);
    EXPECT_EQ(ExtendedStylePainters(), nullptr);
    {
        PainterUnits units;
        EXPECT_NE(SharedRootLookAndFeel(), nullptr);
        EXPECT_NE(ExtendedStylePainters(), nullptr);
        EXPECT_NE(SystemPaletteChangedListener(), nullptr);
    }
    EXPECT_EQ(SharedRootLookAndFeel(), nullptr);
    EXPECT_EQ(ExtendedStylePainters(), nullptr);
    EXPECT_EQ(SystemPaletteChangedListener(), nullptr);
    // A look-and-feel made without the units still answers with the defaults.
    TcxLookAndFeel lf;
    // With no root, a look-and-feel still reports the UltraFlat default and its painter.
    EXPECT_EQ(lf.Kind(), lfUltraFlat);
    EXPECT_EQ(lf.Painter(), TcxUltraFlatLookAndFeelPainter::Instance());
}

// ---- with visual styles --------------------------------------------------------------------

class ThemedLookAndFeelTest : public ::testing::Test {
protected:
    // Declared before units, so it exists when the recording backend takes its address and
    // outlives the backend when the fixture is torn down.
    std::vector<RecordingThemeBackend::Call> calls;
    PainterUnits units{std::make_unique<RecordingThemeBackend>(&calls)};
    // The canvas has no image, so the drawing is seen only through the backend's recorded calls.
    TCanvas canvas{nullptr};
    TcxCanvas cx{&canvas};
    // Keeps only the calls made for one theme class, as (part, state) pairs in call order.
    std::vector<std::pair<int, int>> Drawn(const QString& themeClass) { return DrawnParts(calls, themeClass); }
};

TEST_F(ThemedLookAndFeelTest, NativeStyleWithUsableThemesChoosesTheThemedPainter)
{
    TcxLookAndFeel lf;
    lf.SetKind(lfStandard);
    EXPECT_EQ(lf.Painter(), TcxStandardLookAndFeelPainter::Instance());
    // Themes are usable with the recording backend installed, so the native style now switches to
    // the themed painter.
    lf.SetNativeStyle(true);
    EXPECT_EQ(lf.Painter(), TcxWinXPLookAndFeelPainter::Instance());
    EXPECT_EQ(lf.PainterForThemedObject(totScrollBar), TcxWinXPLookAndFeelPainter::Instance());
}

struct ThemeCallCase {
    const char* name;
    const char* themeClass;
    std::function<void(TcxCanvas&)> draw;
    // The (part, state) pairs expected for the theme class, in the order they are drawn.
    std::vector<std::pair<int, int>> parts;
};

class ThemedPainterCallTest : public ThemedLookAndFeelTest, public ::testing::WithParamInterface<ThemeCallCase> {};

TEST_P(ThemedPainterCallTest, AsksForThePartsAndStatesOfTheStateMaps)
{
    GetParam().draw(cx);
    // Only calls for the case's theme class are compared, so calls for other classes do not
    // matter.
    EXPECT_EQ(Drawn(GetParam().themeClass), GetParam().parts);
}

const TcxWinXPLookAndFeelPainter* XP() { return TcxWinXPLookAndFeelPainter::Instance(); }

INSTANTIATE_TEST_SUITE_P(
    Table, ThemedPainterCallTest,
    ::testing::Values(
        ThemeCallCase{"DefaultPushButton", "Button",
                      [](TcxCanvas& c) { XP()->PaintButton(c, {0, 0, 20, 20}, {}, cxbsDefault); }, {{1, 5}}},
        ThemeCallCase{"HotToolBarButtonIsChecked", "ToolBar",
                      [](TcxCanvas& c) { XP()->PaintToolBarButton(c, {0, 0, 20, 20}, cxbsHot); }, {{1, 5}}},
        ThemeCallCase{"NormalToolBarButtonIsHot", "ToolBar",
                      [](TcxCanvas& c) { XP()->PaintToolBarButton(c, {0, 0, 20, 20}, cxbsNormal); }, {{1, 2}}},
        ThemeCallCase{"CheckedCheckBox", "Button",
                      [](TcxCanvas& c) { XP()->PaintCheckBox(c, {0, 0, 13, 13}, cxbsPressed, cbsChecked); }, {{3, 7}}},
        ThemeCallCase{"LeftScrollArrowHot", "ScrollBar",
                      [](TcxCanvas& c) { XP()->PaintScrollBarPart(c, true, {0, 0, 16, 16}, sbpLineUp, cxbsHot); },
                      {{1, 10}}},
        ThemeCallCase{"DisabledHeaderIsNormal", "Header",
                      [](TcxCanvas& c) {
                          XP()->PaintHeader(c, {0, 0, 40, 20}, {0, 0, 40, 20}, 0, cxBordersAllSides, cxbsDisabled,
                                            taLeftJustify, vaCenter, false, false, {}, nullptr, clDefault, clDefault);
                      },
                      {{1, 1}}},
        ThemeCallCase{"TrackBarThumbPointingDown", "TrackBar",
                      [](TcxCanvas& c) { XP()->PaintTrackBarThumb(c, {0, 0, 10, 20}, cxbsDisabled, true, 1, clDefault); },
                      {{4, 5}}},
        // The gripper's size is unknown here, so it is drawn over the thumb.
        ThemeCallCase{"HorizontalThumbWithItsGripper", "ScrollBar",
                      [](TcxCanvas& c) { XP()->PaintScrollBarPart(c, true, {0, 0, 40, 16}, sbpThumbnail, cxbsPressed); },
                      {{2, 3}, {8, 3}}},
        ThemeCallCase{"VerticalPageDownTrack", "ScrollBar",
                      [](TcxCanvas& c) { XP()->PaintScrollBarPart(c, false, {0, 0, 16, 40}, sbpPageDown, cxbsNormal); },
                      {{7, 1}}},
        ThemeCallCase{"SelectedTab", "Tab",
                      [](TcxCanvas& c) {
                          XP()->PaintTab(c, {0, 0, 40, 20}, cxBordersAllSides, {}, cxbsPressed, false, nullptr,
                                         clDefault, clDefault);
                      },
                      {{1, 3}}},
        ThemeCallCase{"ExpandedTreeGlyph", "TreeView",
                      [](TcxCanvas& c) { XP()->PaintExpandButton(c, {0, 0, 9, 9}, true); }, {{2, 2}}},
        ThemeCallCase{"ExpandedGroupCollapses", "ExplorerBar",
                      [](TcxCanvas& c) { XP()->PaintGroupExpandButton(c, {0, 0, 15, 15}, true, cxbsHot); }, {{6, 2}}},
        ThemeCallCase{"PressedSmallClose", "Window",
                      [](TcxCanvas& c) { XP()->PaintSmallCloseButton(c, {0, 0, 14, 14}, true, true, false, clBtnFace); },
                      {{19, 3}}},
        ThemeCallCase{"ProgressBarAndChunk", "Progress",
                      [](TcxCanvas& c) { XP()->PaintProgressBar(c, {0, 0, 40, 10}, {1, 1, 20, 9}, {}, false); },
                      {{1, 0}, {3, 0}}},
        ThemeCallCase{"VerticalSeparator", "ToolBar",
                      [](TcxCanvas& c) { XP()->PaintSeparator(c, {0, 0, 6, 20}, true); }, {{5, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
