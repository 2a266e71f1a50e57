// The common ground of the shell controls: their texts, their errors, the drag-and-drop settings
// and the drop source of the views, file times as dates, and the unit's start-up and shut-down.
// The namespace itself is in the topic headers (identifiers, folders, types, change notices,
// item information and the worker).
#pragma once

#include "controls/core/cxClasses.h"
#include "controls/core/dxCore.h"
#include "controls/shell/cxShellCommon_Folder.h"
#include "controls/shell/cxShellCommon_IdList.h"

#include "platform/Classes.h"
#include "platform/DateUtils.h"
#include "platform/UnitInit.h"

#include <QDateTime>

#include <optional>

namespace cx {

// ---- texts -----------------------------------------------------------------------------------

inline const QString cxShellProductKey = QStringLiteral("cxShell");

CX_RESOURCE_STRING(cxSShellDesktop, "Desktop");
CX_RESOURCE_STRING(cxSShellHome, "Home");
CX_RESOURCE_STRING(cxSShellFileSystem, "File System");
CX_RESOURCE_STRING(cxSShellComputer, "Computer");
CX_RESOURCE_STRING(cxSShellTrash, "Trash");
CX_RESOURCE_STRING(cxSShellNameColumn, "Name");
CX_RESOURCE_STRING(cxSShellSizeColumn, "Size");
CX_RESOURCE_STRING(cxSShellTypeColumn, "Type");
CX_RESOURCE_STRING(cxSShellModifiedColumn, "Modified");
CX_RESOURCE_STRING(cxSShellTotalSizeColumn, "Total Size");
CX_RESOURCE_STRING(cxSShellFreeSpaceColumn, "Free Space");
CX_RESOURCE_STRING(cxSShellOpen, "Open");
CX_RESOURCE_STRING(cxSShellMoveToTrash, "Move to Trash");
CX_RESOURCE_STRING(cxSShellRename, "Rename");
CX_RESOURCE_STRING(cxSShellCopy, "Copy");
CX_RESOURCE_STRING(cxSShellTypeTip, "Type: %1");
CX_RESOURCE_STRING(cxSShellSizeTip, "Size: %1");
CX_RESOURCE_STRING(cxSShellModifiedTip, "Modified: %1");
CX_RESOURCE_STRING(cxSShellFolderNotFound, "The folder \"%1\" cannot be opened");

// ---- errors ----------------------------------------------------------------------------------

// A shell setting that cannot take the value given (a root folder that cannot be opened).
class EcxShellError : public EdxException {
public:
    using EdxException::EdxException;
};

// ---- dates and sizes -------------------------------------------------------------------------

// A file time as a local date and time; no value when the time is unknown or outside the dates
// a TDateTime holds (years 100 to 9999).
std::optional<platform::TDateTime> FileTimeToLocalDateTime(const QDateTime& fileTime);
// A size in kilobytes (rounded up) as the size column shows it: groups of three digits split by a
// blank, right-aligned in eleven places, then " KB".
QString ShellSizeText(qint64 bytes);

// ---- drag and drop ---------------------------------------------------------------------------

enum TcxDropEffect { deCopy, deMove, deLink };
using TcxDropEffects = unsigned;  // bit (1 << effect) per member
constexpr TcxDropEffects cxAllDropEffects = (1u << deCopy) | (1u << deMove) | (1u << deLink);

class TcxDragDropSettings : public platform::TPersistent {
    PLATFORM_CLASS(TcxDragDropSettings, platform::TPersistent)
public:
    TcxDragDropSettings() = default;

    bool AllowDragObjects() const { return m_allowDragObjects; }
    void SetAllowDragObjects(bool value);  // fires OnSettingsChange on a real change
    TcxDropEffect DefaultDropEffect() const { return m_defaultDropEffect; }
    void SetDefaultDropEffect(TcxDropEffect value) { m_defaultDropEffect = value; }
    TcxDropEffects DropEffect() const { return m_dropEffect; }
    void SetDropEffect(TcxDropEffects value) { m_dropEffect = value & cxAllDropEffects; }
    // Kept in memory only; never stored.
    bool Scroll() const { return m_scroll; }
    void SetScroll(bool value) { m_scroll = value; }

    // The default effect as a DROPEFFECT bit, and the offered effects as DROPEFFECT bits.
    std::uint32_t DefaultEffectMask() const;
    std::uint32_t AllowedEffectMask() const;

    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;

    platform::TNotifyEvent OnSettingsChange;

private:
    bool m_allowDragObjects = true;
    TcxDropEffect m_defaultDropEffect = deMove;
    TcxDropEffects m_dropEffect = cxAllDropEffects;
    bool m_scroll = false;
};

// What a drag out of a view asks while it runs.
enum class TcxDragContinue { Continue, Drop, Cancel };
class TcxDropSource {
public:
    // Escape cancels, also with a button held; a held left or right button goes on; else drop.
    static TcxDragContinue QueryContinueDrag(bool escapePressed, unsigned keyState);
    // The drag shows the platform's cursors.
    static constexpr bool UsesDefaultCursors() { return true; }
};

// ---- the unit --------------------------------------------------------------------------------

// Start-up registers the texts; shut-down stops the worker of every live item-information
// gatherer, then unregisters the texts.
platform::TUnitInitialization cxShellCommonUnit();

}  // namespace cx
