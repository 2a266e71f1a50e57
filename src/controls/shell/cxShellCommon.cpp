/*
 * Registers the shell controls' texts with the resource-string repository when the unit starts,
 * and removes them when it shuts down after stopping the item-information gatherers. It also holds
 * small helpers shared by the folders: file times turned into dates, byte counts turned into
 * size-column text, and the drag-and-drop settings with the drop source's answers. The settings
 * write their default effect by name and read it back through one name table, so that table must
 * follow the enum's order.
 */
#include "controls/shell/cxShellCommon.h"

#include "controls/shell/cxShellCommon_Worker.h"

#include "platform/ComponentStreams.h"
#include "platform/Keys.h"

#include <QLocale>

namespace cx {

namespace {

// Indexed by TcxDropEffect value when an ident is written and when it is read back, so the order
// must stay deCopy, deMove, deLink.
const char* const kDropEffectNames[] = {"deCopy", "deMove", "deLink"};

void AddShellStrings(TdxProductResourceStrings& product)
{
    // Each string is added under its own Identifier, so a text left out of this list is not
    // registered with the product.
    for (const TResStringRec* s :
         {&cxSShellDesktop, &cxSShellHome, &cxSShellFileSystem, &cxSShellComputer, &cxSShellTrash, &cxSShellNameColumn,
          &cxSShellSizeColumn, &cxSShellTypeColumn, &cxSShellModifiedColumn, &cxSShellTotalSizeColumn,
          &cxSShellFreeSpaceColumn, &cxSShellOpen, &cxSShellMoveToTrash, &cxSShellRename, &cxSShellCopy,
          &cxSShellTypeTip, &cxSShellSizeTip, &cxSShellModifiedTip, &cxSShellFolderNotFound})
        product.AddResourceString(QString::fromLatin1(s->Identifier), s);
}

// deMove (1) gives bit 2; the settings' effect set uses the same layout, one bit per enum value.
std::uint32_t DropEffectBit(TcxDropEffect effect) { return 1u << unsigned(effect); }

}  // namespace

std::optional<platform::TDateTime> FileTimeToLocalDateTime(const QDateTime& fileTime)
{
    if (!fileTime.isValid()) return std::nullopt;
    const int year = fileTime.toLocalTime().date().year();
    if (year < 100 || year > 9999) return std::nullopt;
    return platform::DateTimeFromQt(fileTime);
}

QString ShellSizeText(qint64 bytes)
{
    // Rounds up to whole kilobytes: 1 byte and 1024 bytes both give 1, 1025 gives 2, and zero or
    // negative sizes give 0.
    const qint64 kilobytes = bytes <= 0 ? 0 : (bytes + 1023) / 1024;
    QString digits = QString::number(kilobytes);
    // Puts a blank every three digits from the right: 1234567 becomes "1 234 567". Three digits or
    // fewer get no blank, because the loop starts at size minus 3.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u' ');
    // "1 234 567" has 9 characters, so it is padded to 11 before " KB"; a longer text is not cut.
    return digits.rightJustified(11, u' ') + QLatin1String(" KB");
}

// ---- TcxDragDropSettings ---------------------------------------------------------------------

void TcxDragDropSettings::SetAllowDragObjects(bool value)
{
    // Equal values return early, so OnSettingsChange does not fire for a no-op, also during Assign
    // or stream loading.
    if (value == m_allowDragObjects) return;
    m_allowDragObjects = value;
    if (OnSettingsChange) OnSettingsChange(this);
}

std::uint32_t TcxDragDropSettings::DefaultEffectMask() const { return DropEffectBit(m_defaultDropEffect); }

std::uint32_t TcxDragDropSettings::AllowedEffectMask() const { return m_dropEffect; }

void TcxDragDropSettings::Assign(const platform::TPersistent* source)
{
    const auto* settings = dynamic_cast<const TcxDragDropSettings*>(source);
    // Any other kind of source goes to the base class.
    if (!settings) return TPersistent::Assign(source);
    // Only AllowDragObjects goes through its setter and so can fire OnSettingsChange; the other
    // fields are copied without notice, Scroll included even though it is never stored.
    SetAllowDragObjects(settings->m_allowDragObjects);
    m_defaultDropEffect = settings->m_defaultDropEffect;
    m_dropEffect = settings->m_dropEffect;
    m_scroll = settings->m_scroll;
}

void TcxDragDropSettings::DefineProperties(platform::TFiler& filer)
{
    using platform::TReader;
    using platform::TWriter;
    // The last argument tells the filer whether the value differs from its default: true, deMove
    // and all effects are the defaults that stay out of the stream.
    filer.DefineProperty(
        QStringLiteral("AllowDragObjects"), [this](TReader& r) { SetAllowDragObjects(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(m_allowDragObjects); }, !m_allowDragObjects);
    filer.DefineProperty(
        QStringLiteral("DefaultDropEffect"),
        [this](TReader& r) { m_defaultDropEffect = TcxDropEffect(r.ReadNamedIdent(kDropEffectNames)); },
        [this](TWriter& w) { w.WriteIdent(QString::fromLatin1(kDropEffectNames[m_defaultDropEffect])); },
        m_defaultDropEffect != deMove);
    filer.DefineProperty(
        QStringLiteral("DropEffect"), [this](TReader& r) { m_dropEffect = r.ReadNamedSet(kDropEffectNames); },
        [this](TWriter& w) { w.WriteNamedSet(m_dropEffect, kDropEffectNames); },
        m_dropEffect != cxAllDropEffects);
}

// ---- TcxDropSource ---------------------------------------------------------------------------

TcxDragContinue TcxDropSource::QueryContinueDrag(bool escapePressed, unsigned keyState)
{
    if (escapePressed) return TcxDragContinue::Cancel;
    // A held button keeps the drag going; with neither button held the user has let go, so it
    // drops.
    if (keyState & (platform::MK_LBUTTON | platform::MK_RBUTTON)) return TcxDragContinue::Continue;
    return TcxDragContinue::Drop;
}

// ---- the unit --------------------------------------------------------------------------------

platform::TUnitInitialization cxShellCommonUnit()
{
    return {"cxShellCommon",
            [] { ResourceStringsRepositoryInstance().RegisterProduct(cxShellProductKey, AddShellStrings); },
            [] {
                // Gatherers are stopped first, while the product's texts are still registered.
                StopAllItemsInfoGatherers();
                ResourceStringsRepositoryInstance().UnregisterProduct(cxShellProductKey);
            }};
}

}  // namespace cx
