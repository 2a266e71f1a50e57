// The lookup data of a text editor: which of its known texts is current (the key, an item
// index, -1 for none), finding an item by the beginning of a typed text, and moving through the
// items by keys. The editor is seen through IcxLookupDataOwner so that drop-down editors and
// tests can supply their own. A drop-down editor shows the items in an edit list box that its
// lookup data make and keep in step with the current item.
#pragma once

#include "controls/core/cxContainer.h"
#include "controls/edit/cxTextEdit_Text.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace cx {

class IcxLookupDataOwner {
public:
    virtual ~IcxLookupDataOwner() = default;
    virtual int LookupItemCount() const = 0;
    virtual QString LookupItemText(int index) const = 0;
    virtual TcxEditEditingStyle LookupEditingStyle() const = 0;
    // The editor shows an automatic completion as its selection.
    virtual bool HasFindSelection() const = 0;
    virtual QString LookupOwnerText() const = 0;
    virtual int LookupListRowCount() const { return 8; }
    virtual bool ExactLookupSearch() const { return false; }
    // Moving through a shown list writes the item as the current one at once (the editor agreed
    // to begin editing); otherwise only the list's highlight moves until an item is chosen.
    virtual bool UpdatesTextFromShownList() { return false; }
    // Held while the lookup data write a key, so the editor's text change is not searched again.
    virtual void SetLookupTextLock(bool locked) {}
    // The look of the items' list: the editor's content colour and display font.
    virtual platform::TColor LookupListColor() { return platform::clWindow; }
    virtual const platform::TFont* LookupListFont() { return nullptr; }
};

// The list of a drop-down editor's items. It never takes the focus from the editor; the row under
// the pointer is highlighted as it moves (hot tracking), and each change of the highlighted row by
// the user reports the row chosen.
class TcxCustomEditListBox : public TcxCustomInnerListBox {
    PLATFORM_CLASS(TcxCustomEditListBox, TcxCustomInnerListBox)
public:
    TcxCustomEditListBox(QWidget* parent, IcxLookupDataOwner* owner);

    bool HotTrack() const { return m_hotTrack; }
    void SetHotTrack(bool value) { m_hotTrack = value; }
    bool IsListVisible() const { return isVisible(); }
    // Rows for the items, each read from the editor when painted.
    void SetItemCount(int count);
    // Highlights the row (-1: none) and reports it chosen.
    void ChooseItem(int index);
    // The scroll width set anew, also when unchanged, so that a list resized since takes it again.
    void ApplyScrollWidth(int width);
    IcxLookupDataOwner* LookupOwner() const { return m_owner; }

    // ---- virtual operations
    // true when the descendant drew the item itself.
    virtual bool OwnerDrawItem(int index, const TRect& rect, platform::TOwnerDrawState state) { return false; }
    virtual QString ReadItemText(int index) const;
    // Readies the rows' style and height before the list shows.
    virtual void UpdateItemStyle();
    virtual int HeightOfRows(int count) { return count * RowHeight(-1); }
    // A row's height (-1: the common one): one line of the list's font.
    virtual int RowHeight(int index);
    virtual int ItemTextWidth(int index) const;
    bool DrawsFocusRect() const override;

    platform::TNotifyEvent OnItemChosen;

protected:
    void DrawItem(int index, const TRect& rect, platform::TOwnerDrawState state) override;
    void MeasureItem(int index, int& height) override { height = RowHeight(index); }
    void MouseMove(platform::TShiftState shift, int x, int y) override;
    void WMMouse(platform::TMessage& message) override;
    void Click() override;
    bool DoMouseWheel(platform::TShiftState shift, int wheelDelta, TPoint mousePos) override;

private:
    IcxLookupDataOwner* m_owner;
    bool m_hotTrack = true;
};

enum class TcxLookupMove { First = 0, Last = 1, Next = 2, Previous = 3, PageUp = 4, PageDown = 5 };

class TcxCustomTextEditLookupData {
public:
    explicit TcxCustomTextEditLookupData(IcxLookupDataOwner& owner) : m_owner(owner) {}
    virtual ~TcxCustomTextEditLookupData();

    int CurrentKey() const { return m_currentKey; }
    int ListItemIndex() const { return m_listItemIndex; }
    int ItemCount() const { return m_owner.LookupItemCount(); }
    QString ItemText(int index) const { return m_owner.LookupItemText(index); }
    bool HasNoItems() const { return ItemCount() == 0; }
    // An item equals the text, letter case ignored.
    bool ContainsText(const QString& text) const;
    QString DisplayTextOfKey(int key) const;

    // Finds the first item (after the list item when `fromNext`) starting with `text`; the
    // item's rest goes to `tail`, and outside plain edit style `text` takes the item's case.
    virtual bool LocateByText(QString& text, QString& tail, bool exact, bool fromNext);
    bool Locate(QString& text, QString& tail, bool fromNext) { return LocateByText(text, tail, false, fromNext); }
    // Moves the current item; while a list is shown only its highlight moves.
    virtual void MoveCurrentItem(TcxLookupMove direction, bool cycle);
    void WriteCurrentKey(int key);
    virtual void ChooseCurrentListItem();
    virtual void SyncWithEditText();
    // The items changed: what earlier searches found is forgotten.
    virtual void ItemsChanged();
    void SetListShown(bool shown) { m_listShown = shown; }
    void SetListItemIndex(int index);

    // ---- the list of a drop-down editor
    // nullptr until PrepareList made it (always here: a text editor shows no list).
    TcxCustomEditListBox* ListControl() const { return m_list; }
    // Makes the list as a Qt child of `parent` when missing, and readies it to show the items in
    // the editor's colour and font with the current item highlighted.
    virtual void PrepareList(QWidget* parent);
    virtual void PositionList(const TRect& rect);
    // The popup closed: its highlight is the current item again.
    virtual void SyncListWithCurrentKey() { SetListItemIndex(m_currentKey); }
    // The editor readied its popup for a cycle (once, after its OnInitPopup); nothing here.
    virtual void NotifyPopupInitialized() {}
    // The popup opened over a completed text: `text` is what was typed before the completion.
    virtual void LocateOnPopup(const QString& text) {}
    // The editor is going: its list no longer reports to these data nor follows their key. The
    // list stays with the window it was put on, which frees it.
    virtual void DetachList();
    // The list's size for `rows` rows at most: the rows' height and the widest item, which is
    // also how far the list scrolls sideways.
    virtual TSize PreferredListSize(int rows);

    // Fired when the key changed, or the same item was written again while the editor shows
    // another text.
    std::function<void()> OnItemSelected;
    // Fired by lookup data whose key stands for a record when that key changed; an item index of
    // a text editor's own items is no such key, so these data never fire it.
    std::function<void()> OnCurrentKeyChanged;

protected:
    IcxLookupDataOwner& Owner() const { return m_owner; }
    void ChangeCurrentKey(int index);
    // The list a drop-down editor shows; nullptr: no list.
    virtual TcxCustomEditListBox* CreateListBox(QWidget* parent) { return nullptr; }
    // The user highlighted another row.
    void ListItemIndexChanged();
    void RefreshListItemCount();

private:
    // Whether the item-selection handler fired.
    bool WriteKey(int key);
    // The first item in list order starting with `text` (letter case ignored), -1 for none. A
    // text that extends the previous one searches only what the previous one matched.
    int FirstMatch(const QString& text);

    struct Matches {
        QString Folded;           // the case-folded text searched
        std::vector<int> Items;   // every matching item, in list order
    };
    std::vector<Matches> m_matches;  // a chain of prefixes, each extending the one before
    int m_matchedCount = -1;         // the item count the chain was built for

    IcxLookupDataOwner& m_owner;
    int m_currentKey = -1;
    int m_listItemIndex = -1;
    bool m_listShown = false;
    QPointer<TcxCustomEditListBox> m_list;  // a Qt child of the parent it was prepared for
};

}  // namespace cx
