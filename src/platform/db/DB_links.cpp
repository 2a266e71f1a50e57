// Data sources and data links: how a dataset's events reach data-aware objects.
#include "platform/db/DB.h"
#include "platform/db/DBNotify.h"

#include <QScopeGuard>

#include <algorithm>
#include <exception>

namespace platform {

// ---- TDataSource -------------------------------------------------------------------------------

TDataSource::~TDataSource()
{
    // The loop runs over a copy of m_links, so it stays valid if a link's handlers change that
    // list. Each link loses its source but stays in the list, which is destroyed with the source;
    // the link's own destructor then skips the removal.
    for (TDataLink* link : std::vector<TDataLink*>(m_links)) {
        link->m_dataSource = nullptr;
        // With m_dataSource now null, the link's DataSet() is null, so UpdateActive leaves it
        // inactive and not editing.
        link->DataEvent(deUpdateState, 0);  // heard also by a link on a closed dataset (see SetDataSet)
    }
    // Takes this source out of its dataset's m_sources and has the dataset recount its buffers if
    // it is open.
    SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* ds)
{
    if (ds == m_dataSet) return;
    if (m_dataSet) {
        auto& v = m_dataSet->m_sources;
        // Remove-erase drops every entry of this source from the old dataset's list.
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    TDataSet* old = m_dataSet;
    // The links let the first dataset's rows go before they take the second's, as when a link
    // changes its source. They hear it as a state update even when the disabled source hears none,
    // and even when it leaves them inactive (both datasets closed): a link may hold on to something
    // of the dataset it had.
    m_dataSet = nullptr;
    // While m_dataSet is null, each link's DataSet() is null, so the links drop the old rows
    // before the new dataset is attached.
    if (old) NotifyLinks(deUpdateState, 0);
    m_dataSet = ds;
    if (ds) ds->m_sources.push_back(this);
    // Both recounts come after the list changes, so the old dataset no longer counts these links
    // and the new one does.
    if (old && old->Active()) old->RecalcBufferCount();
    if (ds && ds->Active()) ds->RecalcBufferCount();
    // m_lastState is set here without firing OnStateChange, so the source's handler does not see
    // the swap itself as a state change.
    m_lastState = State();
    NotifyLinks(deUpdateState, 0);
}

void TDataSource::SetEnabled(bool on)
{
    if (on == m_enabled) return;
    m_enabled = on;
    // A disabled source makes each link inactive even on an open dataset. m_lastState is not
    // touched, so the next deUpdateState through DataEvent reports the change to dsInactive.
    UpdateLinksActive();
}

TDataSetState TDataSource::State() const
{
    // For example, an open dataset in dsEdit behind a disabled source reads as dsInactive.
    return m_dataSet && m_enabled ? m_dataSet->State() : dsInactive;
}

void TDataSource::Edit()
{
    // Edits only from dsBrowse; with m_autoEdit off, or in any other state, the dataset is left
    // alone.
    if (m_autoEdit && State() == dsBrowse) m_dataSet->Edit();
}

bool TDataSource::IsLinkedTo(const TDataSet* ds) const
{
    // Walks the master chain: this source's dataset, then the dataset of that dataset's
    // DataSource(), and so on. It stops at a missing master or when the chain comes back to
    // m_dataSet. A null ds gives false, and m_dataSet itself gives true.
    for (const TDataSet* d = m_dataSet; d;) {
        if (d == ds) return true;
        const TDataSource* master = d->DataSource();
        d = master ? master->DataSet() : nullptr;
        if (d == m_dataSet) break;
    }
    return false;
}

void TDataSource::UpdateLinksActive()
{
    NotifyEach(m_links, [](TDataLink* link) { link->UpdateActive(); });
}

void TDataSource::NotifyLinks(TDataEvent event, intptr_t info)
{
    NotifyEach(m_links, [&](TDataLink* link) { link->DataEvent(event, info); });
}

void TDataSource::DataEvent(TDataEvent event, intptr_t info)
{
    std::exception_ptr first;
    // A disabled source forwards nothing to its links, but its own state handler below still runs.
    if (m_enabled) {
        try {
            NotifyLinks(event, info);
        } catch (...) {  // kept for the caller, so that the source's own events still run
            first = std::current_exception();
        }
    }
    try {
        if (event == deUpdateState) {
            const TDataSetState s = State();
            // OnStateChange fires only on a real change, for example dsBrowse to dsEdit once;
            // repeated updates in the same state stay silent.
            if (s != m_lastState) {
                m_lastState = s;
                if (OnStateChange) OnStateChange(this);
            }
        } else if (m_enabled && m_dataSet && m_dataSet->Active()) {
            if (event == deUpdateRecord) {
                if (OnUpdateData) OnUpdateData(this);
            } else if (event == deFieldChange || event == deRecordChange || event == deDataSetChange
                       || event == deDataSetScroll || event == deLayoutChange) {
                // info carries a TField* only for deFieldChange; the other change events pass
                // nullptr.
                if (OnDataChange) OnDataChange(this, event == deFieldChange ? reinterpret_cast<TField*>(info) : nullptr);
            }
        }
    } catch (...) {  // kept for the caller, behind a failure of the links if there was one
        if (!first) first = std::current_exception();
    }
    // A failure in the links wins over one in the handlers; the second exception is dropped.
    if (first) std::rethrow_exception(first);
}

// ---- TDataLink ---------------------------------------------------------------------------------

TDataLink::TDataLink() = default;

TDataLink::~TDataLink()
{
    if (m_dataSource) {
        auto& v = m_dataSource->m_links;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        TDataSet* ds = m_dataSource->m_dataSet;
        // A link holding a single buffer skips the recount.
        if (ds && ds->Active() && m_bufferCount > 1) ds->RecalcBufferCount();
    }
}

void TDataLink::SetDataSource(TDataSource* source)
{
    if (source == m_dataSource) return;
    if (m_dataSource) {
        auto& v = m_dataSource->m_links;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        if (TDataSet* ds = m_dataSource->m_dataSet; ds && ds->Active()) ds->RecalcBufferCount();
        // Detached first: the link goes inactive on the old source's rows before it takes the new
        // source's, even when both datasets are open.
        m_dataSource = nullptr;
        // With no source, UpdateActive deactivates the link and clears editing.
        UpdateActive();
    }
    m_dataSource = source;
    if (source) {
        source->m_links.push_back(this);
        // The recount comes after push_back, so it includes this link's buffers.
        if (TDataSet* ds = source->m_dataSet; ds && ds->Active()) ds->RecalcBufferCount();
    }
    UpdateActive();
}

TDataSet* TDataLink::DataSet() const
{
    return m_dataSource ? m_dataSource->m_dataSet : nullptr;
}

void TDataLink::SetReadOnly(bool on)
{
    if (on == m_readOnly) return;
    m_readOnly = on;
    UpdateEditing();
}

void TDataLink::SetBufferCount(int count)
{
    // Counts below one become one; for example, SetBufferCount(0) stores 1.
    count = std::max(1, count);
    if (count == m_bufferCount) return;
    m_bufferCount = count;
    TDataSet* ds = DataSet();
    if (ds && ds->Active()) {
        ds->RecalcBufferCount();
        AlignWindow(false);
    }
}

int TDataLink::FirstRow() const
{
    return m_firstRow;
}

int TDataLink::ActiveRecord() const
{
    const TDataSet* ds = DataSet();
    if (!m_active || !ds) return 0;
    // This is the position inside the link's window; for example, dataset active record 7 with
    // first row 5 gives 2.
    return ds->m_activeRecord - FirstRow();
}

void TDataLink::SetActiveRecord(int row)
{
    TDataSet* ds = DataSet();
    if (!m_active || !ds) return;
    const int target = FirstRow() + row;
    // The check is against the dataset's buffers, not against m_bufferCount.
    if (target < 0 || target >= int(ds->m_buffers.size()))
        throw EDatabaseError(QStringLiteral("Record %1 is outside the link's buffer").arg(row));
    ds->m_activeRecord = target;
}

int TDataLink::RecordCount() const
{
    const TDataSet* ds = DataSet();
    if (!m_active || !ds) return 0;
    // For example, 10 buffers, first row 8 and m_bufferCount 5 give 2; a first row past the end
    // gives 0.
    return std::clamp(int(ds->m_buffers.size()) - FirstRow(), 0, m_bufferCount);
}

bool TDataLink::BOF() const
{
    const TDataSet* ds = DataSet();
    // With no dataset, the link reports both BOF and Eof.
    return !ds || ds->BOF();
}

bool TDataLink::Eof() const
{
    const TDataSet* ds = DataSet();
    return !ds || ds->Eof();
}

bool TDataLink::Edit()
{
    if (!m_readOnly && m_dataSource) m_dataSource->Edit();
    // A read-only link never has m_editing set, so it returns false.
    return m_editing;
}

void TDataLink::UpdateRecord()
{
    m_updating = true;
    // The guard clears m_updating even if UpdateData throws. While it is set, RecordChanged is
    // suppressed, so the link's own writes don't come back to it.
    const auto updated = qScopeGuard([this] { m_updating = false; });
    UpdateData();
}

void TDataLink::AlignWindow(bool scrolled)
{
    const TDataSet* ds = DataSet();
    if (!ds) return;
    // m_firstRow holds the link's first row in the dataset's window; a scroll of the window moves it.
    int first = m_firstRow - (scrolled ? int(ds->m_lastShift) : 0);
    const int active = ds->m_activeRecord;
    const int n = int(ds->m_buffers.size());
    if (active < first) first = active;
    // For example, first 1, m_bufferCount 4 and active record 6 give first 3, so the active record
    // sits in the last slot.
    if (active >= first + m_bufferCount) first = active - m_bufferCount + 1;
    // This keeps the window from running past the end; with fewer buffers than m_bufferCount it
    // starts at 0.
    first = std::min(first, std::max(0, n - m_bufferCount));
    first = std::max(first, 0);
    m_firstRow = first;
}

void TDataLink::SetLinkActive(bool on)
{
    if (on == m_active) return;
    m_active = on;
    if (on) {
        // A newly active link starts its window at row 0 before aligning.
        m_firstRow = 0;
        AlignWindow(false);
    }
    ActiveChanged();
}

void TDataLink::UpdateActive()
{
    const TDataSet* ds = DataSet();
    SetLinkActive(ds && m_dataSource->m_enabled && ds->Active());
    // Editing is evaluated after activity, so deactivation also clears editing.
    UpdateEditing();
}

void TDataLink::UpdateEditing()
{
    const TDataSet* ds = DataSet();
    const bool editing = m_active && !m_readOnly && ds
        && (ds->State() == dsEdit || ds->State() == dsInsert || ds->State() == dsSetKey);
    if (editing == m_editing) return;
    m_editing = editing;
    EditingChanged();
}

void TDataLink::DataEvent(TDataEvent event, intptr_t info)
{
    if (event == deUpdateState) {
        // State updates are handled even when inactive, since this is how a link becomes active.
        UpdateActive();
        return;
    }
    if (!m_active) return;
    switch (event) {
    case deFieldChange:
    case deRecordChange:
        if (!m_updating) RecordChanged(reinterpret_cast<TField*>(info));
        break;
    case deDataSetChange:
    case deLayoutChange:
        AlignWindow(false);
        if (event == deDataSetChange) DataSetChanged();
        else LayoutChanged();
        break;
    case deDataSetScroll: {
        const TDataSet* ds = DataSet();
        // For example, first row 2, front Pos 100 and shift 1 give 101 before; if the aligned
        // first row is 3, after is 103 and the link is told it scrolled 2.
        const int64_t before = m_firstRow + (ds->m_buffers.empty() ? 0 : ds->m_buffers.front().Pos) - ds->m_lastShift;
        AlignWindow(true);
        const int64_t after = m_firstRow + (ds->m_buffers.empty() ? 0 : ds->m_buffers.front().Pos);
        DataSetScrolled(int(after - before));
        break;
    }
    case deUpdateRecord:
        UpdateRecord();
        break;
    case deCheckBrowseMode:
        CheckBrowseMode();
        break;
    case deFocusControl:
        // For this event, info carries a TField** rather than a TField*.
        FocusControl(reinterpret_cast<TField**>(info));
        break;
    default:
        break;
    }
}

}  // namespace platform
