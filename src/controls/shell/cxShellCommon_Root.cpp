// The root of a shell view and the folder objects of items.
#include "controls/shell/cxShellCommon.h"
#include "controls/shell/cxShellCommon_Items.h"

#include "platform/ComponentStreams.h"

#include <QScopedValueRollback>

#include <iterator>
#include <utility>

namespace cx {

namespace {

// In the order of TcxBrowseFolder.
const char* const kBrowseFolderNames[] = {
    "bfAltStartup", "bfBitBucket", "bfCommonDesktopDirectory", "bfCommonDocuments", "bfCommonFavorites",
    "bfCommonPrograms", "bfCommonStartMenu", "bfCommonStartup", "bfCommonTemplates", "bfControls", "bfDesktop",
    "bfDesktopDirectory", "bfDrives", "bfPrinters", "bfFavorites", "bfFonts", "bfHistory", "bfMyMusic",
    "bfMyPictures", "bfNetHood", "bfProfile", "bfProgramFiles", "bfPrograms", "bfRecent", "bfStartMenu",
    "bfStartUp", "bfTemplates", "bfCustomPath"};
// The special-folder number each selects (bfAltStartup is the startup folder too).
constexpr int kBrowseFolderCsidls[] = {7,  10, 25, 46, 31, 23, 22, 24, 45, 3,  0,  16, 17, 4,
                                       6,  20, 34, 13, 39, 18, 40, 38, 2,  8,  11, 7,  21, -1};
// Each table needs exactly one entry per TcxBrowseFolder with bfCustomPath last, so that an enum
// value can index both tables directly.
static_assert(std::size(kBrowseFolderNames) == bfCustomPath + 1 && std::size(kBrowseFolderCsidls) == bfCustomPath + 1);

}  // namespace

// No range check: folder must be a valid enumerator. bfCustomPath yields -1, which ResolveRoot
// never passes on because it parses the custom path instead.
int BrowseFolderCsidl(TcxBrowseFolder folder) { return kBrowseFolderCsidls[folder]; }

// ---- TcxShellFolder --------------------------------------------------------------------------

TcxShellFolder::TcxShellFolder(const TItemIDList& absolute)
    : TcxShellFolder(absolute, PidlDepth(absolute) > 1 ? BindToFolder(PidlParent(absolute)) : DesktopShellFolder())
{
}

// A list of depth 0 or 1 is already relative to the desktop, which is the parent the delegating
// constructor binds for such lists.
TcxShellFolder::TcxShellFolder(const TItemIDList& absolute, IShellFolderPtr parentFolder)
    : m_absolute(absolute),
      m_relative(PidlDepth(absolute) > 1 ? PidlLastItem(absolute) : absolute),
      m_parentFolder(std::move(parentFolder))
{
}

// ---- TcxCustomShellRoot ----------------------------------------------------------------------

TcxCustomShellRoot::TcxCustomShellRoot(platform::TPersistent* owner) : m_owner(owner) {}

TcxCustomShellRoot::~TcxCustomShellRoot() = default;

// Leaves m_rootFolderObject alone; RootResolved is what rebuilds or drops it from m_isResolved.
void TcxCustomShellRoot::ClearRoot()
{
    m_isResolved = false;
    m_rootFolder.reset();
    m_rootIdList = TItemIDList();
    m_rootAttributes = 0;
}

// The rollback of m_resolving runs on a throw as well. A re-entrant call from inside a resolution
// returns at once.
void TcxCustomShellRoot::ResolveRoot()
{
    if (m_resolving) return;
    // An empty custom path falls back to the desktop rather than failing.
    const TcxBrowseFolder kind = m_browseFolder == bfCustomPath && m_customPath.isEmpty() ? bfDesktop : m_browseFolder;
    const QScopedValueRollback resolving(m_resolving, true);
    const TItemIDList pidl = kind == bfCustomPath ? ParseShellName(m_customPath) : SpecialFolderPidl(BrowseFolderCsidl(kind));
    // A path naming a file is no root any more than a missing one.
    if (AssignRootPidl(pidl)) return;
    ClearRoot();
    // m_changeDepth is positive only inside a setter or Assign, so only an explicit change throws.
    // A lazy resolution, or the restore in ResolveChanged (depth forced to 0), ends with an
    // unresolved root instead. For example, SetCustomPath with a missing folder throws with that
    // path in the message.
    if (m_changeDepth > 0) {
        const QString name = kind == bfCustomPath ? m_customPath : QString::fromLatin1(kBrowseFolderNames[kind]);
        throw EcxShellError(LoadLocalizedString(cxSShellFolderNotFound).arg(name).toStdString());
    }
    // Drops the folder object, matching the cleared root.
    RootResolved();
}

bool TcxCustomShellRoot::AssignRootPidl(const TItemIDList& pidl)
{
    if (pidl.IsNil()) return false;
    // Bound first: a folder that went or a file leaves the root as it was.
    IShellFolderPtr folder = BindToFolder(pidl);
    // The nil and unbindable cases return before ClearRoot, so the previous root stays intact for
    // the caller to keep or replace.
    if (!folder) return false;
    ClearRoot();
    m_rootFolder = std::move(folder);
    m_rootIdList = pidl;
    m_isResolved = true;
    // The desktop's empty list gets SFGAO_FILESYSTEM directly; any other list asks for its
    // attributes, and 0 means none are known.
    m_rootAttributes = pidl.IsEmpty() ? SFGAO_FILESYSTEM : AbsoluteAttributes(pidl, 0).value_or(0);
    RootResolved();
    return true;
}

void TcxCustomShellRoot::RootResolved()
{
    m_rootFolderObject = m_isResolved ? std::make_unique<TcxShellFolder>(m_rootIdList) : nullptr;
}

void TcxCustomShellRoot::NotifyRootChange()
{
    if (!m_silentAssign && OnRootChange) OnRootChange(this);
}

// On failure, restore puts back the old values, then the root is resolved again at depth 0 so it
// cannot throw. That either shows the old folder again or leaves the root unresolved. After that,
// the original exception is rethrown.
void TcxCustomShellRoot::ResolveChanged(const std::function<void()>& restore)
{
    try {
        ResolveRoot();
    } catch (...) {
        // Back to the values that held, whose folder is shown again, and the failure goes on.
        restore();
        const QScopedValueRollback quiet(m_changeDepth, 0);
        ResolveRoot();
        throw;
    }
}

void TcxCustomShellRoot::SetBrowseFolder(TcxBrowseFolder value)
{
    const TcxBrowseFolder old = m_browseFolder;
    {
        const QScopedValueRollback depth(m_changeDepth, m_changeDepth + 1);
        m_browseFolder = value;
        // Resolves only for a different folder or a root with no id list (after ClearRoot, as when
        // streamed). A failure propagates past NotifyRootChange, so listeners hear only of
        // successful changes.
        if (value != old || m_rootIdList.IsNil()) ResolveChanged([&] { m_browseFolder = old; });
    }
    NotifyRootChange();
}

void TcxCustomShellRoot::SetCustomPath(const QString& value)
{
    const QString old = std::exchange(m_customPath, value);
    // The path is stored even when unused; it is resolved once the browse folder becomes
    // bfCustomPath.
    if (m_browseFolder != bfCustomPath) return;
    {
        const QScopedValueRollback depth(m_changeDepth, m_changeDepth + 1);
        ResolveChanged([&] { m_customPath = old; });
    }
    NotifyRootChange();
}

void TcxCustomShellRoot::Assign(const platform::TPersistent* source)
{
    const auto* root = dynamic_cast<const TcxCustomShellRoot*>(source);
    if (!root) return TPersistent::Assign(source);
    const TcxBrowseFolder oldFolder = m_browseFolder;
    const QString oldPath = m_customPath;
    {
        const QScopedValueRollback depth(m_changeDepth, m_changeDepth + 1);
        m_browseFolder = root->m_browseFolder;
        m_customPath = root->m_customPath;
        ResolveChanged([&] {
            m_browseFolder = oldFolder;
            m_customPath = oldPath;
        });
    }
    NotifyRootChange();
}

void TcxCustomShellRoot::AssignWithoutNotify(const platform::TPersistent* source)
{
    // The flag suppresses the notice only for this Assign and is restored even when Assign throws.
    const QScopedValueRollback silent(m_silentAssign, true);
    Assign(source);
}

void TcxCustomShellRoot::DefineProperties(platform::TFiler& filer)
{
    using platform::TReader;
    using platform::TWriter;
    // A stream only sets the values; the view resolves them when it needs its folder.
    filer.DefineProperty(
        QStringLiteral("BrowseFolder"),
        [this](TReader& r) {
            // ClearRoot makes the id list nil, so a later SetBrowseFolder with the same value
            // still resolves.
            m_browseFolder = TcxBrowseFolder(r.ReadNamedIdent(kBrowseFolderNames));
            ClearRoot();
        },
        [this](TWriter& w) { w.WriteIdent(QString::fromLatin1(kBrowseFolderNames[m_browseFolder])); },
        m_browseFolder != bfDesktop);
    filer.DefineProperty(
        QStringLiteral("CustomPath"),
        [this](TReader& r) {
            m_customPath = r.ReadString();
            ClearRoot();
        },
        [this](TWriter& w) { w.WriteString(m_customPath); }, !m_customPath.isEmpty());
}

QString TcxCustomShellRoot::RootParsingName() const
{
    // An unresolved root has no id list, whose name is empty.
    return ShellParsingName(m_rootIdList);
}

}  // namespace cx
