// The lookup edit: a combo box whose drop-down is a multi-column list over a data controller and
// whose value is a record's key, not its text. The properties describe the list through virtual
// slots that this level answers with "no list"; the lookup combo box supplies a lookup grid.
//
// The lookup data keep the current record as the text edit's integer key (a record index of the
// list's data controller); the properties turn a record into its key value and back.
#pragma once

#include "controls/core/cxLookAndFeels.h"
#include "controls/data/cxCustomData.h"
#include "controls/edit/cxComboBox.h"

#include <functional>

namespace cx {

class TcxCustomLookupEdit;
class TcxCustomLookupGrid;

// What the list tells the editor: a change of its focused row, a close-up (accepted or not).
struct TcxLookupListEvents {
    platform::TNotifyEvent FocusedRowChanged;
    std::function<void(platform::TObject* sender, bool accept)> CloseUp;
};

class TcxCustomLookupEditProperties : public TcxCustomComboBoxProperties {
public:
    class TClass : public TcxCustomComboBoxProperties::TClass {
    public:
        using TcxCustomComboBoxProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
    };
    PLATFORM_CLASS(TcxCustomLookupEditProperties, TcxCustomComboBoxProperties)

public:
    explicit TcxCustomLookupEditProperties(platform::TPersistent* owner);

    bool IncrementalFiltering() const { return m_incrementalFiltering; }
    void SetIncrementalFiltering(bool value);
    bool DropDownAutoSize() const { return PopupAutoSize(); }
    void SetDropDownAutoSize(bool value) { SetPopupAutoSize(value); }
    int DropDownHeight() const { return PopupHeight(); }
    void SetDropDownHeight(int value) { SetPopupHeight(value); }
    bool DropDownSizeable() const { return PopupSizeable(); }
    void SetDropDownSizeable(bool value) { SetPopupSizeable(value); }
    int DropDownWidth() const { return PopupWidth(); }
    void SetDropDownWidth(int value) { SetPopupWidth(value); }
    // Lists the lookup data change themselves (filtering, moving) are not data changes to show.
    int ListChangeLock() const { return m_listChangeLock; }
    void ChangeListChangeLock(int delta) { m_listChangeLock += delta; }

    // ---- the list (this level has none)
    virtual platform::TControl* ListControl() const;
    virtual bool CanSnapListHeight() const { return true; }
    virtual int ListColumnCount() const { return 0; }
    virtual TcxCustomLookupGrid* ListGrid() const { return nullptr; }
    virtual TcxCustomDataController* ListDataController() const { return nullptr; }
    virtual int ListColumnsWidth() const { return 0; }
    virtual int FitListHeight(int height) const { return height; }
    virtual int ListHeightForRows(int rows) const { return 0; }
    virtual bool ListHitTest(const TPoint& clientPoint) const { return false; }
    virtual void ListClosedHook() {}
    virtual void LocateInListHook(const QString& text) {}
    virtual void SetListEvents(TcxLookupListEvents events) {}
    virtual void PrepareListHook() {}
    virtual void ApplyListAppearance(TcxLookAndFeel& lookAndFeel, platform::TColor color, const platform::TFont& font) {}
    virtual void ListShown() {}
    virtual void ShowFocusedListRow() {}
    virtual void ReleaseListMouse() {}
    virtual void DetachListControl();

    // ---- records, keys and texts
    // The first record (in row order, from the first row) whose text in the column equals `text`,
    // or starts with it when `partial`; letter case ignored. -1 for none.
    virtual int FindRecordByText(int column, const QString& text, bool partial) const;
    // Whether FindRecordByText moves data other views show (a dataset in grid mode).
    virtual bool SearchMovesSharedData() const { return false; }
    // Whether moving the list's focus would move a record another view is editing or inserting.
    virtual bool ListDataIsBeingEdited() const { return false; }
    virtual int DisplayColumnIndex() const { return m_displayColumnIndex; }
    // Clamped to the columns; a change is signalled.
    virtual void SetDisplayColumnIndex(int index);
    // The display column when it is below the column count, else the last column (-1 without).
    virtual int EffectiveDisplayColumn() const;
    virtual QString DisplayTextOfListKey(const Variant& key) const { return {}; }
    virtual bool UsesIncrementalFiltering() const { return m_incrementalFiltering; }
    virtual Variant NotFoundKeyValue() const { return Variant::Null(); }
    virtual bool UsesTextAsEditValue() const { return false; }
    // A record's key value, and the record of a key value (-1 when no record has it).
    virtual Variant KeyOfRecord(int recordIndex) const;
    virtual int RecordOfKey(const Variant& key) const;
    // The records the list has (none without a display column or a controller).
    int ListRecordCount() const;
    QString ListRecordText(int recordIndex) const;

    // ---- list data changes
    virtual void ListenToListData();
    virtual void StopListeningToListData();
    virtual void ListDataChanged();
    virtual bool IsListLocked() const { return m_listChangeLock != 0; }
    virtual bool IsListDataChangeLocked() const;
    virtual void LockListData();
    virtual void UnlockListData();
    virtual bool IsDefinedByLookupField() const { return IsBoundToLookupField(); }
    virtual bool IsBoundToLookupField() const { return false; }

    // The four drop-down sizes are stored as the popup's.
    void DefineProperties(platform::TFiler& filer) override;
    std::optional<std::int64_t> RedeclaredDefault(std::string_view name) const override;
    bool AcceptsEditValue(const Variant&, bool) const override { return true; }
    bool DisplayDependsOnFocus() const override { return false; }
    unsigned DisplayFormatFlags() const override { return 0; }
    bool FormatsDisplayValue(bool) const override { return UsesTextAsEditValue(); }
    bool IsLookupItemText(const QString& text) const override;
    // Ctrl+Home and Ctrl+End also jump to the list's first and last rows; alone they move the caret.
    bool IsLookupNavigationKey(std::uint16_t key, platform::TShiftState shift) const override;
    bool ValidateEditText(QString& text) const override;
    void EditValueToDisplayValue(const Variant& editValue, Variant& displayValue, bool focused) const override;
    void Assign(const platform::TPersistent* source) override;

private:
    bool m_incrementalFiltering = true;
    int m_displayColumnIndex = 0;
    int m_listChangeLock = 0;
    bool m_inListDataChanged = false;
};

// The editor's lookup data over the list: typing finds and completes (with incremental filtering
// while the list is shown), keys move the list's focused row, a chosen row becomes the current key.
class TcxCustomLookupEditLookupData : public TcxCustomTextEditLookupData {
public:
    explicit TcxCustomLookupEditLookupData(TcxCustomLookupEdit& edit);

    TcxCustomLookupEditProperties& Properties() const;
    TcxCustomDataController* DataController() const { return Properties().ListDataController(); }
    bool Visible() const { return m_visible; }
    // The key value of the current record (Null without one).
    Variant CurrentKeyValue() const;

    // ---- the popup cycle
    void InitializeListForPopup();
    void ClosePopupList();
    // The popup's notices: readied, opened over a completion, closed; the editor going.
    void NotifyPopupInitialized() override { InitializeListForPopup(); }
    void LocateOnPopup(const QString& text) override { Properties().LocateInListHook(text); }
    void SyncListWithCurrentKey() override { ClosePopupList(); }
    // The list belongs to the properties: taken off this editor's popup so that it outlives it
    // (left where it is when another editor's popup shows it).
    void DetachList() override;
    // The list's height for the rows it has now (at most DropDownRows, at least one).
    int WantedListHeight() const;
    bool CanResizeList(TSize& size, int maxHeight) const;
    void AdjustListHeight();

    // ---- keys and the list
    // The record of `key` becomes current and the list shows it.
    void WriteCurrentKeyValue(const Variant& key);
    void SyncListWithKey();
    // The record becomes current; a new key is told to the current-key handler.
    void SetCurrentKeyFromRecord(int recordIndex);
    void FocusRecordOfCurrentKey();
    bool LocateByDisplayText(const QString& text);
    bool IsFocusedRowSelected() const;
    void ClearListFilter();

    bool LocateByText(QString& text, QString& tail, bool exact, bool fromNext) override;
    void MoveCurrentItem(TcxLookupMove direction, bool cycle) override;
    void ChooseCurrentListItem() override;
    void SyncWithEditText() override;
    void ItemsChanged() override {}

private:
    // Whether the current record is one of the list's and shows `text` (not empty) in `column`.
    bool CurrentRecordShows(int column, const QString& text) const;
    void ListClosedUp(bool accept);
    void FireItemSelected();
    void FireCurrentKeyChanged();
    void SyncListWithEditText();
    // The first record of the rows left after filtering by `text`; -1 when none remains.
    int CompleteByPrefix(int column, const QString& text);
    void MarkFocusedRowSelected(bool selected);

    TcxCustomLookupEdit& m_edit;
    bool m_visible = false;
    // Set while the lookup data show a record's text themselves: that text is no search.
    bool m_keyWriting = false;
};

class TcxCustomLookupEdit : public TcxCustomComboBox {
    PLATFORM_CLASS(TcxCustomLookupEdit, TcxCustomComboBox)
public:
    ~TcxCustomLookupEdit() override;
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxCustomLookupEditProperties::StaticClass(); }
    TcxCustomLookupEditProperties& LookupProperties() const
    {
        return static_cast<TcxCustomLookupEditProperties&>(EffectiveProperties());
    }
    TcxCustomLookupEditLookupData* LookupEditData() const
    {
        return static_cast<TcxCustomLookupEditLookupData*>(LookupData());
    }
    // The text typed before an automatic completion (the whole text without one).
    QString TypedText() const;
    // The key a text stands for: the current record's when it shows that text, else the first
    // record with that text (which becomes current), else the properties' not-found key.
    Variant EditValueOfText(const QString& text) const;

    int LookupItemCount() const override { return LookupProperties().ListRecordCount(); }
    QString LookupItemText(int index) const override { return LookupProperties().ListRecordText(index); }
    std::unique_ptr<TcxCustomTextEditLookupData> CreateLookupData() override;
    void DropDown() override;
    void ComputePopupSize(TSize& size) override;
    void PlaceLookupListInPopup() override;
    void ArrangePopupContent(const TRect& clientRect) override;
    bool CanResizePopupContent(TSize& clientSize, TSize available) override;
    platform::TControl* LookupListControl() const override { return LookupProperties().ListControl(); }

protected:
    using TcxCustomComboBox::TcxCustomComboBox;

    void InitializeEdit() override;
    void HandlePropertiesChange(TcxCustomEditProperties* properties) override;
    // The value is a key: its text is looked up again, never checked against the old list. A text
    // typed since entering stays while the list still takes it.
    void ResyncDisplayValue() override;
    void BeginPosting() override;
    void EndPosting() override;
    void HandleEnter() override;
    void SyncDisplayFromEditValue() override;
    void DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool focused) override;
    Variant PendingEditValue() const override;
    void BeforeRepositoryItemChange() override;
};

}  // namespace cx
