// The namespace's folders, for the units of this folder only.
#pragma once

#include "controls/shell/cxShellCommon_Folder.h"

#include <QByteArrayView>

namespace cx::detail {

// Names in the order a user reads them: without regard to case first, then with it, so that only
// equal names compare equal.
int CompareNames(QByteArrayView a, QByteArrayView b);

// A folder on disk. Its children are file-system items named by their file names.
class TcxFileSystemFolder : public IShellFolder {
public:
    TcxFileSystemFolder(QString path, TItemIDList absolute);

    const QString& Path() const { return m_path; }
    // The path of a child of one or more levels; empty when one of its items is not on disk.
    QString ChildPath(const TItemIDList& child) const;

    TItemIDList AbsoluteIdList() const override { return m_absolute; }
    std::optional<std::vector<TItemIDList>> EnumObjects(TSHContF flags) const override;
    bool HasChildren(TSHContF flags) const override;
    std::optional<TSFGAOF> GetAttributesOf(const TItemIDList& child, TSFGAOF request) const override;
    std::optional<QString> GetDisplayNameOf(const TItemIDList& child, TSHGDNF flags) const override;
    TItemIDList ParseDisplayName(const QString& name) const override;
    IShellFolderPtr BindToObject(const TItemIDList& child) const override;
    int CompareIDs(int column, const TItemIDList& a, const TItemIDList& b) const override;
    TcxShellItemTypeInfo GetTypeInfo(const TItemIDList& child) const override;
    std::optional<TcxShellSortKey> GetSortKey(const TItemIDList& child, int column) const override;
    TItemIDList SetNameOf(const TItemIDList& child, const QString& name) const override;
    QString GetInfoTip(const TItemIDList& child) const override;
    QStringList ChangeSourcePaths() const override;
    std::uint32_t DropEffects(const QMimeData& data) const override;
    bool Drop(const QMimeData& data, std::uint32_t effect) const override;

private:
    QString m_path;  // no trailing "/" but for "/" itself
    TItemIDList m_absolute;
};

// The trash's "files" folder: its entries show their names from before they were trashed, cannot
// be renamed, and what is dropped here is trashed.
class TcxTrashFolder : public TcxFileSystemFolder {
public:
    TcxTrashFolder();

    std::optional<std::vector<TItemIDList>> EnumObjects(TSHContF flags) const override;
    std::optional<TSFGAOF> GetAttributesOf(const TItemIDList& child, TSFGAOF request) const override;
    std::optional<QString> GetDisplayNameOf(const TItemIDList& child, TSHGDNF flags) const override;
    TItemIDList SetNameOf(const TItemIDList& child, const QString& name) const override;
    std::uint32_t DropEffects(const QMimeData& data) const override;
    bool Drop(const QMimeData& data, std::uint32_t effect) const override;
};

// The mounted volumes.
class TcxComputerFolder : public IShellFolder {
public:
    TItemIDList AbsoluteIdList() const override;
    std::optional<std::vector<TItemIDList>> EnumObjects(TSHContF flags) const override;
    std::optional<TSFGAOF> GetAttributesOf(const TItemIDList& child, TSFGAOF request) const override;
    std::optional<QString> GetDisplayNameOf(const TItemIDList& child, TSHGDNF flags) const override;
    TItemIDList ParseDisplayName(const QString& name) const override;
    IShellFolderPtr BindToObject(const TItemIDList& child) const override;
    int CompareIDs(int column, const TItemIDList& a, const TItemIDList& b) const override;
    TcxShellItemTypeInfo GetTypeInfo(const TItemIDList& child) const override;
    std::optional<TcxShellColumnInfo> GetColumnInfo(int column) const override;
    std::optional<QString> GetDetailsOf(const TItemIDList& child, int column) const override;
};

// The root of the namespace.
class TcxDesktopFolder : public IShellFolder {
public:
    TItemIDList AbsoluteIdList() const override { return NewEmptyPidl(); }
    std::optional<std::vector<TItemIDList>> EnumObjects(TSHContF flags) const override;
    std::optional<TSFGAOF> GetAttributesOf(const TItemIDList& child, TSFGAOF request) const override;
    std::optional<QString> GetDisplayNameOf(const TItemIDList& child, TSHGDNF flags) const override;
    TItemIDList ParseDisplayName(const QString& name) const override;
    IShellFolderPtr BindToObject(const TItemIDList& child) const override;
    int CompareIDs(int column, const TItemIDList& a, const TItemIDList& b) const override;
    TcxShellItemTypeInfo GetTypeInfo(const TItemIDList& child) const override;
    QString GetInfoTip(const TItemIDList& child) const override;
    QStringList ChangeSourcePaths() const override;
    std::uint32_t DropEffects(const QMimeData& data) const override;
    bool Drop(const QMimeData& data, std::uint32_t effect) const override;

private:
    // The desktop folder on disk, whose entries the desktop shows after its own items; nullptr
    // when there is none apart from the home folder.
    std::shared_ptr<TcxFileSystemFolder> DesktopEntries() const;
};

}  // namespace cx::detail
