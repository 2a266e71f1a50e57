#include "controls/edit/cxTextEdit_Lookup.h"

#include <QScopeGuard>

#include <algorithm>

namespace cx {

bool TcxCustomTextEditLookupData::ContainsText(const QString& text) const
{
    const int count = ItemCount();
    for (int i = 0; i < count; ++i)
        if (ItemText(i).compare(text, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString TcxCustomTextEditLookupData::DisplayTextOfKey(int key) const
{
    return key >= 0 && key < ItemCount() ? ItemText(key) : QString();
}

void TcxCustomTextEditLookupData::ChangeCurrentKey(int index)
{
    if (index < -1 || index >= ItemCount()) return;
    m_currentKey = index;
    SetListItemIndex(index);
}

void TcxCustomTextEditLookupData::SetListItemIndex(int index)
{
    if (index < -1 || index >= ItemCount()) return;
    m_listItemIndex = index;
}

bool TcxCustomTextEditLookupData::LocateByText(QString& text, QString& tail, bool exact, bool fromNext)
{
    using S = TcxEditEditingStyle;
    const int count = ItemCount();
    const S style = m_owner.LookupEditingStyle();
    auto clearKey = [&] {
        const bool findSelection = m_owner.HasFindSelection();
        if ((style == S::esEditList && (findSelection || text.isEmpty())) ||
            (style == S::esFixedList && findSelection) || (style != S::esEditList && style != S::esFixedList))
            ChangeCurrentKey(-1);
    };
    if (count == 0) {
        ChangeCurrentKey(-1);
        return false;
    }
    if (exact && m_owner.ExactLookupSearch()) {
        for (int i = 0; i < count; ++i) {
            if (ItemText(i).compare(text, Qt::CaseInsensitive) == 0) {
                ChangeCurrentKey(i);
                tail.clear();
                return true;
            }
        }
        ChangeCurrentKey(-1);
        return false;
    }
    if (text.isEmpty()) {
        clearKey();
        return false;
    }
    if (!fromNext) {
        const int index = FirstMatch(text);
        if (index < 0) {
            clearKey();
            return false;
        }
        const QString item = ItemText(index);
        if (style != S::esEdit) text = item.left(text.size());
        tail = item.mid(text.size());
        ChangeCurrentKey(index);
        return true;
    }
    const int start = m_listItemIndex;
    // Forward from the one after the start, wrapping once when searching from an item.
    for (int step = 1; step <= count; ++step) {
        const int index = (start + step) % count;
        if (index == start) break;
        const QString item = ItemText(index);
        if (!item.startsWith(text, Qt::CaseInsensitive)) continue;
        if (style != S::esEdit) text = item.left(text.size());
        tail = item.mid(text.size());
        ChangeCurrentKey(index);
        return true;
    }
    clearKey();
    return false;
}

void TcxCustomTextEditLookupData::ItemsChanged()
{
    m_matches.clear();
    m_matchedCount = -1;
}

int TcxCustomTextEditLookupData::FirstMatch(const QString& text)
{
    const int count = ItemCount();
    if (count != m_matchedCount) ItemsChanged();
    m_matchedCount = count;
    const QString folded = text.toCaseFolded();
    // The deepest link the new text extends; an equal one answers at once, later links go.
    std::size_t keep = 0;
    while (keep < m_matches.size() && folded.startsWith(m_matches[keep].Folded)) ++keep;
    if (keep > 0 && m_matches[keep - 1].Folded == folded)
        return m_matches[keep - 1].Items.empty() ? -1 : m_matches[keep - 1].Items.front();
    m_matches.resize(keep);
    Matches next{folded, {}};
    auto test = [&](int i) {
        if (ItemText(i).startsWith(text, Qt::CaseInsensitive)) next.Items.push_back(i);
    };
    if (m_matches.empty()) {
        for (int i = 0; i < count; ++i) test(i);
    } else {
        for (int i : m_matches.back().Items) test(i);
    }
    // A short chain: typing goes forward a character at a time.
    constexpr std::size_t kChainLength = 64;
    if (m_matches.size() >= kChainLength) m_matches.erase(m_matches.begin());
    m_matches.push_back(std::move(next));
    return m_matches.back().Items.empty() ? -1 : m_matches.back().Items.front();
}

void TcxCustomTextEditLookupData::MoveCurrentItem(TcxLookupMove direction, bool cycle)
{
    const int count = ItemCount();
    if (count == 0) return;
    const int index = m_listItemIndex != -1 ? m_listItemIndex : m_currentKey;
    const int last = count - 1;
    const int rows = std::max(1, m_owner.LookupListRowCount());
    int target = index;
    switch (direction) {
    case TcxLookupMove::First: target = 0; break;
    case TcxLookupMove::Last: target = last; break;
    case TcxLookupMove::Next: target = index >= last ? (cycle ? 0 : last) : index + 1; break;
    case TcxLookupMove::Previous: target = index - 1 < 0 ? (cycle ? last : std::max(index, 0)) : index - 1; break;
    case TcxLookupMove::PageUp:
        if (index == -1)
            target = cycle ? last : -1;
        else if (index == 0)
            target = cycle ? last : 0;
        else
            target = std::max(0, index - rows + 1);
        break;
    case TcxLookupMove::PageDown: {
        const int next = index == -1 ? rows - 1 : index + rows - 1;
        target = next > last ? (cycle && index == last ? 0 : last) : next;
        break;
    }
    }
    if (!m_listShown)
        WriteCurrentKey(target);
    else
        SetListItemIndex(target);
}

void TcxCustomTextEditLookupData::WriteCurrentKey(int key) { WriteKey(key); }

bool TcxCustomTextEditLookupData::WriteKey(int key)
{
    const int previous = m_currentKey;
    ChangeCurrentKey(key);
    m_owner.SetLookupTextLock(true);
    const auto unlock = qScopeGuard([this] { m_owner.SetLookupTextLock(false); });
    bool fire = m_currentKey != previous;
    if (!fire && key >= 0 && key < ItemCount()) fire = ItemText(key) != m_owner.LookupOwnerText();
    if (fire && OnItemSelected) OnItemSelected();
    return fire;
}

void TcxCustomTextEditLookupData::ChooseCurrentListItem()
{
    if (m_listItemIndex == -1) return;
    // The same item chosen again is a selection too.
    if (!WriteKey(m_listItemIndex) && OnItemSelected) OnItemSelected();
}

void TcxCustomTextEditLookupData::SyncWithEditText()
{
    const QString text = m_owner.LookupOwnerText();
    if (m_listItemIndex >= 0 && m_listItemIndex < ItemCount() &&
        ItemText(m_listItemIndex).compare(text, Qt::CaseInsensitive) == 0)
        return;
    QString search = text;
    QString tail;
    LocateByText(search, tail, true, false);
}

}  // namespace cx
