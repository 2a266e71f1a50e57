/*
 * Default behaviour for the shell folder interface, plus free functions that reach folders from
 * absolute identifiers. The desktop is one shared instance made on first use. BindToFolder,
 * BindToParent and the services built on them start from it: they split an absolute identifier
 * into a parent folder and its last item, then ask the parent. InvokeAction runs a verb only when
 * ContextActions offers it for the same children. Opening URLs goes through a replaceable launcher
 * kept among the platform services. CompareNames orders names case-insensitively, switching from
 * bytewise ASCII to UTF-8 text at the first non-ASCII byte.
 */
#include "controls/shell/cxShellCommon_Folder.h"

#include "controls/shell/cxShellCommon.h"
#include "controls/shell/cxShellCommon_Folders_p.h"

#include "platform/KnownFolders.h"
#include "platform/Services.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace cx {

namespace {

// Holds the launcher. LauncherVariable returns a reference to it, which SetShellLauncher replaces
// and LaunchShellUrl reads.
struct TLauncherService : platform::TService {
    TcxShellLauncher Launcher;
};

TcxShellLauncher& LauncherVariable() { return platform::Services().Get<TLauncherService>().Launcher; }

// An empty list gives false. A child whose attributes cannot be read also fails. With bits
// SFGAO_FILESYSTEM | SFGAO_CANDELETE, a child having only SFGAO_FILESYSTEM makes the whole result
// false.
bool AllHave(const IShellFolder& folder, const std::vector<TItemIDList>& children, TSFGAOF bits)
{
    return !children.empty() && std::all_of(children.begin(), children.end(), [&](const TItemIDList& child) {
        const std::optional<TSFGAOF> attributes = folder.GetAttributesOf(child, bits);
        return attributes && (*attributes & bits) == bits;
    });
}

// The path on disk of a child of a folder; empty when it is not on disk.
QString ChildFileSystemPath(const IShellFolder& folder, const TItemIDList& child)
{
    const std::optional<TSFGAOF> attributes = folder.GetAttributesOf(child, SFGAO_FILESYSTEM);
    // A path is taken only when the child reports SFGAO_FILESYSTEM and its parsing name starts
    // with '/'; callers read empty as "not on disk".
    if (!attributes || !(*attributes & SFGAO_FILESYSTEM)) return {};
    const QString path = folder.GetDisplayNameOf(child, SHGDN_FORPARSING).value_or(QString());
    return path.startsWith(u'/') ? path : QString();
}

// Maps a comparison result to -1, 0 or 1; for -7 this is 0 - 1 = -1.
int Sign(int value) { return (value > 0) - (value < 0); }

// Folds only 'A' to 'Z', so bytes outside ASCII letters pass unchanged.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

// ---- defaults of the interface ---------------------------------------------------------------

bool IShellFolder::HasChildren(TSHContF flags) const
{
    // Lists every matching child just to test for one; a folder that cannot be listed counts as
    // having none.
    const std::optional<std::vector<TItemIDList>> children = EnumObjects(flags);
    return children && !children->empty();
}

// This and the defaults below report nothing: no rename, sort key, columns, details, tip, change
// sources or drop.
TItemIDList IShellFolder::SetNameOf(const TItemIDList&, const QString&) const { return {}; }

std::optional<TcxShellSortKey> IShellFolder::GetSortKey(const TItemIDList&, int) const { return std::nullopt; }

std::optional<TcxShellColumnInfo> IShellFolder::GetColumnInfo(int) const { return std::nullopt; }

std::optional<QString> IShellFolder::GetDetailsOf(const TItemIDList&, int) const { return std::nullopt; }

QString IShellFolder::GetInfoTip(const TItemIDList&) const { return {}; }

QStringList IShellFolder::ChangeSourcePaths() const { return {}; }

std::uint32_t IShellFolder::DropEffects(const QMimeData&) const { return DROPEFFECT_NONE; }

bool IShellFolder::Drop(const QMimeData&, std::uint32_t) const { return false; }

std::unique_ptr<QMimeData> IShellFolder::GetMimeData(const std::vector<TItemIDList>& children) const
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    std::vector<TItemIDList> absolute;
    const TItemIDList folder = AbsoluteIdList();
    for (const TItemIDList& child : children) {
        // Children are joined to the folder's identifier so the data still names them away from
        // this folder. The URL list covers only items on disk, so it can be shorter than the
        // identifier list.
        absolute.push_back(JoinPidls(folder, child));
        const QString path = ChildFileSystemPath(*this, child);
        if (!path.isEmpty()) urls.push_back(QUrl::fromLocalFile(path));
    }
    if (!urls.isEmpty()) data->setUrls(urls);
    data->setData(QString::fromLatin1(cxShellIdListMimeType), EncodeIdLists(absolute));
    return data;
}

std::vector<TcxShellAction> IShellFolder::ContextActions(const std::vector<TItemIDList>& children) const
{
    std::vector<TcxShellAction> actions;
    if (children.empty()) return actions;
    // "open" is offered for any non-empty selection, "copy" when all are on disk, "trash" when all
    // are on disk and deletable, "rename" only for a single child. Two deletable files get open,
    // copy and trash.
    actions.push_back({QStringLiteral("open"), LoadLocalizedString(cxSShellOpen)});
    if (AllHave(*this, children, SFGAO_FILESYSTEM))
        actions.push_back({QStringLiteral("copy"), LoadLocalizedString(cxSShellCopy)});
    if (AllHave(*this, children, SFGAO_FILESYSTEM | SFGAO_CANDELETE))
        actions.push_back({QStringLiteral("trash"), LoadLocalizedString(cxSShellMoveToTrash)});
    if (children.size() == 1 && AllHave(*this, children, SFGAO_CANRENAME))
        actions.push_back({QStringLiteral("rename"), LoadLocalizedString(cxSShellRename)});
    return actions;
}

bool IShellFolder::InvokeAction(const QString& verb, const std::vector<TItemIDList>& children) const
{
    // The verb must be offered for exactly these children. So "rename" with two children, or
    // "copy" with an item not on disk, returns false before anything runs.
    const std::vector<TcxShellAction> offered = ContextActions(children);
    if (std::none_of(offered.begin(), offered.end(), [&](const TcxShellAction& a) { return a.Verb == verb; }))
        return false;
    if (verb == QLatin1String("copy")) {
        // The clipboard needs a GUI application; a core-only application returns false. The
        // clipboard takes ownership of the released data.
        auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (!application) return false;
        QGuiApplication::clipboard()->setMimeData(GetMimeData(children).release());
        return true;
    }
    // The call comes before "&& done", so every child is still attempted after a failure; any
    // single failure makes the result false.
    bool done = true;
    for (const TItemIDList& child : children) {
        const QString path = ChildFileSystemPath(*this, child);
        if (verb == QLatin1String("open"))
            done = !path.isEmpty() && LaunchShellUrl(QUrl::fromLocalFile(path)) && done;
        else if (verb == QLatin1String("trash"))
            done = MoveToTrash(path) && done;
        else
            return false;  // "rename" is the view's to carry out
    }
    return done;
}

// ---- reaching folders ------------------------------------------------------------------------

IShellFolderPtr DesktopShellFolder()
{
    // A function-local static, built once on first call and shared by every caller.
    static const IShellFolderPtr desktop = std::make_shared<detail::TcxDesktopFolder>();
    return desktop;
}

IShellFolderPtr BindToFolder(const TItemIDList& absolute)
{
    // Nil has no folder, and the empty identifier is the desktop itself; deeper identifiers bind
    // through the desktop in one multi-level call.
    if (absolute.IsNil()) return nullptr;
    if (absolute.IsEmpty()) return DesktopShellFolder();
    return DesktopShellFolder()->BindToObject(absolute);
}

std::optional<TcxShellParent> BindToParent(const TItemIDList& absolute)
{
    // The desktop has no parent. A three-item identifier binds the folder of its first two items
    // and returns the third as the child.
    if (absolute.IsNil() || absolute.IsEmpty()) return std::nullopt;
    IShellFolderPtr folder = BindToFolder(PidlParent(absolute));
    if (!folder) return std::nullopt;
    return TcxShellParent{std::move(folder), PidlLastItem(absolute)};
}

TItemIDList ParseShellName(const QString& name) { return DesktopShellFolder()->ParseDisplayName(name); }

IShellFolderPtr ShellFolderOfPath(const QString& path) { return BindToFolder(ParseShellName(path)); }

// ---- services --------------------------------------------------------------------------------

QString ItemDisplayName(const IShellFolder& folder, const TItemIDList& child)
{
    return folder.GetDisplayNameOf(child, SHGDN_INFOLDER).value_or(QString());
}

QString PidlToFileSystemPath(const TItemIDList& absolute)
{
    const std::optional<TcxShellParent> parent = BindToParent(absolute);
    return parent ? ChildFileSystemPath(*parent->Folder, parent->Child) : QString();
}

QString ShellParsingName(const TItemIDList& absolute)
{
    // The desktop cannot be asked of a parent, so its parsing name is the desktop folder on disk.
    if (absolute.IsEmpty()) return QString::fromStdString(platform::KnownFolderPath(platform::TKnownFolder::Desktop));
    const std::optional<TcxShellParent> parent = BindToParent(absolute);
    return parent ? parent->Folder->GetDisplayNameOf(parent->Child, SHGDN_FORPARSING).value_or(QString()) : QString();
}

std::optional<TSFGAOF> AbsoluteAttributes(const TItemIDList& absolute, TSFGAOF request)
{
    if (absolute.IsNil()) return std::nullopt;
    // Fixed bits for the desktop, whatever `request` asks.
    if (absolute.IsEmpty()) return SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR;
    const std::optional<TcxShellParent> parent = BindToParent(absolute);
    return parent ? parent->Folder->GetAttributesOf(parent->Child, request) : std::nullopt;
}

bool FolderHasSubItems(const IShellFolder& parent, const TItemIDList& pidl, TSHContF flags)
{
    // Only the last item is looked up in `parent`. The cheap folder test comes first, so
    // non-folders are never bound.
    const TItemIDList child = PidlLastItem(pidl);
    const std::optional<TSFGAOF> attributes = parent.GetAttributesOf(child, SFGAO_FOLDER);
    if (!attributes || !(*attributes & SFGAO_FOLDER)) return false;
    const IShellFolderPtr folder = parent.BindToObject(child);
    return folder && folder->HasChildren(flags);
}

// ---- opening items ---------------------------------------------------------------------------

TcxShellLauncher SetShellLauncher(TcxShellLauncher launcher)
{
    // Returns the launcher that was installed before, so a caller can restore it.
    return std::exchange(LauncherVariable(), std::move(launcher));
}

bool LaunchShellUrl(const QUrl& url)
{
    const TcxShellLauncher& launcher = LauncherVariable();
    // An empty launcher, the default or after installing nullptr, falls back to QDesktopServices.
    return launcher ? launcher(url) : QDesktopServices::openUrl(url);
}

// ---- names -----------------------------------------------------------------------------------

int detail::CompareNames(QByteArrayView a, QByteArrayView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        // A set high bit in either byte means non-ASCII, so both whole names are compared as text:
        // case-insensitively first, then case-sensitively to break ties.
        if ((a[i] | b[i]) & 0x80) {
            // Not ASCII: compare as text, which folds every script's case.
            const QString ta = QString::fromUtf8(a), tb = QString::fromUtf8(b);
            const int folded = ta.compare(tb, Qt::CaseInsensitive);
            return Sign(folded != 0 ? folded : ta.compare(tb, Qt::CaseSensitive));
        }
        const char ca = LowerAscii(a[i]), cb = LowerAscii(b[i]);
        // Folded comparison puts "a" before "B", where raw bytes would put 'B' (0x42) first.
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // A name that is a prefix of the other sorts first: "ab" before "abc".
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Names equal apart from case are ordered by raw bytes, so "README" comes before "readme" and
    // only identical names give 0.
    return Sign(a.compare(b));
}

}  // namespace cx
