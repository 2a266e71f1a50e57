// The data summary: footer and group totals over a controller's record list, and their texts.
#pragma once

#include "controls/data/cxCustomData_Fields.h"
#include "controls/data/cxCustomData_Types.h"
#include "controls/data/cxDataUtils.h"
#include "controls/data/cxVariants.h"

#include "platform/Classes.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace cx {

enum TcxSummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };
enum TcxSummaryPosition { spGroup, spFooter };
using TcxSummaryOptions = unsigned;
enum : TcxSummaryOptions { soNullIgnore = 1, soSelectedRecords = 2, soMultipleSelectedRecords = 4 };

class TcxDataSummary;
class TcxDataSummaryItems;

// The default display format of a summary kind: row 0 with a caption, row 1 without; style 1
// money, style 2 a prefix for dates, any other style the fixed pattern.
QString DefaultSummaryDisplayFormat(TcxSummaryKind kind, int row, int style);

class TcxCustomDataSummaryItem : public platform::TCollectionItem {
    PLATFORM_CLASS(TcxCustomDataSummaryItem, platform::TCollectionItem)
public:
    using platform::TCollectionItem::TCollectionItem;

    void Assign(const platform::TPersistent* source) override;
    // Takes the source's linked item (found again by its ID), Format and Kind.
    virtual void CopySettings(const TcxCustomDataSummaryItem& source);
    virtual TcxCustomDataController* OwningController() const = 0;
    // Value category: 0 numbers, 1 money, 2 dates.
    virtual QString EffectiveFormat(int category, TcxSummaryKind kind, bool isFooter) const { return m_format; }
    virtual bool IsCurrencyKind(platform::TVarType kind) const { return IsCurrencyVarType(kind); }
    virtual void LinkedFieldChanging(TcxCustomDataField* field) {}
    virtual QString ValueToText(const Variant& value, bool isFooter) const;

    TcxCustomDataField* Field() const { return m_field; }
    void ChangeField(TcxCustomDataField* field);
    TObject* LinkedItemObject() const { return m_field ? m_field->Item() : nullptr; }
    void ChangeLinkedItemObject(TObject* item);
    const QString& Format() const { return m_format; }
    void SetFormat(const QString& value);
    TcxSummaryKind Kind() const { return m_kind; }
    void SetKind(TcxSummaryKind value);

protected:
    // A change of what is computed recomputes the summary; a text-only change redraws.
    void ReportChange(bool recompute) { Changed(recompute); }

private:
    TcxCustomDataField* m_field = nullptr;
    QString m_format;
    TcxSummaryKind m_kind = skNone;
};

class TcxDataSummaryItem : public TcxCustomDataSummaryItem {
    PLATFORM_CLASS(TcxDataSummaryItem, TcxCustomDataSummaryItem)
public:
    using TcxCustomDataSummaryItem::TcxCustomDataSummaryItem;

    void Assign(const platform::TPersistent* source) override;
    void CopySettings(const TcxCustomDataSummaryItem& source) override;
    TcxCustomDataController* OwningController() const override;
    QString EffectiveFormat(int category, TcxSummaryKind kind, bool isFooter) const override;
    QString ValueToText(const Variant& value, bool isFooter) const override;
    virtual bool CanCalculate() const;
    virtual bool PositionNeedsStoring() const;
    virtual TcxCustomDataField* LinkedDataField() const { return Field(); }
    // Told while the item is still in its collection, just before it leaves it (taken out or freed).
    virtual void LeavingCollection() {}
    // Told once the item has joined a collection.
    virtual void JoinedCollection() {}

    TcxDataSummaryItems* OwningItems() const;
    TcxSummaryPosition Position() const;
    void SetPosition(TcxSummaryPosition value);
    TcxSummaryPosition StoredPosition() const { return m_position; }
    bool Sorted() const { return m_sorted; }
    void ChangeSorted(bool value);
    std::intptr_t Tag = 0;
    std::function<void(TcxDataSummaryItem* sender, const Variant& value, bool isFooter, QString& text)> OnGetText;

private:
    bool m_sorted = false;
    TcxSummaryPosition m_position = spGroup;
};

struct TcxSummaryEventArguments {
    int RecordIndex;
    TcxDataSummaryItem* SummaryItem;
};
struct TcxSummaryEventOutArguments {
    Variant Value;         // the record's value
    Variant SummaryValue;  // the summary so far
    int Count;             // the count so far
    bool Done;
};

// The collections of the summary: every change, an added item included, notifies the summary.
class TcxSummaryCollection : public TcxCollection {
public:
    TcxSummaryCollection(TcxDataSummary* summary, const platform::TCollectionItem::TClass* itemClass, platform::TPersistent* owner)
        : TcxCollection(itemClass, owner), m_notifiedSummary(summary)
    {
    }

protected:
    void Update(platform::TCollectionItem* item) override;
    TcxDataSummary* m_notifiedSummary;
};

// A collection of items linked to data fields: an item is found by its field or by the item
// object of its field (-1 when none).
class TcxSummaryItemCollection : public TcxSummaryCollection {
public:
    using TcxSummaryCollection::TcxSummaryCollection;
    TcxCustomDataSummaryItem* SummaryItem(int index) const { return static_cast<TcxCustomDataSummaryItem*>(Items(index)); }
    int IndexOfField(const TcxCustomDataField* field) const;
    int IndexOfLinkedObject(const TObject* item) const;
};

class TcxDataSummaryItems : public TcxSummaryItemCollection {
    PLATFORM_CLASS(TcxDataSummaryItems, TcxSummaryItemCollection)
public:
    TcxDataSummaryItems(TcxDataSummary* summary, const platform::TCollectionItem::TClass* itemClass);  // CreateForSummary

    void Assign(const platform::TPersistent* source) override;
    virtual void SortedChanging(TcxDataSummaryItem* item, bool sorted) {}
    virtual TcxSummaryPosition SummaryPositionOf(const TcxDataSummaryItem* item) const { return item->StoredPosition(); }
    virtual bool PositionIsStored(const TcxDataSummaryItem* item) const { return item->StoredPosition() != spGroup; }
    // Mask bits of PropertiesAreEmpty.
    enum : unsigned { speFormat = 1, speValue = 2, speFlag = 4 };
    // Whether the properties the mask names hold their empty values: no format, a value of 0, the
    // flag off. A derived collection asks it before it writes an item's properties.
    virtual bool PropertiesAreEmpty(unsigned mask, const QString& format, const Variant& value, bool flag) const;
    virtual void TakeEvents(const TcxDataSummaryItems& source) { OnSummary = source.OnSummary; }
    virtual QString DefaultValueFormat(int category, TcxSummaryKind kind, bool isFooter) const;
    virtual QString GroupSummaryText(const Variant& values) const { return QString(); }
    // The first item of the item index's field at the position (and of the kind when asked).
    virtual TcxDataSummaryItem* FindSummaryItem(int itemIndex, TcxSummaryPosition position, TcxSummaryKind kind, bool matchKind) const;

    TcxDataSummaryItem* Item(int index) const { return static_cast<TcxDataSummaryItem*>(Items(index)); }
    TcxDataSummaryItem* AddItem() { return static_cast<TcxDataSummaryItem*>(Add()); }
    TcxDataSummary* Summary() const { return m_summary; }
    TcxDataSummaryItem* ItemOfField(const TcxCustomDataField* field) const;
    TcxDataSummaryItem* ItemOfLinkedObject(const TObject* item) const;
    // Reports a change of the first item so that the texts are rebuilt.
    void RefreshTexts();

    std::function<void(TcxDataSummaryItems* sender, const TcxSummaryEventArguments& arguments, TcxSummaryEventOutArguments& out)> OnSummary;

protected:
    void Notify(platform::TCollectionItem* item, platform::TCollectionNotification action) override;

private:
    TcxDataSummary* m_summary;
};

class TcxDataFooterSummaryItems : public TcxDataSummaryItems {
    PLATFORM_CLASS(TcxDataFooterSummaryItems, TcxDataSummaryItems)
public:
    using TcxDataSummaryItems::TcxDataSummaryItems;
    TcxSummaryPosition SummaryPositionOf(const TcxDataSummaryItem*) const override { return spFooter; }
    bool PositionIsStored(const TcxDataSummaryItem*) const override { return false; }
};

class TcxDataGroupSummaryItems : public TcxDataSummaryItems {
    PLATFORM_CLASS(TcxDataGroupSummaryItems, TcxDataSummaryItems)
public:
    using TcxDataSummaryItems::TcxDataSummaryItems;
    void SortedChanging(TcxDataSummaryItem* item, bool sorted) override;
    // Texts of the group-positioned items joined by the separator and a blank, in the brackets.
    QString GroupSummaryText(const Variant& values) const override;
    TcxDataSummaryItem* SortedItem() const;
    const QString& BeginText() const { return m_beginText; }
    void SetBeginText(const QString& value);
    const QString& EndText() const { return m_endText; }
    void SetEndText(const QString& value);
    const QString& Separator() const { return m_separator; }
    void SetSeparator(const QString& value);

private:
    QString m_beginText = QStringLiteral("(");
    QString m_endText = QStringLiteral(")");
    QString m_separator = QStringLiteral(",");
};

// One grouping field linked to a summary group.
class TcxDataSummaryGroupItemLink : public TcxCustomDataSummaryItem {
    PLATFORM_CLASS(TcxDataSummaryGroupItemLink, TcxCustomDataSummaryItem)
public:
    using TcxCustomDataSummaryItem::TcxCustomDataSummaryItem;
    TcxCustomDataController* OwningController() const override;
    // A field is linked by one summary group at most.
    void LinkedFieldChanging(TcxCustomDataField* field) override;
};

class TcxDataSummaryGroup;

// The grouping fields linked to one summary group.
class TcxDataSummaryGroupItemLinks : public TcxSummaryItemCollection {
public:
    TcxDataSummaryGroupItemLinks(TcxDataSummaryGroup* group, const platform::TCollectionItem::TClass* itemClass);
    TcxDataSummaryGroup* Group() const { return m_group; }
    TcxDataSummaryGroupItemLink* Link(int index) const { return static_cast<TcxDataSummaryGroupItemLink*>(Items(index)); }
    TcxDataSummaryGroupItemLink* AddLink() { return static_cast<TcxDataSummaryGroupItemLink*>(Add()); }
    TcxDataSummaryGroupItemLink* LinkOfField(const TcxCustomDataField* field) const;

private:
    TcxDataSummaryGroup* m_group;
};

class TcxDataSummaryGroup : public platform::TCollectionItem {
    PLATFORM_CLASS(TcxDataSummaryGroup, platform::TCollectionItem)
public:
    explicit TcxDataSummaryGroup(platform::TCollection* collection = nullptr);
    ~TcxDataSummaryGroup() override;
    void Assign(const platform::TPersistent* source) override;
    TcxDataSummaryGroupItemLinks& Links();
    TcxDataGroupSummaryItems& SummaryItems() { return *m_items; }
    TcxDataSummary* Summary() const;
    bool LinksField(const TcxCustomDataField* field) const;

private:
    std::unique_ptr<TcxDataSummaryGroupItemLinks> m_links;
    std::unique_ptr<TcxDataGroupSummaryItems> m_items;
};

class TcxDataSummaryGroups : public TcxSummaryCollection {
public:
    explicit TcxDataSummaryGroups(TcxDataSummary* summary);
    TcxDataSummaryGroup* Group(int index) const { return static_cast<TcxDataSummaryGroup*>(Items(index)); }
    TcxDataSummaryGroup* AddGroup() { return static_cast<TcxDataSummaryGroup*>(Add()); }
    // The first group whose links hold the item object.
    TcxDataSummaryGroup* GroupOfLinkedObject(const TObject* item) const;
    TcxDataSummary* Summary() const { return m_summary; }

private:
    TcxDataSummary* m_summary;
};

class TcxDataSummary : public platform::TPersistent {
public:
    using TClass = platform::TClassWithCreate<platform::TPersistent::TClass, std::unique_ptr<TcxDataSummary>(TcxCustomDataController*)>;
    PLATFORM_CLASS(TcxDataSummary, platform::TPersistent)

public:
    explicit TcxDataSummary(TcxCustomDataController* controller);  // CreateForController
    ~TcxDataSummary() override;

    void Assign(const platform::TPersistent* source) override;
    virtual void ResetAccumulators(const TcxDataSummaryItems& items, std::vector<int>& counts, std::vector<Variant>& values);
    virtual void AccumulateRows(const TcxDataSummaryItems& items, int first, int last, std::vector<Variant>& values,
                                std::vector<int>& counts);
    virtual void NotifySummaryChanged(bool itemChanged);
    virtual void FireAfterSummary();
    virtual void FinishItemValue(const TcxDataSummaryItem& item, Variant& value, int count);
    virtual void AccumulateRecord(const TcxDataSummaryItem& item, int recordIndex, int& count, Variant& value);
    virtual Variant StoreItemValues(const TcxDataSummaryItems& items, std::vector<int>& counts, std::vector<Variant>& values);
    virtual int RecordIndexForPosition(int position);
    virtual bool HasSummaryValueAt(const Variant& values, int index) const;
    virtual void NotifyController(bool itemChanged);
    virtual void TakeEvents(const TcxDataSummary& source) { OnAfterSummary = source.OnAfterSummary; }
    virtual void StartCalculation() { CalculateFooterValues(); }
    virtual void FinishCalculation();
    virtual void RunCalculation();
    virtual void CalculateFooterValues();
    virtual void CalculateGroupValues();
    // The classes of the items and of the group links: the controller's answers.
    virtual const platform::TCollectionItem::TClass* ItemClass() const;
    virtual const platform::TCollectionItem::TClass* GroupItemLinkClass() const;

    void LockSummary();
    void UnlockSummary();
    void UnlockSummarySilently();
    void UnlinkField(TcxCustomDataField* field);
    // The summary group linked to the level's grouping field, else the default group items.
    TcxDataSummaryItems* GroupItemsForLevel(int level);

    TcxCustomDataController* DataController() const { return m_controller; }
    TcxDataFooterSummaryItems& FooterSummaryItems() { return *m_footer; }
    TcxDataGroupSummaryItems& DefaultGroupSummaryItems() { return *m_defaultGroup; }
    TcxDataSummaryGroups& SummaryGroups() { return *m_groups; }
    const Variant& FooterValues() const { return m_footerValues; }
    Variant FooterValue(int index) const;
    TcxSummaryOptions Options() const { return m_options; }
    void SetOptions(TcxSummaryOptions value);
    bool Destroying() const { return m_destroying; }

    std::function<void(TcxDataSummary* sender)> OnAfterSummary;

private:
    TcxCustomDataController* m_controller;
    std::unique_ptr<TcxDataGroupSummaryItems> m_defaultGroup;
    bool m_destroying = false;
    std::unique_ptr<TcxDataFooterSummaryItems> m_footer;
    Variant m_footerValues = Variant::Null();
    bool m_inAfterSummary = false;
    int m_lockCount = 0;
    TcxSummaryOptions m_options = 0;
    std::unique_ptr<TcxDataSummaryGroups> m_groups;
};

}  // namespace cx
