/*
 * Carries out the edit list box and the lookup data declared with it. The list is virtual and
 * owner-drawn: it asks the editor for each row's text as it paints, and reports a chosen row
 * through OnItemChosen, which PrepareList binds to ListItemIndexChanged and DetachList unbinds.
 * The lookup data keep two indexes, the current key and the list's highlight; ChangeCurrentKey
 * moves both, while SetListItemIndex moves only the highlight. Prefix searches reuse a chain of
 * earlier matches that FirstMatch builds and ItemsChanged drops. WriteKey is where a key reaches
 * the editor, with the owner's text lock held while OnItemSelected runs.
 */
#include "controls/edit/cxTextEdit_Lookup.h"

#include "platform/Messages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScopeGuard>

#include <algorithm>

namespace cx {

using platform::TOwnerDrawState;
using platform::TShiftState;

// ---- edit list box --------------------------------------------------------------------------

TcxCustomEditListBox::TcxCustomEditListBox(QWidget* parent, IcxLookupDataOwner* owner)
    : TcxCustomInnerListBox(parent), m_owner(owner)
{
    SetBorderStyle(platform::TBorderStyle::bsNone);
    SetTabStop(false);
    SetStyle(platform::TListBoxStyle::lbVirtualOwnerDraw);
    // Virtual rows hold no text of their own: each row's text is fetched from the editor through
    // ReadItemText when the list asks for it.
    OnData = [this](platform::TControl*, int index, QString& data) { data = ReadItemText(index); };
}

void TcxCustomEditListBox::SetItemCount(int count)
{
    if (Count() != count) SetCount(std::max(0, count));
}

QString TcxCustomEditListBox::ReadItemText(int index) const
{
    // A row past the editor's item count, as when the list still holds an older count, reads as an
    // empty text and the editor is not asked.
    if (!m_owner || index < 0 || index >= m_owner->LookupItemCount()) return {};
    return m_owner->LookupItemText(index);
}

void TcxCustomEditListBox::UpdateItemStyle() { SetItemHeight(RowHeight(-1)); }

int TcxCustomEditListBox::RowHeight(int) { return QFontMetrics(Font().ToQFont()).height(); }

int TcxCustomEditListBox::ItemTextWidth(int index) const
{
    return QFontMetrics(Font().ToQFont()).horizontalAdvance(ReadItemText(index));
}

// The list styles show the current item framed, as the editor shows no caret.
bool TcxCustomEditListBox::DrawsFocusRect() const
{
    if (!m_owner) return false;
    const TcxEditEditingStyle style = m_owner->LookupEditingStyle();
    return style == TcxEditEditingStyle::esFixedList || style == TcxEditEditingStyle::esNoEdit;
}

void TcxCustomEditListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state)
{
    // A descendant that draws the row takes over entirely. Otherwise the background is filled
    // first, so a row index out of range still paints blank.
    if (OwnerDrawItem(index, rect, state)) return;
    platform::TCanvas& canvas = ItemCanvas();
    canvas.FillRect(rect);
    if (index < 0 || index >= Count()) return;
    // Two pixels in from the side the text starts on.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    TRect text = rect;
    unsigned flags = platform::DT_SINGLELINE | platform::DT_VCENTER | platform::DT_NOPREFIX;
    if (rightToLeft) {
        text.Right -= 2;
        flags |= platform::DT_RIGHT;
    } else {
        text.Left += 2;
    }
    // With a clear brush the text is drawn over the fill just made, without a background box of
    // its own.
    canvas.Brush().SetStyle(platform::TBrushStyle::bsClear);
    canvas.Handle()->DrawText(ReadItemText(index), text, flags);
}

void TcxCustomEditListBox::ChooseItem(int index)
{
    SetItemIndex(index);
    // Reported even when the row was already highlighted.
    if (OnItemChosen) OnItemChosen(this);
}

void TcxCustomEditListBox::ApplyScrollWidth(int width)
{
    SetScrollWidth(0);
    SetScrollWidth(width);
}

void TcxCustomEditListBox::MouseMove(TShiftState shift, int x, int y)
{
    TcxCustomInnerListBox::MouseMove(shift, x, y);
    // While the mouse is captured, or with hot tracking off, the highlight stays put. Moving
    // within the highlighted row reports nothing again.
    if (MouseCapture() || !m_hotTrack) return;
    const int index = ItemAtPos({x, y}, true);
    if (index >= 0 && index != ItemIndex()) ChooseItem(index);
}

// Rows are picked with the left button alone: the list's view would move its row under any button.
void TcxCustomEditListBox::WMMouse(platform::TMessage& message)
{
    if (message.Msg >= platform::WM_RBUTTONDOWN && message.Msg <= platform::WM_MBUTTONDBLCLK)
        return platform::TCustomControl::WMMouse(message);
    TcxCustomInnerListBox::WMMouse(message);
}

void TcxCustomEditListBox::Click()
{
    TcxCustomInnerListBox::Click();
    // Reported after the base click's own handling; ListItemIndexChanged then copies whatever row
    // the list holds.
    if (OnItemChosen) OnItemChosen(this);
}

// The wheel scrolls the rows, a line per line of the system's setting.
bool TcxCustomEditListBox::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    if (TcxCustomInnerListBox::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    // A zero delta scrolls nothing and is left unhandled. At least one line scrolls even when the
    // system setting is zero: with a setting of 3, a positive delta sends three line-up scrolls.
    if (wheelDelta == 0) return false;
    const int lines = std::max(1, QApplication::wheelScrollLines());
    for (int i = 0; i < lines; ++i) NativeScroll(platform::SB_VERT, wheelDelta > 0 ? platform::SB_LINEUP : platform::SB_LINEDOWN);
    return true;
}

// ---- lookup data ----------------------------------------------------------------------------

// The list may outlive the data (its parent holds it): it reports to them no more.
TcxCustomTextEditLookupData::~TcxCustomTextEditLookupData() { TcxCustomTextEditLookupData::DetachList(); }

void TcxCustomTextEditLookupData::DetachList()
{
    // The list's handler captures these data, so it is cleared before they go. The list itself is
    // not deleted here.
    if (m_list) m_list->OnItemChosen = nullptr;
    m_list = nullptr;
}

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
    // An out-of-range index is dropped silently, leaving both the key and the highlight as they
    // were; -1 is accepted as no item.
    if (index < -1 || index >= ItemCount()) return;
    m_currentKey = index;
    SetListItemIndex(index);
}

void TcxCustomTextEditLookupData::SetListItemIndex(int index)
{
    if (index < -1 || index >= ItemCount()) return;
    // The same item again is skipped, but -1 is always applied. A list with no rows is not asked
    // to highlight anything.
    if (index == m_listItemIndex && index != -1) return;
    if (m_list && ItemCount() > 0) m_list->SetItemIndex(index);
    m_listItemIndex = index;
}

void TcxCustomTextEditLookupData::PrepareList(QWidget* parent)
{
    // The base CreateListBox gives nullptr, so for a plain text editor nothing below runs. A
    // descendant's list is made once and then reused, only moved to a new parent.
    if (!m_list) m_list = CreateListBox(parent);
    if (!m_list) return;
    m_list->SetColor(m_owner.LookupListColor());
    if (const platform::TFont* font = m_owner.LookupListFont()) m_list->SetFont(*font);
    if (m_list->parentWidget() != parent) m_list->setParent(parent);
    // Bound anew on each preparation, since DetachList clears it. The count is set before the
    // highlight, and SyncWithEditText runs last so the editor's text, not the old highlight, picks
    // the current item, which reaches the list through SetListItemIndex.
    m_list->OnItemChosen = [this](platform::TObject*) { ListItemIndexChanged(); };
    m_list->SetItemCount(ItemCount());
    m_list->SetItemIndex(m_listItemIndex);
    m_list->UpdateItemStyle();
    SyncWithEditText();
}

void TcxCustomTextEditLookupData::PositionList(const TRect& rect)
{
    if (!m_list) return;
    m_list->SetBoundsRect(rect);
    m_list->ApplyScrollWidth(m_list->ScrollWidth());
}

TSize TcxCustomTextEditLookupData::PreferredListSize(int rows)
{
    if (!m_list) return {0, 0};
    const int count = ItemCount();
    int widest = 0;
    for (int i = 0; i < count; ++i) widest = std::max(widest, m_list->ItemTextWidth(i));
    // The text's indent on either side.
    m_list->SetScrollWidth(widest + 4);
    // The rows are clamped to the items: 8 rows asked with 3 items give the height of 3. The
    // scroll width stored above is what PositionList applies later.
    return {widest + 4, m_list->HeightOfRows(std::clamp(rows, 0, count))};
}

void TcxCustomTextEditLookupData::ListItemIndexChanged()
{
    // Only the highlight follows the user's row; the current key waits for ChooseCurrentListItem.
    if (m_list) m_listItemIndex = m_list->ItemIndex();
}

void TcxCustomTextEditLookupData::RefreshListItemCount()
{
    if (m_list) m_list->SetItemCount(ItemCount());
}

bool TcxCustomTextEditLookupData::LocateByText(QString& text, QString& tail, bool exact, bool fromNext)
{
    using S = TcxEditEditingStyle;
    const int count = ItemCount();
    const S style = m_owner.LookupEditingStyle();
    // Whether a failed search forgets the current item depends on the style: edit-list forgets it
    // only when the editor shows a completion or the text is empty, fixed-list only with a
    // completion, the other styles always.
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
    // A whole-text match is used only when both the caller and the owner ask for it; exact without
    // the owner's consent falls through to the prefix search.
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
        // Example: item "Apple" found for "ap" in edit-list style makes `text` "Ap" and `tail`
        // "ple"; in plain edit style `text` stays "ap".
        if (style != S::esEdit) text = item.left(text.size());
        tail = item.mid(text.size());
        ChangeCurrentKey(index);
        return true;
    }
    const int start = m_listItemIndex;
    // Forward from the one after the start, wrapping once when searching from an item.
    for (int step = 1; step <= count; ++step) {
        // With 3 items and highlight 1 the order is 2, 0, then 1 stops the loop, so the
        // highlighted item is never found again; with no highlight the order is 0, 1, 2. This
        // search is linear and does not use the match chain.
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
    RefreshListItemCount();
}

int TcxCustomTextEditLookupData::FirstMatch(const QString& text)
{
    const int count = ItemCount();
    // A changed item count resets the chain; items whose texts change while the count stays the
    // same are not seen here and need ItemsChanged.
    if (count != m_matchedCount) ItemsChanged();
    m_matchedCount = count;
    const QString folded = text.toCaseFolded();
    // The deepest link the new text extends; an equal one answers at once, later links go.
    std::size_t keep = 0;
    while (keep < m_matches.size() && folded.startsWith(m_matches[keep].Folded)) ++keep;
    // Links form a chain, each extending the last, so the links the new text starts with are a
    // leading run. With "a","ap": "apr" keeps both and searches only the items of "ap"; "a"
    // answers from the kept link; "ab" drops "ap" and searches the items of "a"; "b" keeps none.
    if (keep > 0 && m_matches[keep - 1].Folded == folded)
        return m_matches[keep - 1].Items.empty() ? -1 : m_matches[keep - 1].Items.front();
    m_matches.resize(keep);
    Matches next{folded, {}};
    auto test = [&](int i) {
        if (ItemText(i).startsWith(text, Qt::CaseInsensitive)) next.Items.push_back(i);
    };
    // Only the previous link's items can match, since an item starting with the new text also
    // starts with that link's text.
    if (m_matches.empty()) {
        for (int i = 0; i < count; ++i) test(i);
    } else {
        for (int i : m_matches.back().Items) test(i);
    }
    // A short chain: typing goes forward a character at a time.
    constexpr std::size_t kChainLength = 64;
    // Dropping the oldest link keeps each remaining link extending the one before it.
    if (m_matches.size() >= kChainLength) m_matches.erase(m_matches.begin());
    m_matches.push_back(std::move(next));
    return m_matches.back().Items.empty() ? -1 : m_matches.back().Items.front();
}

void TcxCustomTextEditLookupData::MoveCurrentItem(TcxLookupMove direction, bool cycle)
{
    const int count = ItemCount();
    if (count == 0) return;
    // A move starts from the highlight when there is one, so keys pressed in an open list move
    // from the row shown.
    const int index = m_listItemIndex != -1 ? m_listItemIndex : m_currentKey;
    const int last = count - 1;
    const int rows = std::max(1, m_owner.LookupListRowCount());
    int target = index;
    switch (direction) {
    case TcxLookupMove::First: target = 0; break;
    case TcxLookupMove::Last: target = last; break;
    case TcxLookupMove::Next: target = index >= last ? (cycle ? 0 : last) : index + 1; break;
    // From no item, Next goes to the first item. Previous goes to the last item when cycling, and
    // otherwise to the first.
    case TcxLookupMove::Previous: target = index - 1 < 0 ? (cycle ? last : std::max(index, 0)) : index - 1; break;
    // Example with 8 rows: from 10, PageUp goes to 3. From no item it stays at none unless
    // cycling.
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
        // Example with 8 rows and 5 items: from 2 the target 9 is past the end, so it goes to 4;
        // from 4 with cycling it goes to 0.
        target = next > last ? (cycle && index == last ? 0 : last) : next;
        break;
    }
    }
    // With no list shown, by SetListShown or by a visible list, the key is written and reaches the
    // editor. With a list shown only the highlight moves, unless the owner takes the text at once.
    if ((!m_listShown && !(m_list && m_list->IsListVisible())) || m_owner.UpdatesTextFromShownList())
        WriteCurrentKey(target);
    else
        SetListItemIndex(target);
}

void TcxCustomTextEditLookupData::WriteCurrentKey(int key) { WriteKey(key); }

bool TcxCustomTextEditLookupData::WriteKey(int key)
{
    const int previous = m_currentKey;
    // An out-of-range key changes nothing, and the range check below keeps it from firing.
    ChangeCurrentKey(key);
    m_owner.SetLookupTextLock(true);
    // The guard releases the lock however the method leaves, including when the handler throws.
    const auto unlock = qScopeGuard([this] { m_owner.SetLookupTextLock(false); });
    bool fire = m_currentKey != previous;
    // Example: key 2 is already current, the editor shows "ap" and item 2 reads "Apple". The
    // case-sensitive texts differ, so the handler fires though the key did not change.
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
    // When the highlighted item already reads as the editor's text, case ignored, nothing changes,
    // so a duplicate keeps the highlighted item and not the first one.
    if (m_listItemIndex >= 0 && m_listItemIndex < ItemCount() &&
        ItemText(m_listItemIndex).compare(text, Qt::CaseInsensitive) == 0)
        return;
    // A copy is searched, so the editor's text keeps its case. Unless the owner allows
    // ExactLookupSearch, the first item starting with the text becomes current.
    QString search = text;
    QString tail;
    LocateByText(search, tail, true, false);
}

}  // namespace cx
