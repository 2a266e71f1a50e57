// Item types and icons of the shell namespace. Types and icon names come from the MIME database;
// the icon registry gives every icon name a stable index, so that an item can carry its icon as a
// number made on any thread. Icons themselves are made on the GUI thread only.
#pragma once

#include "controls/shell/cxShellCommon_Folder.h"

#include <QIcon>
#include <QString>

namespace cx {

// The type of an entry on disk, from its name alone (the contents are never read).
TcxShellItemTypeInfo ShellFileTypeInfo(const QString& fileName, bool isFolder);
// The type of a folder that has an icon of its own ("user-home", "computer", ...).
TcxShellItemTypeInfo ShellFolderTypeInfo(const QString& iconName);

// The first three indexes are fixed: a file, a folder and an open folder.
int DefaultFileIconIndex();        // 0
int DefaultFolderIconIndex();      // 1
int DefaultOpenFolderIconIndex();  // 2

// The index of an icon name, added when new (the default file icon's for an empty name).
// Indexes are never reused while the process runs. Safe on any thread.
int ShellIconIndex(const QString& iconName);
// The name of an index; empty for an index never given out.
QString ShellIconName(int index);
int ShellIconCount();
// The icon of an index: the theme's, else the widget style's file or folder icon. The GUI thread
// only (a null icon elsewhere, and for an index never given out).
QIcon ShellIcon(int index);

// Overlays on an icon: a link (symbolic link) or a shared item; -1 for none.
constexpr int cxShellOverlayShare = 0;
constexpr int cxShellOverlayLink = 1;
// The overlay of an item's attributes (SFGAO_LINK before SFGAO_SHARE).
int ShellOverlayOfAttributes(TSFGAOF attributes);
// The icon of an index with the overlay's emblem in its lower left corner (the plain icon for -1).
// The GUI thread only, as ShellIcon.
QIcon ShellOverlaidIcon(int index, int overlay);

}  // namespace cx
