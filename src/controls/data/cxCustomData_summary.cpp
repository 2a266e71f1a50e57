// The data summary: footer and group totals over the controller's record list, and their texts.
#include "controls/data/cxCustomData.h"

#include "platform/DateUtils.h"
#include "platform/SysUtils.h"

#include <QScopeGuard>

#include <algorithm>

namespace cx {

// Builds the default display format for a summary value. The row argument is 0 for a group row and
// 1 for a footer. The style argument is 0 for numbers, 1 for currency and 2 for dates. A group row
// always gets the caption prefix, while a footer keeps it only for MIN, MAX and AVG. For example,
// skSum gives "SUM=0.00;SUM=-0.00" in a group and "0.00;-0.00" in a footer. skCount gives
// "COUNT=0" in a group and "0" in a footer.
QString DefaultSummaryDisplayFormat(TcxSummaryKind kind, int row, int style)
{
    struct Row {
        const char* Caption;  // "SUM" ...
        bool CaptionWithoutRow;  // row 1 keeps the caption
    };
    // The table is indexed by the kind value, so its entries must follow the kind order from
    // skNone to skAverage.
    static const Row rows[] = {{"", false}, {"SUM", false}, {"MIN", true}, {"MAX", true}, {"COUNT", false}, {"AVG", true}};
    if (kind <= skNone || kind > skAverage) return QString();
    const Row& r = rows[kind];
    const bool caption = row == 0 || r.CaptionWithoutRow;
    const QString prefix = caption ? QString::fromLatin1(r.Caption) + QLatin1Char('=') : QString();
    if (kind == skCount) return prefix + QLatin1Char('0');
    if (style == 1) {
        const QString money = BuildCurrencyFormat();
        return prefix + money + QLatin1Char(';') + prefix + QLatin1Char('-') + money;
    }
    // For dates the format is only the prefix, such as "MIN=", because ValueToText appends the
    // formatted date after it.
    if (style == 2) return prefix;
    return prefix + QStringLiteral("0.00;") + prefix + QStringLiteral("-0.00");
}

// ---- items ---------------------------------------------------------------------------------------------------

void TcxCustomDataSummaryItem::Assign(const platform::TPersistent* source)
{
    // Any source other than a summary item goes to the base class. A summary item's settings are
    // copied inside one BeginUpdate/EndUpdate bracket on the owning collection.
    const auto* item = dynamic_cast<const TcxCustomDataSummaryItem*>(source);
    if (!item) {
        TCollectionItem::Assign(source);
        return;
    }
    platform::TCollection* owner = Collection();
    if (owner) owner->BeginUpdate();
    // If CopySettings throws, the guard still closes the update bracket, so the collection is not
    // left locked.
    auto endOnFailure = qScopeGuard([&] { if (owner) owner->EndUpdate(); });
    CopySettings(*item);
    endOnFailure.dismiss();
    if (owner) owner->EndUpdate();
}

void TcxCustomDataSummaryItem::CopySettings(const TcxCustomDataSummaryItem& source)
{
    // The linked item is looked up again in this item's own controller. A copy therefore links to
    // the matching item here, or to none if ResolveItem finds nothing. With no controller, or an
    // unlinked source, the field is cleared.
    TcxCustomDataController* controller = OwningController();
    TObject* item = source.LinkedItemObject();
    if (controller && item) {
        const int index = controller->ResolveItem(item);
        ChangeLinkedItemObject(index >= 0 ? controller->ItemAt(index) : nullptr);
    } else {
        ChangeField(nullptr);
    }
    SetFormat(source.m_format);
    SetKind(source.m_kind);
}

void TcxCustomDataSummaryItem::ChangeField(TcxCustomDataField* field)
{
    if (field == m_field) return;
    // The hook runs before the field changes, so a group link can still clear the same field from
    // the other links.
    LinkedFieldChanging(field);
    m_field = field;
    ReportChange(true);
}

void TcxCustomDataSummaryItem::ChangeLinkedItemObject(TObject* item)
{
    TcxCustomDataController* controller = OwningController();
    // Without a controller there is no field list to look the item up in, so the call does
    // nothing.
    if (!controller || item == LinkedItemObject()) return;
    ChangeField(item ? controller->Fields().FieldByItem(item) : nullptr);
}

void TcxCustomDataSummaryItem::SetFormat(const QString& value)
{
    if (value == m_format) return;
    m_format = value;
    ReportChange(false);
}

void TcxCustomDataSummaryItem::SetKind(TcxSummaryKind value)
{
    if (value == m_kind) return;
    m_kind = value;
    ReportChange(true);
}

QString TcxCustomDataSummaryItem::ValueToText(const Variant& value, bool isFooter) const
{
    // Null and Empty values give empty text, whatever the kind.
    if (value.IsNull() || value.IsEmpty()) return QString();
    if (m_kind == skNone) return platform::VarToStr(value);
    const bool date = IsDateVariant(value);
    // The category picks the default format style: 1 for currency, 2 for dates, and 0 otherwise.
    const int category = IsCurrencyKind(value.VarType()) ? 1 : date ? 2 : 0;
    const QString format = EffectiveFormat(category, m_kind, isFooter);
    if (date && m_kind != skCount) {
        const platform::TDateTime dt = value.ToDateTime();
        const double day = TruncDatePart(dt);
        const double time = TimeFraction(dt);
        // A date with a zero time part is shown as a date only. A value with a zero day part is
        // shown as a time only. Anything else shows both.
        const QString pattern = time == 0 ? QStringLiteral("ddddd") : day == 0 ? QStringLiteral("tt") : QStringLiteral("ddddd tt");
        return format + platform::FormatDateTime(pattern, dt, platform::FormatSettings());
    }
    return QString::fromStdString(platform::FormatFloat(format.toStdString(), value.ToDouble()));
}

void TcxDataSummaryItem::Assign(const platform::TPersistent* source)
{
    TcxCustomDataSummaryItem::Assign(source);
    if (const auto* item = dynamic_cast<const TcxDataSummaryItem*>(source)) Tag = item->Tag;
}

void TcxDataSummaryItem::CopySettings(const TcxCustomDataSummaryItem& source)
{
    TcxCustomDataSummaryItem::CopySettings(source);
    if (const auto* item = dynamic_cast<const TcxDataSummaryItem*>(&source)) {
        SetPosition(item->Position());
        ChangeSorted(item->m_sorted);
        OnGetText = item->OnGetText;
    }
}

// Returns null when the item is not in a TcxDataSummaryItems collection.
TcxDataSummaryItems* TcxDataSummaryItem::OwningItems() const { return dynamic_cast<TcxDataSummaryItems*>(Collection()); }

TcxCustomDataController* TcxDataSummaryItem::OwningController() const
{
    TcxDataSummaryItems* items = OwningItems();
    // Null when the item has no collection, or the collection has no summary.
    return items && items->Summary() ? items->Summary()->DataController() : nullptr;
}

QString TcxDataSummaryItem::EffectiveFormat(int category, TcxSummaryKind kind, bool isFooter) const
{
    // An item's own format wins. Without a collection there is no default, so the empty own format
    // is returned.
    if (!Format().isEmpty() || !OwningItems()) return Format();
    return OwningItems()->DefaultValueFormat(category, kind, isFooter);
}

QString TcxDataSummaryItem::ValueToText(const Variant& value, bool isFooter) const
{
    QString text = TcxCustomDataSummaryItem::ValueToText(value, isFooter);
    // The handler may rewrite the text. The const_cast is there because the handler takes a
    // non-const item.
    if (OnGetText) OnGetText(const_cast<TcxDataSummaryItem*>(this), value, isFooter, text);
    return text;
}

// Every kind needs a linked data field, except a group count, which only counts records.
bool TcxDataSummaryItem::CanCalculate() const { return LinkedDataField() || (Kind() == skCount && Position() == spGroup); }

bool TcxDataSummaryItem::PositionNeedsStoring() const { return OwningItems() && OwningItems()->PositionIsStored(this); }

// While the item is in a collection, the collection's answer takes the place of m_position.
TcxSummaryPosition TcxDataSummaryItem::Position() const { return OwningItems() ? OwningItems()->SummaryPositionOf(this) : m_position; }

void TcxDataSummaryItem::SetPosition(TcxSummaryPosition value)
{
    if (value == m_position) return;
    m_position = value;
    ReportChange(true);
}

void TcxDataSummaryItem::ChangeSorted(bool value)
{
    TcxCustomDataController* controller = OwningController();
    // While the controller sorts by a summary item index, the sorted flags are not changed from
    // here.
    if (value == m_sorted || (controller && controller->SortingBySummaryItemIndex() != -1)) return;
    TcxDataSummaryItems* items = OwningItems();
    if (items) items->BeginUpdate();
    auto endOnFailure = qScopeGuard([&] { if (items) items->EndUpdate(); });
    // A group collection uses this call to unsort any other sorted item first.
    if (items) items->SortedChanging(this, value);
    m_sorted = value;
    // The controller is not told while its owner is being destroyed.
    if (controller && !controller->IsOwnerDestroying()) controller->SortingBySummaryChanged();
    ReportChange(false);
    endOnFailure.dismiss();
    if (items) items->EndUpdate();
}

// ---- item collections ------------------------------------------------------------------------------------------

void TcxSummaryCollection::Update(platform::TCollectionItem* item)
{
    TcxCollection::Update(item);
    // A non-null item means one item changed; null means the whole collection.
    if (m_notifiedSummary) m_notifiedSummary->NotifySummaryChanged(item != nullptr);
}

TcxDataSummaryItems::TcxDataSummaryItems(TcxDataSummary* summary, const platform::TCollectionItem::TClass* itemClass)
    : TcxSummaryItemCollection(summary, itemClass, summary), m_summary(summary)
{
}

void TcxDataSummaryItems::Assign(const platform::TPersistent* source)
{
    TcxCollection::Assign(source);
    if (const auto* items = dynamic_cast<const TcxDataSummaryItems*>(source)) TakeEvents(*items);
}

void TcxDataSummaryItems::Notify(platform::TCollectionItem* item, platform::TCollectionNotification action)
{
    TcxSummaryItemCollection::Notify(item, action);
    // Still in the collection, the item can reach its controller; once out, it cannot.
    auto* summaryItem = dynamic_cast<TcxDataSummaryItem*>(item);
    if (!summaryItem) return;
    if (action == platform::TCollectionNotification::cnExtracting) summaryItem->LeavingCollection();
    if (action == platform::TCollectionNotification::cnAdded) summaryItem->JoinedCollection();
}

QString TcxDataSummaryItems::DefaultValueFormat(int category, TcxSummaryKind kind, bool isFooter) const
{
    // A footer is row 1 and a group is row 0. The category maps straight onto the style.
    return DefaultSummaryDisplayFormat(kind, isFooter ? 1 : 0, category == 1 ? 1 : category == 2 ? 2 : 0);
}

TcxDataSummaryItem* TcxDataSummaryItems::FindSummaryItem(int itemIndex, TcxSummaryPosition position, TcxSummaryKind kind,
                                                         bool matchKind) const
{
    // The item index is turned into a field through the controller. The first item in collection
    // order with that field and position is returned, and the kind is checked only when matchKind
    // is set.
    TcxCustomDataField* field = m_summary->DataController()->FieldOfItem(itemIndex);
    for (int i = 0; i < Count(); ++i) {
        TcxDataSummaryItem* item = Item(i);
        if (item->Field() == field && item->Position() == position && (!matchKind || item->Kind() == kind)) return item;
    }
    return nullptr;
}

int TcxSummaryItemCollection::IndexOfField(const TcxCustomDataField* field) const
{
    for (int i = 0; i < Count(); ++i)
        if (SummaryItem(i)->Field() == field) return i;
    return -1;
}

int TcxSummaryItemCollection::IndexOfLinkedObject(const TObject* item) const
{
    for (int i = 0; i < Count(); ++i)
        if (SummaryItem(i)->LinkedItemObject() == item) return i;
    return -1;
}

TcxDataSummaryItem* TcxDataSummaryItems::ItemOfField(const TcxCustomDataField* field) const
{
    const int i = IndexOfField(field);
    return i < 0 ? nullptr : Item(i);
}

TcxDataSummaryItem* TcxDataSummaryItems::ItemOfLinkedObject(const TObject* item) const
{
    const int i = IndexOfLinkedObject(item);
    return i < 0 ? nullptr : Item(i);
}

bool TcxDataSummaryItems::PropertiesAreEmpty(unsigned mask, const QString& format, const Variant& value, bool flag) const
{
    // A value counts as set unless it is Empty, Null or a numeric zero.
    const bool valueSet = !value.IsEmpty() && !value.IsNull() && !(IsNumberVariant(value) && value.ToDouble() == 0);
    // The mask selects which properties are checked. For example, mask speFormat|speValue with an
    // empty format and a value of 0 gives true, whatever the flag is.
    return !((mask & speFormat) && !format.isEmpty()) && !((mask & speValue) && valueSet) && !((mask & speFlag) && flag);
}

void TcxDataSummaryItems::RefreshTexts()
{
    // Updating the first item stands for a change to the whole collection. An empty collection has
    // no texts to refresh.
    if (Count() > 0) Update(Items(0));
}

void TcxDataGroupSummaryItems::SortedChanging(TcxDataSummaryItem* item, bool sorted)
{
    // Turning one item on unsorts the other sorted item. Turning an item off touches nothing else.
    if (TcxDataSummaryItem* current = SortedItem(); current && current != item && sorted) current->ChangeSorted(false);
}

TcxDataSummaryItem* TcxDataGroupSummaryItems::SortedItem() const
{
    TcxCustomDataController* controller = Summary() ? Summary()->DataController() : nullptr;
    const int index = controller ? controller->SortingBySummaryItemIndex() : -1;
    // When the controller sorts by a summary index, that index names a field, and the item of that
    // field is returned.
    if (index != -1) return ItemOfField(controller->Fields().FieldAt(index));
    for (int i = 0; i < Count(); ++i)
        if (Item(i)->Sorted()) return Item(i);
    return nullptr;
}

QString TcxDataGroupSummaryItems::GroupSummaryText(const Variant& values) const
{
    QString text;
    for (int i = 0; i < Count(); ++i) {
        TcxDataSummaryItem* item = Item(i);
        if (item->Position() != spGroup) continue;
        // Values are indexed by the item's position in the collection, so non-group items leave
        // gaps in the list. A missing value gives Null and so empty text.
        const Variant value = Summary() && Summary()->HasSummaryValueAt(values, i) ? values.GetElement(i) : Variant::Null();
        if (!text.isEmpty()) text += m_separator + QLatin1Char(' ');
        text += item->ValueToText(value, false);
    }
    // For example, item texts "A" and "B" with separator ";" become BeginText + "A; B" + EndText.
    // The begin and end texts are added only when some text was produced.
    if (!text.isEmpty()) text = m_beginText + text + m_endText;
    return text;
}

void TcxDataGroupSummaryItems::SetBeginText(const QString& value)
{
    if (value == m_beginText) return;
    m_beginText = value;
    // The texts depend on these settings, so a change refreshes them.
    RefreshTexts();
}

void TcxDataGroupSummaryItems::SetEndText(const QString& value)
{
    if (value == m_endText) return;
    m_endText = value;
    RefreshTexts();
}

void TcxDataGroupSummaryItems::SetSeparator(const QString& value)
{
    if (value == m_separator) return;
    m_separator = value;
    RefreshTexts();
}

// ---- summary groups ------------------------------------------------------------------------------------------

TcxDataSummaryGroupItemLinks::TcxDataSummaryGroupItemLinks(TcxDataSummaryGroup* group,
                                                           const platform::TCollectionItem::TClass* itemClass)
    : TcxSummaryItemCollection(group->Summary(), itemClass, group), m_group(group)
{
}

TcxDataSummaryGroupItemLink* TcxDataSummaryGroupItemLinks::LinkOfField(const TcxCustomDataField* field) const
{
    const int i = IndexOfField(field);
    return i < 0 ? nullptr : Link(i);
}

TcxCustomDataController* TcxDataSummaryGroupItemLink::OwningController() const
{
    auto* links = dynamic_cast<TcxDataSummaryGroupItemLinks*>(Collection());
    TcxDataSummary* summary = links ? links->Group()->Summary() : nullptr;
    return summary ? summary->DataController() : nullptr;
}

void TcxDataSummaryGroupItemLink::LinkedFieldChanging(TcxCustomDataField* field)
{
    TcxCustomDataController* controller = OwningController();
    if (!controller || !field) return;
    // Clears this field from every other link in all groups, so at most one link holds a field.
    // GroupItemsForLevel takes the first group linking a field, so a second link would never be
    // reached.
    TcxDataSummaryGroups& groups = controller->Summary().SummaryGroups();
    for (int g = 0; g < groups.Count(); ++g) {
        TcxDataSummaryGroupItemLinks& links = groups.Group(g)->Links();
        for (int i = links.Count() - 1; i >= 0; --i) {
            TcxDataSummaryGroupItemLink* link = links.Link(i);
            if (link != this && link->Field() == field) link->ChangeField(nullptr);
        }
    }
}

namespace {

TcxDataSummary* SummaryOfGroups(const platform::TCollection* collection)
{
    auto* groups = dynamic_cast<const TcxDataSummaryGroups*>(collection);
    // Null when the collection is not a TcxDataSummaryGroups.
    return groups ? groups->Summary() : nullptr;
}

}  // namespace

TcxDataSummaryGroup::TcxDataSummaryGroup(platform::TCollection* collection) : TCollectionItem(collection)
{
    TcxDataSummary* summary = SummaryOfGroups(collection);
    // Without a summary, the items use the default item class.
    m_items = std::make_unique<TcxDataGroupSummaryItems>(summary, summary ? summary->ItemClass() : TcxDataSummaryItem::StaticClass());
}

TcxDataSummaryGroup::~TcxDataSummaryGroup() = default;

TcxDataSummary* TcxDataSummaryGroup::Summary() const { return SummaryOfGroups(Collection()); }

TcxDataSummaryGroupItemLinks& TcxDataSummaryGroup::Links()
{
    // The links are created on first use. LinksField checks m_links directly, so asking it does
    // not create them.
    if (!m_links) {
        TcxDataSummary* summary = Summary();
        m_links = std::make_unique<TcxDataSummaryGroupItemLinks>(
            this, summary ? summary->GroupItemLinkClass() : TcxDataSummaryGroupItemLink::StaticClass());
    }
    return *m_links;
}

bool TcxDataSummaryGroup::LinksField(const TcxCustomDataField* field) const { return m_links && m_links->IndexOfField(field) >= 0; }

void TcxDataSummaryGroup::Assign(const platform::TPersistent* source)
{
    const auto* group = dynamic_cast<const TcxDataSummaryGroup*>(source);
    if (!group) {
        TCollectionItem::Assign(source);
        return;
    }
    // Links are copied only when the source has them, so a source with none does not make this
    // group create its own. The items are always copied.
    if (group->m_links) Links().Assign(group->m_links.get());
    m_items->Assign(group->m_items.get());
}

TcxDataSummaryGroups::TcxDataSummaryGroups(TcxDataSummary* summary)
    : TcxSummaryCollection(summary, TcxDataSummaryGroup::StaticClass(), summary), m_summary(summary)
{
}

TcxDataSummaryGroup* TcxDataSummaryGroups::GroupOfLinkedObject(const TObject* item) const
{
    for (int g = 0; g < Count(); ++g)
        if (Group(g)->Links().IndexOfLinkedObject(item) >= 0) return Group(g);
    return nullptr;
}

// ---- summary -------------------------------------------------------------------------------------------------

TcxDataSummary::TcxDataSummary(TcxCustomDataController* controller) : m_controller(controller)
{
    // ItemClass reads m_controller, so the controller must be set before the collections are made.
    const platform::TCollectionItem::TClass* itemClass = ItemClass();
    m_defaultGroup = std::make_unique<TcxDataGroupSummaryItems>(this, itemClass);
    m_footer = std::make_unique<TcxDataFooterSummaryItems>(this, itemClass);
    m_groups = std::make_unique<TcxDataSummaryGroups>(this);
}

const platform::TCollectionItem::TClass* TcxDataSummary::ItemClass() const { return m_controller->SummaryItemClass(); }

const platform::TCollectionItem::TClass* TcxDataSummary::GroupItemLinkClass() const
{
    return m_controller->SummaryGroupItemLinkClass();
}

TcxDataSummary::~TcxDataSummary()
{
    // Set first so that notices from the collections being destroyed do not reach the controller
    // through NotifyController.
    m_destroying = true;
    m_groups.reset();
    m_footer.reset();
    m_defaultGroup.reset();
}

void TcxDataSummary::Assign(const platform::TPersistent* source)
{
    const auto* summary = dynamic_cast<const TcxDataSummary*>(source);
    if (!summary) {
        TPersistent::Assign(source);
        return;
    }
    // The lock turns the whole copy into one change notice, sent when the lock is released.
    LockSummary();
    auto unlockOnFailure = qScopeGuard([&] { UnlockSummary(); });
    m_defaultGroup->Assign(summary->m_defaultGroup.get());
    m_footer->Assign(summary->m_footer.get());
    m_groups->Assign(summary->m_groups.get());
    SetOptions(summary->m_options);
    TakeEvents(*summary);
    unlockOnFailure.dismiss();
    UnlockSummary();
}

void TcxDataSummary::ResetAccumulators(const TcxDataSummaryItems& items, std::vector<int>& counts, std::vector<Variant>& values)
{
    // Each item gets one slot. Empty in a slot means no value yet, and AccumulateRecord stores the
    // next value it sees there as the first one.
    counts.assign(std::size_t(items.Count()), 0);
    values.assign(std::size_t(items.Count()), Variant());
}

void TcxDataSummary::AccumulateRows(const TcxDataSummaryItems& items, int first, int last, std::vector<Variant>& values,
                                    std::vector<int>& counts)
{
    if (items.Count() == 0) return;  // nothing to add up: the positions need no walk
    // Positions run from first to last inclusive. A position whose record is excluded by the
    // selection rules gives -1 and is skipped.
    for (int p = first; p <= last; ++p) {
        const int record = RecordIndexForPosition(p);
        if (record == -1) continue;
        for (int i = 0; i < items.Count(); ++i)
            AccumulateRecord(*items.Item(i), record, counts[std::size_t(i)], values[std::size_t(i)]);
    }
}

void TcxDataSummary::AccumulateRecord(const TcxDataSummaryItem& item, int recordIndex, int& count, Variant& value)
{
    if (!item.CanCalculate()) return;
    // The item's own field where it names one (a field of the data source), else its item's.
    TcxCustomDataField* field = item.LinkedDataField();
    Variant v = field ? m_controller->ReadFieldValue(recordIndex, field) : Variant::Null();
    bool done = false;
    TcxDataSummaryItems* items = item.OwningItems();
    // The OnSummary handler may replace the record's value, the running value or the count. It may
    // also set Done to skip the built-in step.
    if (items && items->OnSummary) {
        TcxSummaryEventOutArguments out{v, value, count, false};
        items->OnSummary(items, TcxSummaryEventArguments{recordIndex, const_cast<TcxDataSummaryItem*>(&item)}, out);
        value = out.SummaryValue;
        count = out.Count;
        v = out.Value;
        done = out.Done;
    }
    const TcxSummaryKind kind = item.Kind();
    // A skipped record is not counted. With soNullIgnore a Null is skipped entirely, and without
    // it a Null still adds to the count.
    if (done || kind == skNone || ((m_options & soNullIgnore) && v.IsNull())) return;
    // For example, a sum over 3, Null, 4 without soNullIgnore goes 3, 3, 7 with a count of 3, so
    // the average is 7/3. With soNullIgnore the count is 2, so the average is 3.5.
    if (value.IsEmpty()) {
        // A count stores no value here; only the counter moves.
        if (kind == skCount) {
        } else if ((kind == skMin || kind == skMax) && v.IsNull()) {
        } else {
            value = v;
            // A first Null counts as 0 in a sum or an average.
            if (value.IsNull() && (kind == skSum || kind == skAverage)) value = Variant(0);
        }
    } else if (!v.IsNull() && !value.IsNull()) {
        switch (kind) {
        case skSum:
        case skAverage: value = value + v; break;
        case skMin:
            if (v < value) value = v;
            break;
        case skMax:
            if (v > value) value = v;
            break;
        default: break;
        }
    }
    ++count;
}

void TcxDataSummary::FinishItemValue(const TcxDataSummaryItem& item, Variant& value, int count)
{
    if (!item.CanCalculate()) return;
    // An item that never received a value reports Null.
    if (value.IsEmpty()) value = Variant::Null();
    if (item.Kind() == skCount) {
        value = Variant(count);
    } else if (item.Kind() == skAverage && count > 0 && !value.IsNull()) {
        const bool date = IsDateVariant(value);
        const double average = value.ToDouble() / count;
        // An average of dates stays a date.
        value = date ? Variant::FromDateTime(average) : Variant(average);
    }
}

Variant TcxDataSummary::StoreItemValues(const TcxDataSummaryItems& items, std::vector<int>& counts, std::vector<Variant>& values)
{
    for (int i = 0; i < items.Count(); ++i) FinishItemValue(*items.Item(i), values[std::size_t(i)], counts[std::size_t(i)]);
    // Finished values are packed into a list in item order, so element i belongs to the item at
    // index i. With no items the result is Null.
    if (items.Count() == 0) return Variant::Null();
    Variant result = MakeVariantList(values[0]);
    for (std::size_t i = 1; i < values.size(); ++i) AppendVariantToList(result, values[i]);
    return result;
}

int TcxDataSummary::RecordIndexForPosition(int position)
{
    TcxCustomDataControllerInfo& info = m_controller->Info();
    const int record = info.RecordAt(position);
    // When only selected records count, single-select mode takes just the focused record, and
    // otherwise each selected record is taken.
    if (!m_controller->SummaryCountsSelectedRecords()) return record;
    if (m_controller->IsSingleSelectMode()) return record == info.FocusedRecordIndex() ? record : -1;
    return info.IsRecordSelected(record) ? record : -1;
}

bool TcxDataSummary::HasSummaryValueAt(const Variant& values, int index) const
{
    return values.IsArray() && index >= values.LowBound() && index <= values.HighBound();
}

Variant TcxDataSummary::FooterValue(int index) const
{
    return HasSummaryValueAt(m_footerValues, index) ? m_footerValues.GetElement(index) : Variant::Null();
}

void TcxDataSummary::NotifySummaryChanged(bool itemChanged)
{
    // Notices are held back while OnAfterSummary runs, so changes made by its handler do not start
    // another round. They are also held back while the summary is locked.
    if (m_inAfterSummary || m_lockCount > 0) return;
    NotifyController(itemChanged);
}

void TcxDataSummary::NotifyController(bool itemChanged)
{
    if (!m_destroying) m_controller->SummaryChanged(itemChanged);
}

void TcxDataSummary::FireAfterSummary()
{
    if (!OnAfterSummary) return;
    // While the owner loads, the event is marked as pending instead of being fired.
    if (m_controller->IsOwnerLoading()) {
        m_controller->SetAfterSummaryPending(true);
        return;
    }
    m_controller->SetAfterSummaryPending(false);
    if (m_controller->DetailMode() == 1 || m_controller->SuppressesSummary()) return;
    m_inAfterSummary = true;
    // The guard clears the flag even if the handler throws.
    const auto done = qScopeGuard([this] { m_inAfterSummary = false; });
    OnAfterSummary(this);
}

void TcxDataSummary::FinishCalculation()
{
    CalculateGroupValues();
    FireAfterSummary();
}

void TcxDataSummary::RunCalculation()
{
    StartCalculation();
    FinishCalculation();
}

void TcxDataSummary::CalculateFooterValues()
{
    std::vector<int> counts;
    std::vector<Variant> values;
    ResetAccumulators(*m_footer, counts, values);
    // In grid mode no rows are walked, so every footer value is Null except counts, which are 0.
    if (!m_controller->InGridMode()) AccumulateRows(*m_footer, 0, m_controller->Info().RecordCount() - 1, values, counts);
    m_footerValues = StoreItemValues(*m_footer, counts, values);
}

void TcxDataSummary::CalculateGroupValues()
{
    TcxDataGroups& groups = m_controller->Info().DataGroups();
    const int levels = groups.LevelCount();
    for (int level = 0; level < levels; ++level) {
        TcxDataSummaryItems* items = GroupItemsForLevel(level);
        if (!items) continue;
        std::vector<int> counts;
        std::vector<Variant> values;
        int open = -1;
        // Each group at this level opens fresh accumulators and stores the ones before it. Rows
        // are added only from the deepest-level groups. The loop relies on a group's descendants
        // coming after it in the list and before the next group of its level. For example, with
        // two levels and the list A, A1 (rows 0–2), A2 (rows 3–4), B, B1 (rows 5–7), level 0 gives
        // A rows 0–4 and B rows 5–7.
        for (int g = 0; g < groups.Count(); ++g) {
            TcxDataGroupInfo& info = groups.Items(g);
            if (info.Level == level) {
                if (open >= 0) groups.Items(open).SummaryValues = StoreItemValues(*items, counts, values);
                ResetAccumulators(*items, counts, values);
                open = g;
            }
            if (info.Level == levels - 1 && open >= 0) AccumulateRows(*items, info.FirstIndex, info.LastIndex, values, counts);
        }
        if (open >= 0) groups.Items(open).SummaryValues = StoreItemValues(*items, counts, values);
    }
}

TcxDataSummaryItems* TcxDataSummary::GroupItemsForLevel(int level)
{
    const TcxGroupingFieldList& grouping = m_controller->Info().GroupingFieldList();
    // An out-of-range level gives null, and that level is skipped.
    if (level < 0 || level >= grouping.Count()) return nullptr;
    TcxCustomDataField* field = grouping.Items(level).Field;
    // The first summary group linking the level's grouping field supplies the items. Otherwise the
    // default group is used.
    for (int g = 0; g < m_groups->Count(); ++g)
        if (m_groups->Group(g)->LinksField(field)) return &m_groups->Group(g)->SummaryItems();
    return m_defaultGroup.get();
}

void TcxDataSummary::LockSummary()
{
    m_controller->BeginUpdate();
    // Locks nest. NotifySummaryChanged does nothing while the count is above zero, so only the
    // outermost unlock sends a notice.
    ++m_lockCount;
}

void TcxDataSummary::UnlockSummary()
{
    --m_lockCount;
    NotifySummaryChanged(false);
    m_controller->EndUpdate();
}

void TcxDataSummary::UnlockSummarySilently()
{
    // Releases the lock without sending a change notice.
    m_controller->EndUpdate();
    --m_lockCount;
}

void TcxDataSummary::SetOptions(TcxSummaryOptions value)
{
    // For example, with soSelectedRecords already on and both flags passed, only
    // soMultipleSelectedRecords stays. If neither flag was on before, both stay.
    if ((value & soSelectedRecords) && (value & soMultipleSelectedRecords))
        value &= ~(m_options & (soSelectedRecords | soMultipleSelectedRecords));  // the newly switched-on one wins
    if (value == m_options) return;
    m_options = value;
    NotifySummaryChanged(false);
}

void TcxDataSummary::UnlinkField(TcxCustomDataField* field)
{
    bool changed = false;
    LockSummary();
    // If clearing a field throws, the lock is released without a notice.
    auto unlockOnFailure = qScopeGuard([this] { UnlockSummarySilently(); });
    auto unlink = [&](TcxCollection& items) {
        for (int i = 0; i < items.Count(); ++i) {
            auto* item = static_cast<TcxCustomDataSummaryItem*>(items.Items(i));
            if (item->Field() == field) {
                item->ChangeField(nullptr);
                changed = true;
            }
        }
    };
    unlink(*m_footer);
    unlink(*m_defaultGroup);
    for (int g = 0; g < m_groups->Count(); ++g) {
        unlink(m_groups->Group(g)->SummaryItems());
        unlink(m_groups->Group(g)->Links());
    }
    unlockOnFailure.dismiss();
    // The summary is notified only if some item or link actually lost the field.
    if (changed)
        UnlockSummary();
    else
        UnlockSummarySilently();
}

}  // namespace cx
