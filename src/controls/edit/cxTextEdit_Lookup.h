// The lookup data of a text editor: which of its known texts is current (the key, an item
// index, -1 for none), finding an item by the beginning of a typed text, and moving through the
// items by keys. The editor is seen through IcxLookupDataOwner so that drop-down editors and
// tests can supply their own.
#pragma once

#include "controls/edit/cxTextEdit_Text.h"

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
    // Held while the lookup data write a key, so the editor's text change is not searched again.
    virtual void SetLookupTextLock(bool locked) {}
};

enum class TcxLookupMove { First = 0, Last = 1, Next = 2, Previous = 3, PageUp = 4, PageDown = 5 };

class TcxCustomTextEditLookupData {
public:
    explicit TcxCustomTextEditLookupData(IcxLookupDataOwner& owner) : m_owner(owner) {}
    virtual ~TcxCustomTextEditLookupData() = default;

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

    // Fired when the key changed, or the same item was written again while the editor shows
    // another text.
    std::function<void()> OnItemSelected;

protected:
    void ChangeCurrentKey(int index);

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
};

}  // namespace cx
