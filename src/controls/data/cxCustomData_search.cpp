// The data controller: incremental search, incremental filter, text search and locates.
#include "controls/data/cxCustomData.h"

#include "controls/data/cxDataUtils.h"

namespace cx {

using Ctrl = TcxCustomDataController;

QString Ctrl::IncrementalSearchText(int recordIndex, int itemIndex) { return ReadItemDisplayText(recordIndex, itemIndex); }

QString Ctrl::FilterDisplayText(int recordIndex, int itemIndex) { return ReadItemDisplayText(recordIndex, itemIndex); }

Variant Ctrl::ReadFilterValue(int recordIndex, TcxCustomDataField* field)
{
    if (UseDisplayTextForFilter(field->PositionInList())) return Variant(ReadFieldDisplayText(recordIndex, field));
    return ReadFieldValue(recordIndex, field);
}

void Ctrl::CancelSearch()
{
    if (m_searchLock > 0 || !m_searching) return;
    m_searchText.clear();
    m_searching = false;
    MarkChanged(dccSearch);
}

bool Ctrl::MatchesIncrementalFilter(int recordIndex)
{
    return SameTextOrPrefix(ReadFieldDisplayText(recordIndex, m_incFilterField), m_incFilterText, true);
}

int Ctrl::ApplyIncrementalFilter(int itemIndex, const QString& text)
{
    m_incFilterField = FieldOfItem(itemIndex);
    m_incFilterText = text;
    RebuildRows();
    return RecordCount() > 0 ? m_info->RecordAt(0) : -1;
}

void Ctrl::ClearIncrementalFilter()
{
    const bool wasActive = IsIncrementalFilterActive();
    m_incFilterField = nullptr;
    m_incFilterText.clear();
    if (wasActive && !IsOwnerDestroying()) RebuildRows();
}

int Ctrl::FindRowByItemText(int start, int itemIndex, bool forward, bool wrap, bool prefix, const QString& text)
{
    TcxCustomDataField* field = FieldOfItem(itemIndex);
    const int count = RecordCount();
    if (start < 0 || start >= count) return -1;
    auto match = [&](int position) { return SameTextOrPrefix(ReadFieldDisplayText(m_info->RecordAt(position), field), text, prefix); };
    const int step = forward ? 1 : -1;
    for (int p = start; p >= 0 && p < count; p += step)
        if (match(p)) return m_info->RecordAt(p);
    if (wrap && start != 0) {
        if (forward) {
            for (int p = 0; p < start; ++p)
                if (match(p)) return m_info->RecordAt(p);
        } else {
            for (int p = count - 1; p > start; --p)
                if (match(p)) return m_info->RecordAt(p);
        }
    }
    return -1;
}

}  // namespace cx
