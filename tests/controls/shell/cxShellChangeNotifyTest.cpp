// Change notices of a watched folder after entries are created, renamed and removed, and after
// the folder itself goes. Waits run the event loop with a time-out.
#include "ShellTestSupport.h"

#include "controls/shell/cxShellCommon_Folder.h"
#include "controls/shell/cxShellCommon_Watch.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <optional>

namespace {

using namespace cx;
using shelltest::TempHome;

struct Notice {
    unsigned EventId;
    TItemIDList Pidl1, Pidl2;
};

class ShellChangeNotifyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.MakeFolder("watched");
        folder = ParseShellName(home.File("watched"));
        ASSERT_TRUE(registration.Register(folder, [this](unsigned id, const TItemIDList& p1, const TItemIDList& p2) {
            notices.push_back({id, p1, p2});
        }));
    }

    // Runs the event loop until a notice newer than `seen` arrives.
    bool NextNotice(std::size_t seen) { return testsupport::WaitUntil([&] { return notices.size() > seen; }); }

    TempHome home;
    TItemIDList folder;
    TcxShellChangeRegistration registration;
    std::vector<Notice> notices;
};

TEST_F(ShellChangeNotifyTest, CreatingRenamingAndRemovingAnEntryEachBringANotice)
{
    const struct {
        const char* label;
        std::function<void()> change;
    } steps[] = {
        {"created", [&] { home.WriteFile("watched/new.txt"); }},
        {"renamed", [&] { QFile::rename(home.File("watched/new.txt"), home.File("watched/renamed.txt")); }},
        {"removed", [&] { QFile::remove(home.File("watched/renamed.txt")); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        const std::size_t seen = notices.size();
        step.change();
        ASSERT_TRUE(NextNotice(seen));
        EXPECT_EQ(notices.back().EventId, SHCNE_UPDATEDIR);
        EXPECT_EQ(notices.back().Pidl1, folder);
        EXPECT_TRUE(notices.back().Pidl2.IsNil());
    }
}

TEST_F(ShellChangeNotifyTest, TheFolderGoingIsItsOwnNotice)
{
    const struct {
        const char* label;
        bool fileInItsPlace;  // a file of the folder's name made before the notice comes
    } cases[] = {{"removed", false}, {"replaced by a file", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        home.MakeFolder("watched");
        ASSERT_TRUE(registration.Register(ParseShellName(home.File("watched")), [this](unsigned id, const TItemIDList& p1, const TItemIDList& p2) {
            notices.push_back({id, p1, p2});
        }));
        const std::size_t seen = notices.size();
        ASSERT_TRUE(QDir(home.File("watched")).removeRecursively());
        if (c.fileInItsPlace) home.WriteFile("watched", "no folder");
        ASSERT_TRUE(NextNotice(seen));
        EXPECT_EQ(notices.back().EventId, SHCNE_RMDIR);
        registration.Deregister();
        QFile::remove(home.File("watched"));
    }
}

TEST_F(ShellChangeNotifyTest, AHandlerMayDropItsRegistration)
{
    TcxShellChangeRegistration own;
    int calls = 0;
    ASSERT_TRUE(own.Register(folder, [&](unsigned, const TItemIDList&, const TItemIDList&) {
        ++calls;
        own.Deregister();
    }));
    home.WriteFile("watched/a");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return calls > 0; }));
    EXPECT_FALSE(own.IsRegistered());
    home.WriteFile("watched/b");
    const std::size_t seen = notices.size();
    ASSERT_TRUE(NextNotice(seen));  // the other registration still hears it
    EXPECT_EQ(calls, 1);
}

// A file written in place is told once its window ends, unless a notice of its folder came
// meanwhile: that notice already makes the folder be compared again.
TEST_F(ShellChangeNotifyTest, AWriteInPlaceIsNotToldAgainAfterItsFolderWasTold)
{
    home.WriteFile("watched/log.txt", "start");
    home.WriteFile("watched/a");
    home.WriteFile("other/g.txt");
    home.WriteFile("other/h.txt");
    const TItemIDList other = ParseShellName(home.File("other"));
    std::vector<TItemIDList> heard;
    const auto count = [&](const TItemIDList& of) { return std::count(heard.begin(), heard.end(), of); };
    QFile log(home.File("watched/log.txt")), sentinel(home.File("other/h.txt"));
    TcxShellChangeRegistration own;
    ASSERT_TRUE(own.RegisterFolders({folder, other}, [&](unsigned, const TItemIDList& changed, const TItemIDList&) {
        heard.push_back(changed);
    }));

    // A write still open: its modification waits for the window.
    ASSERT_TRUE(log.open(QIODevice::Append));
    log.write("more");
    ASSERT_TRUE(log.flush());
    // A file closed in the other folder is told at once, and after the write was heard of.
    home.WriteFile("other/g.txt", "new");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return count(other) >= 1; }));
    EXPECT_EQ(count(folder), 0) << "the open write waits for the end of its window";
    // An entry renamed in the folder tells of it at once.
    ASSERT_TRUE(QFile::rename(home.File("watched/a"), home.File("watched/b")));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return count(folder) >= 1; }));

    // Another open write in the other folder ends a window after the first one's.
    const auto seenOther = count(other);
    ASSERT_TRUE(sentinel.open(QIODevice::Append));
    sentinel.write("more");
    ASSERT_TRUE(sentinel.flush());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return count(other) > seenOther; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(count(folder), 1) << "the rename's notice covered the write";

    // A write closed is told at once, and its modification not once more at the end of its window.
    log.write("end");
    ASSERT_TRUE(log.flush());
    log.close();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return count(folder) == 2; }));
    const auto seenAgain = count(other);
    sentinel.write("again");
    ASSERT_TRUE(sentinel.flush());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return count(other) > seenAgain; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(count(folder), 2) << "the closed write was told once";
}

// A write still open is told once at the end of its window, not again at the end of a later one.
TEST_F(ShellChangeNotifyTest, AWriteInPlaceIsToldOnceAtTheEndOfItsWindow)
{
    home.WriteFile("watched/log.txt", "start");
    home.WriteFile("other/h.txt");
    const TItemIDList other = ParseShellName(home.File("other"));
    std::vector<TItemIDList> heard;
    const auto count = [&](const TItemIDList& of) { return std::count(heard.begin(), heard.end(), of); };
    TcxShellChangeRegistration own;
    ASSERT_TRUE(own.RegisterFolders({folder, other}, [&](unsigned, const TItemIDList& changed, const TItemIDList&) {
        heard.push_back(changed);
    }));
    QFile log(home.File("watched/log.txt")), sentinel(home.File("other/h.txt"));
    ASSERT_TRUE(log.open(QIODevice::Append));
    log.write("more");
    ASSERT_TRUE(log.flush());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return count(folder) == 1; }));
    ASSERT_TRUE(sentinel.open(QIODevice::Append));
    sentinel.write("more");
    ASSERT_TRUE(sentinel.flush());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return count(other) == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(count(folder), 1);
}

// A folder given up for another and asked for again is followed again.
TEST_F(ShellChangeNotifyTest, AFolderGivenUpAndAskedForAgainIsFollowedAgain)
{
    home.MakeFolder("other");
    const TItemIDList other = ParseShellName(home.File("other"));
    TcxShellChangeRegistration own;
    std::vector<TItemIDList> heard;
    const auto record = [&](unsigned, const TItemIDList& changed, const TItemIDList&) { heard.push_back(changed); };
    ASSERT_TRUE(own.RegisterFolders({folder}, record));
    ASSERT_TRUE(own.RegisterFolders({other}, record));
    ASSERT_TRUE(own.RegisterFolders({folder}, record));
    EXPECT_EQ(own.Folders(), std::vector<TItemIDList>{folder});
    home.WriteFile("watched/new.txt");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard.front(), folder);
    // The folder given up is no longer told of.
    heard.clear();
    ASSERT_TRUE(own.RegisterFolders({other}, record));
    home.WriteFile("watched/later.txt");
    home.WriteFile("other/new.txt");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !heard.empty(); }));
    for (const TItemIDList& told : heard) EXPECT_EQ(told, other);
}

// A registration renewed with another handler tells that handler from then on, and no longer the
// one it was made with, whether it keeps its folder or takes more or others.
TEST_F(ShellChangeNotifyTest, ARenewedRegistrationTellsItsNewHandlerOnly)
{
    home.MakeFolder("other");
    const TItemIDList other = ParseShellName(home.File("other"));
    const struct {
        const char* label;
        std::function<bool(TcxShellChangeRegistration&, TcxShellChangeHandler)> renew;
    } cases[] = {
        {"same folder", [&](TcxShellChangeRegistration& r, TcxShellChangeHandler h) { return r.RegisterFolders({folder}, h); }},
        {"one more", [&](TcxShellChangeRegistration& r, TcxShellChangeHandler h) { return r.RegisterFolders({other, folder}, h); }},
        {"another", [&](TcxShellChangeRegistration& r, TcxShellChangeHandler h) { return r.Register(other, h); }},
    };
    int file = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TcxShellChangeRegistration own;
        int first = 0;
        std::vector<TItemIDList> second;
        ASSERT_TRUE(own.RegisterFolders({folder}, [&](unsigned, const TItemIDList&, const TItemIDList&) { ++first; }));
        ASSERT_TRUE(c.renew(own, [&](unsigned, const TItemIDList& changed, const TItemIDList&) { second.push_back(changed); }));
        const QString changedFolder = own.Folders().back() == other ? QStringLiteral("other") : QStringLiteral("watched");
        home.WriteFile(QStringLiteral("%1/new%2.txt").arg(changedFolder).arg(++file));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !second.empty(); }));
        EXPECT_EQ(second.front(), ParseShellName(home.File(changedFolder)));
        EXPECT_EQ(first, 0);
    }
}

TEST_F(ShellChangeNotifyTest, NothingIsWatchedWithoutAFolderOnDisk)
{
    TcxShellChangeRegistration other;
    const auto ignore = [](unsigned, const TItemIDList&, const TItemIDList&) {};
    EXPECT_FALSE(other.Register(VirtualFolderPidl(cxShellComputerKey), ignore));
    EXPECT_FALSE(other.Register(ParseShellName(home.File("missing")), ignore));
    EXPECT_FALSE(other.IsRegistered());
    EXPECT_TRUE(other.Register(folder, ignore));
    EXPECT_EQ(other.Folder(), folder);
    // Registering nothing, or without a handler, ends the watching.
    EXPECT_FALSE(other.RegisterFolders({}, ignore));
    EXPECT_FALSE(other.IsRegistered());
    EXPECT_TRUE(other.Folder().IsNil());
    ASSERT_TRUE(other.Register(folder, ignore));
    EXPECT_FALSE(other.RegisterFolders({folder}, nullptr));
    EXPECT_FALSE(other.IsRegistered());
    EXPECT_TRUE(other.Folders().empty());
}

// Past the most folders one registration watches, the others are left out with one log line, and
// the folders watched still report.
TEST(ShellChangeLimitTest, FoldersPastTheLimitAreLeftOutWithOneLogLine)
{
    TempHome home;
    std::vector<TItemIDList> folders;
    constexpr int limit = 5;
    for (int i = 0; i < limit + 3; ++i) {
        home.MakeFolder(QString("many/d%1").arg(i));
        folders.push_back(ParseShellName(home.File(QString("many/d%1").arg(i))));
    }
    std::optional<shelltest::CaughtWarnings> caught(std::in_place);
    TcxShellChangeRegistration registration;
    registration.SetFolderLimit(limit);
    EXPECT_EQ(registration.UnwatchedCount(), 0);  // nothing asked for, nothing left out
    std::vector<TItemIDList> heard;
    const bool watching = registration.RegisterFolders(folders, [&](unsigned, const TItemIDList& folder, const TItemIDList&) {
        heard.push_back(folder);
    });
    registration.RegisterFolders(folders, [&](unsigned, const TItemIDList& folder, const TItemIDList&) { heard.push_back(folder); });
    const QStringList warnings = caught->Texts();
    caught.reset();
    ASSERT_TRUE(watching);
    EXPECT_EQ(registration.Folder(), folders.front());
    EXPECT_GE(registration.UnwatchedCount(), 3);
    EXPECT_EQ(int(registration.Folders().size()) + registration.UnwatchedCount(), limit + 3);
    ASSERT_EQ(warnings.size(), 1) << "one line, not one per folder or per registration";
    EXPECT_TRUE(warnings[0].contains("limit of watched folders")) << warnings[0].toStdString();
    home.WriteFile("many/d0/new.txt");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard.front(), folders.front());
    // The first folders asked for are the ones watched, up to the limit itself.
    home.WriteFile(QString("many/d%1/new.txt").arg(limit - 1));
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] { return std::find(heard.begin(), heard.end(), folders[limit - 1]) != heard.end(); }));

    // Asked for the folders left out alone, it gives up the others and has room for them.
    const std::vector<TItemIDList> rest(folders.begin() + limit, folders.end());
    ASSERT_TRUE(registration.RegisterFolders(rest, [&](unsigned, const TItemIDList& folder, const TItemIDList&) {
        heard.push_back(folder);
    }));
    std::vector<TItemIDList> watched = registration.Folders();
    std::sort(watched.begin(), watched.end(), [](const TItemIDList& a, const TItemIDList& b) { return a.Bytes() < b.Bytes(); });
    EXPECT_EQ(watched, rest);
    EXPECT_EQ(registration.Folder(), rest.front());
    EXPECT_EQ(registration.UnwatchedCount(), 0);
    heard.clear();
    home.WriteFile(QString("many/d%1/new.txt").arg(limit + 2));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard.front(), folders.back());

    // A folder asked for twice (reached by two roads) takes one place of the limit.
    std::vector<TItemIDList> twice(folders.begin(), folders.begin() + limit);
    twice.insert(twice.begin() + 1, folders.front());
    ASSERT_TRUE(registration.RegisterFolders(twice, [](unsigned, const TItemIDList&, const TItemIDList&) {}));
    EXPECT_EQ(int(registration.Folders().size()), limit);
    EXPECT_EQ(registration.UnwatchedCount(), 0);
    // Given up, it leaves nothing out.
    registration.Deregister();
    EXPECT_EQ(registration.UnwatchedCount(), 0);
}

// A folder asked for that is not on disk (a trash never used yet) is no folder past the limit: it
// takes no place, no line calls it the limit, and once made it is watched from the next registering.
TEST(ShellChangeLimitTest, AFolderNotOnDiskIsNotToldAsPastTheLimit)
{
    TempHome home;
    const TItemIDList trash = VirtualFolderPidl(cxShellTrashKey);
    ASSERT_FALSE(QFileInfo::exists(TrashFilesPath()));
    std::vector<TItemIDList> folders{trash};
    for (const char* name : {"d0", "d1"}) {
        home.MakeFolder(name);
        folders.push_back(ParseShellName(home.File(name)));
    }
    std::vector<TItemIDList> heard;
    const auto handler = [&](unsigned, const TItemIDList& folder, const TItemIDList&) { heard.push_back(folder); };
    TcxShellChangeRegistration registration;
    registration.SetFolderLimit(2);
    {
        const shelltest::CaughtWarnings caught;
        ASSERT_TRUE(registration.RegisterFolders(folders, handler));
        EXPECT_TRUE(caught.Texts().isEmpty()) << caught.Texts().join('\n').toStdString();
    }
    EXPECT_EQ(registration.UnwatchedCount(), 0);
    EXPECT_EQ(registration.Folders().size(), 2u) << "the folder not on disk took a place of the limit";

    ASSERT_TRUE(QDir().mkpath(TrashFilesPath()));
    registration.SetFolderLimit(kMaxWatchedFolders);
    ASSERT_TRUE(registration.RegisterFolders(folders, handler));
    const std::vector<TItemIDList> watched = registration.Folders();
    ASSERT_NE(std::find(watched.begin(), watched.end(), trash), watched.end());
    home.WriteFile(".local/share/Trash/files/thrown.txt");
    EXPECT_TRUE(testsupport::WaitUntil([&] { return std::find(heard.begin(), heard.end(), trash) != heard.end(); }));
}

}  // namespace
