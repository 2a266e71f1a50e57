/*
 * Implements the lookup edit's properties, lookup data and editor. The properties answer every
 * question about records, keys and texts through the list's data controller; at this level a key
 * is simply the record index. The lookup data hold the current record as the text edit's integer
 * key, find typed text, filter the list while the popup is shown, and move the list's focused row.
 * The editor drives the popup cycle and turns texts into keys. Two things are shared: the
 * properties' list-change lock counter, and the lookup data's visibility and key-writing flags,
 * which decide whether list changes are signalled and whether text is searched.
 */
#include "controls/dbedit/cxLookupEdit.h"

#include "controls/data/cxVariants.h"
#include "controls/dbedit/cxLookupGrid.h"
#include "controls/edit/cxEdit_Streaming.h"

#include "platform/Files.h"
#include "platform/Keys.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>

namespace cx {

using namespace platform;

namespace {

// Raises the properties' list-change lock for a scope: what the lookup data do to the list is
// not a data change the editors have to show.
class ListChangeScope {
public:
    explicit ListChangeScope(TcxCustomLookupEditProperties& properties) : m_properties(properties)
    {
        // Counted, not a flag. Nested scopes each add one, and IsListLocked stays true until the
        // outermost scope ends, so ListDataChanged keeps ignoring changes until then.
        m_properties.ChangeListChangeLock(1);
    }
    ~ListChangeScope() { m_properties.ChangeListChangeLock(-1); }
    ListChangeScope(const ListChangeScope&) = delete;
    ListChangeScope& operator=(const ListChangeScope&) = delete;

private:
    TcxCustomLookupEditProperties& m_properties;
};

// Locks the list controller's data-change notices for a scope. While they are locked,
// IsListDataChangeLocked makes ListDataChanged return early. Copying is deleted so that each lock
// is released exactly once.
class ListDataScope {
public:
    explicit ListDataScope(TcxCustomLookupEditProperties& properties) : m_properties(properties)
    {
        m_properties.LockListData();
    }
    ~ListDataScope() { m_properties.UnlockListData(); }
    ListDataScope(const ListDataScope&) = delete;
    ListDataScope& operator=(const ListDataScope&) = delete;

private:
    TcxCustomLookupEditProperties& m_properties;
};

}  // namespace

// ---- properties -----------------------------------------------------------------------------

TcxCustomEditClass TcxCustomLookupEditProperties::TClass::EditClass() const { return TcxCustomLookupEdit::StaticClass(); }

TcxCustomLookupEditProperties::TcxCustomLookupEditProperties(TPersistent* owner) : TcxCustomComboBoxProperties(owner)
{
    // The list style and PopupAutoSize set here are the same values RedeclaredDefault reports, so
    // a stored value equal to them reads as the default.
    SetDropDownListStyle(lsEditFixedList);
    SetPopupAutoSize(false);
    SetPopupSizeable(false);
    SetPopupHeight(0);
    SetPopupWidth(0);
}

void TcxCustomLookupEditProperties::DefineProperties(platform::TFiler& filer)
{
    using P = TcxCustomLookupEditProperties;
    TcxCustomComboBoxProperties::DefineProperties(filer);
    // Stored with a default of true, matching m_incrementalFiltering's initial value.
    TcxStoredSettings<P>(filer, *this).Add("IncrementalFiltering", &P::IncrementalFiltering, &P::SetIncrementalFiltering, true);
}

std::optional<std::int64_t> TcxCustomLookupEditProperties::RedeclaredDefault(std::string_view name) const
{
    // Only these two names are redeclared here; any other name falls through to the combo box's
    // defaults.
    static constexpr TcxRedeclaredDefault kDefaults[] = {{"DropDownListStyle", lsEditFixedList}, {"PopupAutoSize", 0}};
    if (const auto value = FindRedeclaredDefault(kDefaults, name)) return value;
    return TcxCustomComboBoxProperties::RedeclaredDefault(name);
}

void TcxCustomLookupEditProperties::SetIncrementalFiltering(bool value)
{
    // An unchanged value returns early, so it does not make the editors reread their texts through
    // SignalChanged.
    if (m_incrementalFiltering == value) return;
    m_incrementalFiltering = value;
    SignalChanged();
}

TControl* TcxCustomLookupEditProperties::ListControl() const { return ListGrid(); }

void TcxCustomLookupEditProperties::DetachListControl()
{
    if (TControl* list = ListControl()) list->SetParent(nullptr);
}

int TcxCustomLookupEditProperties::FindRecordByText(int column, const QString& text, bool partial) const
{
    TcxCustomDataController* dc = ListDataController();
    // No controller or a negative column finds nothing. Otherwise the search runs over item
    // `column`, starting at row 0.
    if (!dc || column < 0) return -1;
    return dc->FindRowByItemText(0, column, true, false, partial, text);
}

void TcxCustomLookupEditProperties::SetDisplayColumnIndex(int index)
{
    // Clamps the index into the columns. With 3 columns, 5 becomes 2 and -1 becomes 0. With no
    // columns, count - 1 is -1, which std::max raises to 0, so the stored index is never negative.
    const int count = ListColumnCount();
    if (index >= count) index = count - 1;
    index = std::max(index, 0);
    if (index == m_displayColumnIndex) return;
    m_displayColumnIndex = index;
    SignalChanged();
}

int TcxCustomLookupEditProperties::EffectiveDisplayColumn() const
{
    const int index = DisplayColumnIndex();
    // The stored index can outgrow the columns after they shrink. With 3 columns, index 4 gives 2.
    // With no columns the result is -1, which every caller here treats as having no display
    // column.
    return index < ListColumnCount() ? index : ListColumnCount() - 1;
}

Variant TcxCustomLookupEditProperties::KeyOfRecord(int recordIndex) const
{
    // The default key is the record index itself. Any negative index, as -1 for no record, becomes
    // Null.
    return recordIndex < 0 ? Variant::Null() : Variant(recordIndex);
}

int TcxCustomLookupEditProperties::RecordOfKey(const Variant& key) const
{
    // Null, Empty and out-of-range keys all give -1. With 3 records, key 3 gives -1 and key 2
    // gives record 2.
    if (key.IsNull() || key.IsEmpty()) return -1;
    const int index = key.ToInt();
    return index >= 0 && index < ListRecordCount() ? index : -1;
}

int TcxCustomLookupEditProperties::ListRecordCount() const
{
    TcxCustomDataController* dc = ListDataController();
    // Without a display column the count is 0 even when the controller holds records.
    // ValidateEditText and CurrentKeyValue therefore treat such a list as empty.
    return dc && EffectiveDisplayColumn() >= 0 ? dc->StoredRecordCount() : 0;
}

QString TcxCustomLookupEditProperties::ListRecordText(int recordIndex) const
{
    TcxCustomDataController* dc = ListDataController();
    const int column = EffectiveDisplayColumn();
    return dc && column >= 0 ? dc->ReadItemDisplayText(recordIndex, column) : QString();
}

void TcxCustomLookupEditProperties::ListenToListData()
{
    if (TcxCustomDataController* dc = ListDataController())
        dc->AddDataChangedListener(this, [this](TObject*) { ListDataChanged(); });
}

void TcxCustomLookupEditProperties::StopListeningToListData()
{
    if (TcxCustomDataController* dc = ListDataController()) dc->RemoveDataChangedListener(this);
}

void TcxCustomLookupEditProperties::ListDataChanged()
{
    // Skips changes while the lookup data change the list themselves (the lock counter), while the
    // controller's notices are locked, and while a previous call is still signalling. The rollback
    // clears the reentry flag however SignalChanged returns.
    if (m_inListDataChanged || IsListLocked() || IsListDataChangeLocked()) return;
    QScopedValueRollback<bool> inside(m_inListDataChanged, true);
    // The editors read their texts again: a record may have changed its text or come to be.
    SignalChanged();
}

bool TcxCustomLookupEditProperties::IsListDataChangeLocked() const
{
    TcxCustomDataController* dc = ListDataController();
    return dc && dc->IsDataChangeLocked();
}

void TcxCustomLookupEditProperties::LockListData()
{
    if (TcxCustomDataController* dc = ListDataController()) dc->LockDataChange();
}

void TcxCustomLookupEditProperties::UnlockListData()
{
    if (TcxCustomDataController* dc = ListDataController()) dc->UnlockDataChange();
}

bool TcxCustomLookupEditProperties::IsLookupNavigationKey(std::uint16_t key, TShiftState shift) const
{
    // Alt excluded: Ctrl+Alt+Home goes to the base check like any other combination.
    const bool jump = (key == VK_HOME || key == VK_END) && (shift & ssCtrl) && !(shift & ssAlt);
    return jump || TcxCustomComboBoxProperties::IsLookupNavigationKey(key, shift);
}

bool TcxCustomLookupEditProperties::IsLookupItemText(const QString& text) const
{
    const int column = EffectiveDisplayColumn();
    return column >= 0 && ListDataController() && FindRecordByText(column, text, false) >= 0;
}

bool TcxCustomLookupEditProperties::ValidateEditText(QString& text) const
{
    const TcxEditEditingStyle style = EditingStyle();
    const bool listStyle = style == TcxEditEditingStyle::esEditList || style == TcxEditEditingStyle::esFixedList;
    // Only the list-editing styles reject text. Empty text, or a list with no records, is always
    // accepted. With records "Apple" and "Pear", "apple" is accepted because the search ignores
    // case; "Plum" is rejected and keeps its letter case, since CharCase is applied only to
    // accepted text.
    if (listStyle && !text.isEmpty() && ListRecordCount() > 0 && !IsLookupItemText(text)) return false;
    text = ApplyCharCase(text, CharCase());
    return true;
}

void TcxCustomLookupEditProperties::EditValueToDisplayValue(const Variant& editValue, Variant& displayValue,
                                                           bool focused) const
{
    if (UsesTextAsEditValue()) return TcxCustomComboBoxProperties::EditValueToDisplayValue(editValue, displayValue, focused);
    // Unless the value is the text itself, the shown text is the list's text for the key.
    displayValue = Variant(DisplayTextOfListKey(editValue));
}

void TcxCustomLookupEditProperties::Assign(const TPersistent* source)
{
    // Changes are batched while base and own properties are copied. The guard unlocks on every
    // exit, including the early return when the source is another kind of properties.
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    TcxCustomComboBoxProperties::Assign(source);
    const auto* other = dynamic_cast<const TcxCustomLookupEditProperties*>(source);
    if (!other) return;
    // Properties defined by a lookup field keep their own display column.
    if (!IsDefinedByLookupField()) SetDisplayColumnIndex(other->DisplayColumnIndex());
    SetIncrementalFiltering(other->IncrementalFiltering());
}

// ---- lookup data ----------------------------------------------------------------------------

TcxCustomLookupEditLookupData::TcxCustomLookupEditLookupData(TcxCustomLookupEdit& edit)
    : TcxCustomTextEditLookupData(edit), m_edit(edit)
{
}

TcxCustomLookupEditProperties& TcxCustomLookupEditLookupData::Properties() const { return m_edit.LookupProperties(); }

Variant TcxCustomLookupEditLookupData::CurrentKeyValue() const
{
    // A key taken before the list lost records names none of them now.
    const int record = CurrentKey();
    // CurrentKey may be -1; by default KeyOfRecord maps it to Null. A key at or beyond the count,
    // left over from a list that lost records, also gives Null.
    return record < Properties().ListRecordCount() ? Properties().KeyOfRecord(record) : Variant::Null();
}

void TcxCustomLookupEditLookupData::SetCurrentKeyFromRecord(int recordIndex)
{
    // Compares key values, not records. Moving from record 2 to record 2 fires nothing, and
    // neither does going from no record to a record past the end, since both read as Null.
    const Variant before = CurrentKeyValue();
    ChangeCurrentKey(recordIndex);
    if (!VariantsEqual(before, CurrentKeyValue())) FireCurrentKeyChanged();
}

void TcxCustomLookupEditLookupData::FireCurrentKeyChanged()
{
    if (OnCurrentKeyChanged) OnCurrentKeyChanged();
}

void TcxCustomLookupEditLookupData::MarkFocusedRowSelected(bool selected)
{
    // With no focused row there is nothing to mark, for example when a filter left no rows.
    if (TcxCustomDataController* dc = DataController(); dc && dc->FocusedRowIndex() >= 0)
        dc->ChangeFocusedRowSelected(selected);
}

void TcxCustomLookupEditLookupData::FireItemSelected()
{
    // Set while the item-selected handler runs, so any text the handler writes into the editor is
    // skipped by SyncWithEditText instead of being searched. The rollback restores the earlier
    // value, so nested calls keep it set.
    QScopedValueRollback<bool> writing(m_keyWriting, true);
    if (OnItemSelected) OnItemSelected();
}

void TcxCustomLookupEditLookupData::InitializeListForPopup()
{
    TcxCustomLookupEditProperties& p = Properties();
    // The whole setup runs with the list-change lock raised. The hooks' own work on the list's
    // data is additionally hidden behind the data lock, which ends before the list is synced.
    ListChangeScope changes(p);
    {
        ListDataScope data(p);
        p.PrepareListHook();
        // The close-up is routed to ListClosedUp; no focused-row handler is set.
        p.SetListEvents({{}, [this](TObject*, bool accept) { ListClosedUp(accept); }});
        p.ApplyListAppearance(m_edit.Style().LookAndFeel(), m_edit.Style().Color(), m_edit.Style().DisplayFont());
        p.ListShown();
    }
    // Visible is set before syncing, because SyncListWithEditText filters only while the list is
    // shown.
    m_visible = true;
    SetListShown(true);
    // The key first, so the list focuses the value's record; the text check then runs against that
    // record.
    SyncListWithKey();
    SyncListWithEditText();
}

void TcxCustomLookupEditLookupData::ClosePopupList()
{
    // Calling this again after closing does nothing.
    if (!m_visible) return;
    TcxCustomLookupEditProperties& p = Properties();
    ListChangeScope changes(p);
    // The filter is cleared while still marked visible, so the list holds all its rows when it
    // next opens.
    ClearListFilter();
    m_visible = false;
    SetListShown(false);
    // The list belongs to the properties, so its events are cleared to stop it calling into this
    // editor after closing.
    p.SetListEvents({});
    p.ReleaseListMouse();
    p.ListClosedHook();
}

void TcxCustomLookupEditLookupData::DetachList()
{
    TcxCustomTextEditLookupData::DetachList();
    TControl* list = Properties().ListControl();
    if (list && m_edit.PopupWindow() && list->parentWidget() == m_edit.PopupWindow()) Properties().DetachListControl();
}

// An accepted close-up closes the popup with pcrAccept; any other close-up cancels.
void TcxCustomLookupEditLookupData::ListClosedUp(bool accept) { m_edit.ClosePopup(accept ? pcrAccept : pcrCancel); }

int TcxCustomLookupEditLookupData::WantedListHeight() const
{
    TcxCustomDataController* dc = DataController();
    // With DropDownRows 8: 3 rows give 3, 0 rows give 1, and 20 rows give 8. Without a controller
    // the height is for one row.
    const int rows = dc ? std::max(1, std::min(Properties().DropDownRows(), dc->RowCount())) : 1;
    return Properties().ListHeightForRows(rows);
}

bool TcxCustomLookupEditLookupData::CanResizeList(TSize& size, int maxHeight) const
{
    // A maxHeight of 0 or less sets no limit. A height of 300 with maxHeight 200 becomes 200, then
    // is snapped by FitListHeight. The resize is always allowed; only the size changes.
    if (maxHeight > 0 && maxHeight < size.cy) size.cy = maxHeight;
    if (Properties().CanSnapListHeight()) size.cy = Properties().FitListHeight(size.cy);
    return true;
}

void TcxCustomLookupEditLookupData::AdjustListHeight()
{
    // Only a shown list in an open popup with a controller is resized.
    if (!m_visible || !m_edit.IsPopupOpen() || !DataController()) return;
    TControl* list = Properties().ListControl();
    // Skips reshowing the popup when the height already fits the current rows.
    if (!list || list->ClientHeight() == WantedListHeight()) return;
    m_edit.ResetPopupHeight();
    m_edit.ShowPopupWindow();
}

void TcxCustomLookupEditLookupData::WriteCurrentKeyValue(const Variant& key)
{
    // A key with no record leaves no current record; the list is still synced to that.
    SetCurrentKeyFromRecord(Properties().RecordOfKey(key));
    SyncListWithKey();
}

void TcxCustomLookupEditLookupData::FocusRecordOfCurrentKey()
{
    TcxCustomDataController* dc = DataController();
    // While another view edits or inserts a record in the list's data, the list's focus stays put.
    if (dc && !Properties().ListDataIsBeingEdited()) dc->FocusRecord(CurrentKey());
}

void TcxCustomLookupEditLookupData::SyncListWithKey()
{
    FocusRecordOfCurrentKey();
    Properties().ShowFocusedListRow();
}

bool TcxCustomLookupEditLookupData::IsFocusedRowSelected() const
{
    TcxCustomDataController* dc = DataController();
    if (!dc || dc->FocusedRowIndex() < 0) return false;
    // True only when exactly one row is selected and it is the focused one.
    return dc->SelectedRowCount() == 1 && dc->IsRowSelected(dc->FocusedRowIndex());
}

void TcxCustomLookupEditLookupData::ClearListFilter()
{
    if (TcxCustomDataController* dc = DataController(); dc && dc->IsIncrementalFilterActive()) dc->ClearIncrementalFilter();
}

bool TcxCustomLookupEditLookupData::LocateByDisplayText(const QString& text)
{
    TcxCustomDataController* dc = DataController();
    const int column = Properties().EffectiveDisplayColumn();
    if (!dc || column < 0) return false;
    // An exact, case-ignoring search. On failure the current key is left as it was and only the
    // focus mark is removed.
    const int record = Properties().FindRecordByText(column, text, false);
    if (record < 0) {
        MarkFocusedRowSelected(false);
        return false;
    }
    dc->FocusRecord(record);
    SetCurrentKeyFromRecord(record);
    MarkFocusedRowSelected(true);
    return true;
}

int TcxCustomLookupEditLookupData::CompleteByPrefix(int column, const QString& text)
{
    // Callers check that a controller exists before calling.
    TcxCustomDataController& dc = *DataController();
    int record;
    if (!text.isEmpty()) {
        const QString previous = dc.IncrementalFilterText();
        record = dc.ApplyIncrementalFilter(column, text);
        // Suppose the filter is "ap" and "apx" leaves no rows. Outside lsEditList the filter goes
        // back to "ap" and -1 is returned. With lsEditList the empty filtered list stays.
        if (record < 0 && Properties().DropDownListStyle() != lsEditList) {
            // The list keeps the rows of what was typed before.
            if (previous.isEmpty())
                dc.ClearIncrementalFilter();
            else
                dc.ApplyIncrementalFilter(column, previous);
        }
    } else {
        ClearListFilter();
        // Every text starts with an empty prefix, so this takes the first record in row order.
        record = Properties().FindRecordByText(column, text, true);
    }
    AdjustListHeight();
    return record;
}

bool TcxCustomLookupEditLookupData::LocateByText(QString& text, QString& tail, bool, bool)
{
    TcxCustomLookupEditProperties& p = Properties();
    ListChangeScope changes(p);
    TcxCustomDataController* dc = DataController();
    const int column = p.EffectiveDisplayColumn();
    if (!dc || column < 0) return false;
    // Filtering applies only while the list is shown and the properties use incremental filtering.
    // Otherwise a prefix search is run without changing the rows.
    const int record = m_visible && p.UsesIncrementalFiltering() ? CompleteByPrefix(column, text)
                                                                 : p.FindRecordByText(column, text, true);
    if (record < 0) {
        MarkFocusedRowSelected(false);
        return false;
    }
    dc->FocusRecord(record);
    SetCurrentKeyFromRecord(record);
    // Typed "ap" on a record showing "Apple" gives text "Ap" and tail "ple". The tail is the
    // completion the editor appends.
    const QString shown = dc->ReadItemDisplayText(record, column);
    // The typed part takes the record's letter case.
    text = shown.left(text.size());
    tail = shown.mid(text.size());
    MarkFocusedRowSelected(true);
    p.ShowFocusedListRow();
    return true;
}

void TcxCustomLookupEditLookupData::MoveCurrentItem(TcxLookupMove direction, bool cycle)
{
    TcxCustomDataController* dc = DataController();
    // An empty list has nothing to move to.
    if (!dc || dc->StoredRecordCount() == 0) return;
    TcxCustomLookupEditProperties& p = Properties();
    {
        ListChangeScope changes(p);
        ClearListFilter();
        AdjustListHeight();
        ListDataScope data(p);
        const int last = dc->RowCount() - 1;
        // At least one row, so page moves always step by one or more rows.
        const int rows = std::max(1, p.DropDownRows());
        if (direction == TcxLookupMove::First) {
            dc->ChangeFocusedRow(0);
        } else if (direction == TcxLookupMove::Last) {
            dc->ChangeFocusedRow(last);
        } else {
            // A key left behind by a change of the list's data (grid mode keeps no search for it,
            // so as not to move the record other forms show) gives way to the shown text's record.
            const int column = p.EffectiveDisplayColumn();
            const QString text = m_edit.Text();
            const bool stale = column >= 0 && !text.isEmpty() && !CurrentRecordShows(column, text);
            // Only a stale key is searched. ChangeCurrentKey sets it without an event, because the
            // final key is set with an event after the move.
            if (const int record = stale ? p.FindRecordByText(column, text, false) : -1; record >= 0) ChangeCurrentKey(record);
            SyncListWithKey();
            const int row = dc->FocusedRowIndex();
            int target = row;
            switch (direction) {
            case TcxLookupMove::Next: target = cycle && row == last ? 0 : row + 1; break;
            case TcxLookupMove::PageDown: target = cycle && row == last ? 0 : row + rows; break;
            // With no focused row (-1), moving backwards goes to row 0.
            case TcxLookupMove::Previous: target = row < 0 ? 0 : (cycle && row == 0 ? last : row - 1); break;
            case TcxLookupMove::PageUp: target = row < 0 ? 0 : (cycle && row == 0 ? last : row - rows); break;
            default: break;
            }
            // With 10 rows, DropDownRows 4 and row 7, PageDown gives 11, clamped to 9. With cycle
            // set, only the last row itself wraps to 0.
            dc->ChangeFocusedRow(std::clamp(target, 0, last));
        }
    }
    // Runs after both scopes end, so the key-changed and item-selected handlers see the list
    // unlocked.
    SetCurrentKeyFromRecord(dc->FocusedRecordIndex());
    MarkFocusedRowSelected(true);
    p.ShowFocusedListRow();
    FireItemSelected();
}

void TcxCustomLookupEditLookupData::ChooseCurrentListItem()
{
    // A selected focused row becomes the key. Otherwise an existing current key is kept and still
    // reported as selected.
    if (IsFocusedRowSelected())
        SetCurrentKeyFromRecord(DataController()->FocusedRecordIndex());
    else if (CurrentKey() < 0)
        return;  // free text that names no record stays as it was typed
    FireItemSelected();
}

void TcxCustomLookupEditLookupData::SyncWithEditText()
{
    // Text written by the lookup data themselves is not searched again.
    if (m_keyWriting) return;
    ListChangeScope changes(Properties());
    SyncListWithEditText();
}

void TcxCustomLookupEditLookupData::SyncListWithEditText()
{
    TcxCustomLookupEditProperties& p = Properties();
    TcxCustomDataController* dc = DataController();
    if (!dc) return;
    const int column = p.EffectiveDisplayColumn();
    // Only what the user typed filters: a list opened on a value shows all its rows.
    if (m_visible && p.UsesIncrementalFiltering() && column >= 0 && m_edit.ModifiedAfterEnter()) {
        const QString typed = m_edit.TypedText();
        // Typed "pe" over the filter "p" refilters; an emptied text clears the filter. An
        // unchanged text leaves the rows and height alone.
        if (dc->IncrementalFilterText() != typed) {
            if (typed.isEmpty())
                ClearListFilter();
            else
                dc->ApplyIncrementalFilter(column, typed);
            AdjustListHeight();
        }
    }
    if (column < 0) return;
    const QString text = m_edit.Text();
    const int focused = dc->FocusedRecordIndex();
    // Case ignored, so the focused "Apple" matches the text "apple".
    bool matches = focused >= 0 && dc->ReadItemDisplayText(focused, column).compare(text, Qt::CaseInsensitive) == 0;
    // A shown list whose focused record already shows the text needs nothing more.
    if (!matches || !m_visible) {
        // While the list is closed, the text of the current key, an untouched text (the value's
        // record renamed by another form), or a typed text the list still holds, needs no search:
        // one that moves shared data would move the record other forms show, even while one of
        // them is about to delete it.
        if (!m_visible && p.SearchMovesSharedData() && !p.UsesTextAsEditValue() && !text.isEmpty()
            && (text.compare(p.DisplayTextOfListKey(m_edit.EditValue()), Qt::CaseInsensitive) == 0
                || !m_edit.ModifiedAfterEnter() || p.IsLookupItemText(text)))
            return;
        // The current record keeps the text it shows: the first record of the same text is another.
        // An empty text names no record: no need to read every record's text to learn that.
        const int record = CurrentRecordShows(column, text) ? CurrentKey()
                           : text.isEmpty()                ? -1
                                                           : p.FindRecordByText(column, text, false);
        matches = record >= 0;
        // In grid mode the focus moves the dataset: another view's new or edited record would go.
        if (matches && !p.ListDataIsBeingEdited()) dc->FocusRecord(record);
        // A failed search clears the current key, since record is then -1.
        SetCurrentKeyFromRecord(record);
    }
    MarkFocusedRowSelected(matches);
    p.ShowFocusedListRow();
}

bool TcxCustomLookupEditLookupData::CurrentRecordShows(int column, const QString& text) const
{
    TcxCustomDataController* dc = DataController();
    const int current = CurrentKey();
    // The bound check drops a key left behind after the list lost records.
    return dc && !text.isEmpty() && current >= 0 && current < dc->StoredRecordCount()
           && dc->ReadItemDisplayText(current, column).compare(text, Qt::CaseInsensitive) == 0;
}

// ---- the editor -----------------------------------------------------------------------------

TcxCustomLookupEdit::~TcxCustomLookupEdit() { BeforeDestruction(); }

std::unique_ptr<TcxCustomTextEditLookupData> TcxCustomLookupEdit::CreateLookupData()
{
    return std::make_unique<TcxCustomLookupEditLookupData>(*this);
}

void TcxCustomLookupEdit::InitializeEdit()
{
    TcxCustomComboBox::InitializeEdit();
    // Runs after the base initialization, so this width replaces any set there.
    SetWidth(145);
}

QString TcxCustomLookupEdit::TypedText() const
{
    const QString text = Text();
    // Text "Apple" with a completion selection starting at 2 and three characters long gives "Ap".
    return HasFindSelection() && SelLength() > 0 ? text.left(SelStart()) : text;
}

void TcxCustomLookupEdit::DropDown()
{
    // The key first: the list then follows what the text says when it is shown. Text changed
    // since the editor was entered stands for its own key, which the list opens on.
    if (LookupEditData() && !IsPopupOpen())
        LookupEditData()->WriteCurrentKeyValue(ModifiedAfterEnter() ? PendingEditValue() : EditValue());
    TcxCustomComboBox::DropDown();
}

void TcxCustomLookupEdit::ComputePopupSize(TSize& size)
{
    const TcxCustomLookupEditProperties& p = LookupProperties();
    TControl* list = p.ListControl();
    // The border is the list's frame (outer minus client width), added to both sides of the size.
    // Columns 200 wide, border 2 and a wanted height of 120 give 202 by 122.
    const int border = list ? list->Width() - list->ClientWidth() : 0;
    size = {p.ListColumnsWidth() + border, (LookupEditData() ? LookupEditData()->WantedListHeight() : 0) + border};
}

void TcxCustomLookupEdit::PlaceLookupListInPopup()
{
    TControl* list = LookupProperties().ListControl();
    if (!list || !LookupEditData() || !PopupWindow()) return;
    // The list is shared through the properties, so it is reparented only when it sits elsewhere,
    // such as in another editor's popup.
    if (list->parentWidget() != PopupWindow()) list->SetParent(PopupWindow());
    list->Show();
}

void TcxCustomLookupEdit::ArrangePopupContent(const TRect& clientRect)
{
    TControl* list = LookupProperties().ListControl();
    if (!list) return;
    list->SetBoundsRect(clientRect);
    // After resizing, the focused row is scrolled back into view.
    LookupProperties().ShowFocusedListRow();
}

bool TcxCustomLookupEdit::CanResizePopupContent(TSize& clientSize, TSize available)
{
    // Without lookup data any size is taken as it is.
    return !LookupEditData() || LookupEditData()->CanResizeList(clientSize, available.cy);
}

void TcxCustomLookupEdit::HandlePropertiesChange(TcxCustomEditProperties* properties)
{
    TcxCustomComboBox::HandlePropertiesChange(properties);
    // The list's data may have changed the text of the value's record.
    if (!IsCreating() && !ModifiedAfterEnter()) SyncDisplayFromEditValue();
}

void TcxCustomLookupEdit::BeginPosting()
{
    // Raised before the base posts and lowered after it ends (EndPosting mirrors the order), so
    // list changes caused by posting are not signalled to the editors.
    LookupProperties().ChangeListChangeLock(1);
    TcxCustomComboBox::BeginPosting();
}

void TcxCustomLookupEdit::EndPosting()
{
    TcxCustomComboBox::EndPosting();
    LookupProperties().ChangeListChangeLock(-1);
}

void TcxCustomLookupEdit::HandleEnter()
{
    TcxCustomComboBox::HandleEnter();
    // On entering, the key and the list's focus follow the text shown.
    if (LookupEditData()) LookupEditData()->SyncWithEditText();
}

void TcxCustomLookupEdit::ResyncDisplayValue()
{
    // A typed text the list still accepts stays as typed. Validation works on a copy, so the shown
    // text is untouched. Any other case rebuilds the display from the value.
    if (ModifiedAfterEnter()) {
        QString text = CurrentDisplayText();
        if (LookupProperties().ValidateEditText(text)) return;
    }
    SyncDisplayFromEditValue();
}

void TcxCustomLookupEdit::SyncDisplayFromEditValue()
{
    // The current record follows the value, so that its text reads back as the same key.
    if (LookupEditData()) {
        // With the popup open, the list's focus also moves to the record; closed, only the key is
        // set.
        if (IsPopupOpen())
            LookupEditData()->WriteCurrentKeyValue(EditValue());
        else
            LookupEditData()->SetCurrentKeyFromRecord(LookupProperties().RecordOfKey(EditValue()));
    }
    TcxCustomComboBox::SyncDisplayFromEditValue();
}

void TcxCustomLookupEdit::DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool)
{
    // A Null display value is treated as an empty text.
    editValue = EditValueOfText(displayValue.IsNull() ? QString() : displayValue.ToString());
}

Variant TcxCustomLookupEdit::PendingEditValue() const { return EditValueOfText(CurrentDisplayText()); }

Variant TcxCustomLookupEdit::EditValueOfText(const QString& text) const
{
    const TcxCustomLookupEditProperties& p = LookupProperties();
    TcxCustomLookupEditLookupData* data = LookupEditData();
    // In text-as-value mode, or without lookup data, the text itself is the value.
    if (p.UsesTextAsEditValue() || !data) return Variant(text);
    // The current record's text as the editor shows it, in the letter case the editor forces.
    if (data->CurrentKey() >= 0 && ApplyCharCase(data->DisplayTextOfKey(data->CurrentKey()), p.CharCase()) == text)
        return data->CurrentKeyValue();
    return data->LocateByDisplayText(text) ? data->CurrentKeyValue() : p.NotFoundKeyValue();
}

void TcxCustomLookupEdit::BeforeRepositoryItemChange()
{
    TcxCustomComboBox::BeforeRepositoryItemChange();
    // The list is unparented before the repository item changes, so it does not stay in this
    // editor's popup once the properties it belongs to are replaced.
    LookupProperties().DetachListControl();
}

}  // namespace cx
