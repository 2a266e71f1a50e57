// Master-detail roles of the data controller, detail links and expansion, and the saved record keys.
#include "controls/data/cxCustomData.h"
#include "controls/data/cxDataConsts.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>
#include <typeinfo>

namespace cx {

namespace {

// Runs the step inside a batch update of the controller, closed also on failure.
template <class Step>
void InBatch(TcxCustomDataController& controller, Step&& step)
{
    // The batch is opened before the guard exists, so a failure in BeginBatchUpdate itself leaves
    // nothing to close.
    controller.BeginBatchUpdate();
    auto endOnFailure = qScopeGuard([&] { controller.EndUpdateAfterFailure(); });
    step();
    // Dismissed before EndBatchUpdate, so a failure while ending the batch does not also run
    // EndUpdateAfterFailure.
    endOnFailure.dismiss();
    controller.EndBatchUpdate();
}

// Compares dynamic types, so a controller of a class derived from the other's does not match.
bool SameClass(const TcxCustomDataController& a, const TcxCustomDataController& b) { return typeid(a) == typeid(b); }

}  // namespace

// ---- roles ----------------------------------------------------------------------------------------------------

void TcxCustomDataController::AttachToMaster(TcxCustomDataRelation* relation, int masterRecordIndex)
{
    // Nothing to detach and nothing to attach: returning here skips the batch update and the
    // StructureChanged notice.
    if (!relation && !m_masterRelation && masterRecordIndex == -1 && m_masterRecord == -1) return;
    if (relation) {
        // The new master, or one of its masters, must not be this controller.
        TcxCustomDataController* master = relation->RelationList() ? relation->RelationList()->DataController() : nullptr;
        // Walks up the master chain of the new master; a depth beyond 1000 is also treated as a
        // cycle, which catches loops that never pass through this controller.
        for (int depth = 0; master; ++depth) {
            if (master == this || depth > 1000) RaiseDataControllerError(cxSDataDetailCycleError);
            master = master->MasterDataController();
        }
    }
    InBatch(*this, [&] {
        // Undoes the old role first: as the relation's own detail controller it is unhooked only
        // when it attaches again with -1; otherwise it just drops its custom data source.
        if (m_masterRelation) {
            if (m_masterRelation->DetailDataController() == this && masterRecordIndex == -1)
                m_masterRelation->SetDetailDataController(nullptr);
            else
                ChangeCustomDataSource(nullptr);
            // A master that still remembers this controller as the detail it is creating would
            // hand a stale pointer to ForEachDetailOfRelation.
            if (TcxCustomDataController* old = MasterDataController(); old && old->m_creatingDetail == this) old->m_creatingDetail = nullptr;
            if (m_relations) m_relations->Update(nullptr);
        }
        m_masterRelation = relation;
        // An index of -1 makes this controller the relation's own detail controller; any other
        // index makes it a detail for that master record, fed by the data source of the relation's
        // detail controller or of PatternDataController().
        if (relation && masterRecordIndex == -1) {
            // The pattern this one replaces is no detail of the relation any more.
            if (TcxCustomDataController* old = relation->DetailDataController(); old && old != this && old->MasterRelation() == relation)
                old->DropMasterRelation();
            relation->SetDetailDataController(this);
            if (relation->RelationList()) relation->RelationList()->Update(relation);
        } else if (relation) {
            TcxCustomDataController* pattern = relation->DetailDataController();
            if (!pattern) pattern = PatternDataController();
            if (pattern && pattern != this) ChangeCustomDataSource(pattern->CustomDataSource());
            // Marks this as the detail under creation, so ForEachDetailOfRelation can reach it
            // before its link object is stored; DetailLinkObject clears the mark when creation
            // ends.
            if (TcxCustomDataController* master = MasterDataController()) master->m_creatingDetail = this;
        }
        m_masterRecord = masterRecordIndex;
        StructureChanged(2);
    });
}

void TcxCustomDataController::ChangeIsPattern(bool value)
{
    // A controller attached to a master and still in use cannot become a pattern.
    if (value && m_masterRelation && m_usageCount != 0) RaiseDataControllerError(cxSDataPatternInUseError);
    // The requested value is kept apart from m_isPattern, which stays false while m_usageCount is
    // non-zero.
    m_requestedIsPattern = value;
    const bool wasPatternMode = DetailMode() == 1;
    m_isPattern = m_usageCount == 0 ? value : false;
    // Restructures only when the result of DetailMode() moves into or out of 1, and not while the
    // owner is being destroyed.
    if ((DetailMode() == 1) != wasPatternMode && !IsOwnerDestroying()) RestructureData();
}

// ---- detail links --------------------------------------------------------------------------------------------------

TObject* TcxCustomDataController::DetailLinkObject(int recordIndex, int relationIndex)
{
    TcxDetailObject* detail = Relations().DetailObjectOf(recordIndex);
    if (!detail) return nullptr;
    // An existing link is returned as is; the rest of the method only runs to create a missing
    // one.
    if (TObject* link = detail->LinkObjectAt(relationIndex)) return link;
    // Re-entrant calls made while a link is being created or recreated, or while details are
    // cleared, get null instead of starting another creation.
    if (m_creatingLinkObject || m_recreatingLinkObject || m_clearingDetails) return nullptr;
    if (relationIndex < 0 || relationIndex >= m_relations->RelationCount()) return nullptr;
    auto attempt = [&]() -> TObject* {
        std::unique_ptr<TObject> link;
        {
            // The flags are set on both this controller and its pattern and roll back when the
            // scope ends, also when creation throws.
            QScopedValueRollback<bool> creating(m_creatingLinkObject, true);
            TcxCustomDataController* pattern = PatternDataController();
            QScopedValueRollback<bool> patternCreating(pattern->m_creatingLinkObject, true);
            // Clears the detail-under-creation mark set by AttachToMaster, on success and on
            // failure alike.
            const auto created = qScopeGuard([&] { m_creatingDetail = nullptr; });
            link = CreateDetailLinkObject(m_relations->RelationAt(relationIndex), recordIndex);
        }
        // The owner's handler may have replaced the record; such a link belongs to nobody.
        if (!link || recordIndex >= StoredRecordCount() || m_relations->ReadDetailObject(recordIndex) != detail) return nullptr;
        TObject* stored = link.get();
        // The detail object takes ownership of the link; only a raw pointer is handed back.
        detail->StoreLinkObject(relationIndex, std::move(link));
        return stored;
    };
    // A second attempt runs at most once; with m_recreatingLinkObject set, nested calls return
    // null at the re-entrancy check.
    if (TObject* link = attempt()) return link;
    // Once more, for the record now at this index.
    QScopedValueRollback<bool> recreating(m_recreatingLinkObject, true);
    // The first attempt's handlers may have shrunk the record list or swapped the detail object,
    // so index and object are read afresh.
    if (recordIndex >= StoredRecordCount()) return nullptr;
    detail = m_relations->DetailObjectOf(recordIndex);
    if (!detail) return nullptr;
    if (TObject* link = detail->LinkObjectAt(relationIndex)) return link;
    return attempt();
}

TcxCustomDataController* TcxCustomDataController::DetailController(int recordIndex, int relationIndex)
{
    TObject* link = DetailLinkObject(recordIndex, relationIndex);
    return link ? DetailControllerOf(link) : nullptr;
}

bool TcxCustomDataController::HasDetailController(int recordIndex, int relationIndex) const
{
    // Answers from the stored links only: unlike DetailController it never creates a link object.
    return m_relations && recordIndex >= 0 && recordIndex < StoredRecordCount() && m_relations->HasDetailLink(recordIndex, relationIndex);
}

int TcxCustomDataController::ActiveRelationIndex(int recordIndex)
{
    TcxDetailObject* detail = m_relations ? m_relations->DetailObjectOf(recordIndex) : nullptr;
    // Returns -1 when the controller has no relations or the record has no detail object.
    return detail ? detail->ActiveRelationIndex : -1;
}

void TcxCustomDataController::ChangeActiveRelation(int recordIndex, int relationIndex)
{
    // Returning before EnsureBrowseMode keeps an unchanged relation from posting or cancelling an
    // edit.
    if (ActiveRelationIndex(recordIndex) == relationIndex) return;
    EnsureBrowseMode();
    TcxDetailObject* detail = m_relations ? m_relations->DetailObjectOf(recordIndex) : nullptr;
    if (!detail) return;
    detail->ActiveRelationIndex = relationIndex;
    MarkChanged(dccDetailLayout);
}

bool TcxCustomDataController::IsDetailExpanded(int recordIndex) const
{
    if (!m_relations || recordIndex < 0 || recordIndex >= StoredRecordCount()) return false;
    const TcxDetailObject* detail = m_relations->ReadDetailObject(recordIndex);
    return detail && detail->Expanded;
}

bool TcxCustomDataController::ChangeDetailExpanded(int recordIndex, bool expand)
{
    // Already in the requested state: true is returned before browse mode is forced.
    if (recordIndex >= 0 && recordIndex < StoredRecordCount() && IsDetailExpanded(recordIndex) == expand) return true;
    QScopedValueRollback<bool> expanding(m_detailExpanding, true);
    // Leaving edit mode can change the records, so the index is checked only after it.
    EnsureBrowseMode();
    if (recordIndex < 0 || recordIndex >= StoredRecordCount()) return false;
    TcxDetailObject* detail = m_relations ? m_relations->DetailObjectOf(recordIndex) : nullptr;
    // CanChangeDetailExpansion may veto the change, giving false.
    if (!detail || !CanChangeDetailExpansion(recordIndex, expand)) return false;
    // The event handler may have removed the record or its details.
    if (recordIndex >= StoredRecordCount() || m_relations->ReadDetailObject(recordIndex) != detail) return false;
    detail->Expanded = expand;
    MarkChanged(dccDetailLayout);
    // The notice is sent after the flag and the layout change are set, so handlers see the new
    // state.
    if (expand)
        NotifyDetailExpanded(recordIndex);
    else
        NotifyDetailCollapsed(recordIndex);
    return true;
}

void TcxCustomDataController::CollapseAllDetails()
{
    EnsureBrowseMode();
    QScopedValueRollback<bool> expanding(m_detailExpanding, true);
    InBatch(*this, [this] {
        // The count is read on every pass, as a collapse may change it; all collapses fall into
        // one batch update.
        for (int r = 0; r < StoredRecordCount(); ++r) ChangeDetailExpanded(r, false);
    });
}

void TcxCustomDataController::ClearDetails(int recordIndex, int relationIndex)
{
    // While the flag is set DetailLinkObject creates no new links, so clearing cannot refill what
    // it removes.
    const QScopedValueRollback clearing(m_clearingDetails, true);
    if (m_relations && m_relations->ClearDetailLinks(recordIndex, relationIndex)) MarkChanged(dccDetailLayout);
}

void TcxCustomDataController::ClearAllDetails()
{
    InBatch(*this, [this] {
        for (int r = 0; r < StoredRecordCount(); ++r) ClearDetails(r, -1);
    });
}

void TcxCustomDataController::ResetRelationDetails(TObject* relationItem)
{
    if (!m_relations) return;
    // The relation belongs to this controller: every detail of every record goes. Otherwise the
    // reset is passed down through the existing detail controllers until it reaches the level that
    // owns the relation.
    if (m_relations->RelationByItem(relationItem)) {
        ClearAllDetails();
        return;
    }
    ForEachLinkedDetail(0, -1, [relationItem](TcxCustomDataController* d) { d->ResetRelationDetails(relationItem); });
}

void TcxCustomDataController::ForEachLinkedDetail(int fromRecord, int relationIndex,
                                                  const std::function<void(TcxCustomDataController*)>& proc)
{
    if (!m_relations) return;
    // Only reads existing detail objects and links; a relationIndex of -1 visits every relation of
    // each record.
    for (int r = std::max(fromRecord, 0); r < StoredRecordCount(); ++r) {
        const TcxDetailObject* detail = m_relations->ReadDetailObject(r);
        if (!detail) continue;
        for (int i = 0; i < int(detail->InfoObjects.size()); ++i)
            if (relationIndex == -1 || i == relationIndex)
                if (TObject* link = detail->LinkObjectAt(i))
                    if (TcxCustomDataController* d = DetailControllerOf(link)) proc(d);
    }
}

void TcxCustomDataController::ForEachDetailOfRelation(TcxCustomDataRelation* relation,
                                                      const std::function<void(TcxCustomDataController*)>& proc)
{
    // The relation indexes from the root master down to the relation.
    std::vector<int> levels;
    TcxCustomDataController* root = nullptr;
    // Climbs from the relation to the root master, one relation index per level. Example: relation
    // 2 of controller B, whose master relation is relation 0 of A, gives levels 2 then 0 and root
    // A; reversed below to 0, 2.
    for (TcxCustomDataRelation* r = relation; r && r->RelationList(); r = root->MasterRelation()) {
        levels.push_back(r->Index());
        root = r->RelationList()->DataController();
        // More than 1000 levels is taken as a master cycle.
        if (levels.size() > 1000) RaiseDataControllerError(cxSDataDetailCycleError);
    }
    // A relation not in any relation list has no controller to start from.
    if (!root) return;
    std::reverse(levels.begin(), levels.end());
    // At each level, every record's link for that level's relation index is followed; the last
    // level hands each detail controller found to proc.
    std::function<void(TcxCustomDataController*, std::size_t)> walk = [&](TcxCustomDataController* c, std::size_t level) {
        const int relationIndex = levels[level];
        bool creatingTaken = false;
        for (int r = 0; r < c->StoredRecordCount(); ++r) {
            TcxCustomDataController* detail = nullptr;
            const TcxDetailObject* object = c->m_relations ? c->m_relations->ReadDetailObject(r) : nullptr;
            if (TObject* link = object ? object->LinkObjectAt(relationIndex) : nullptr) {
                detail = c->DetailControllerOf(link);
            } else if (!creatingTaken) {
                // The detail being created has no link yet: it is visited once.
                detail = c->m_creatingDetail;
                creatingTaken = detail != nullptr;
            }
            if (!detail) continue;
            if (level + 1 == levels.size())
                proc(detail);
            else
                walk(detail, level + 1);
        }
    };
    walk(root, 0);
}

bool TcxCustomDataController::EnsureDetailsBrowseMode()
{
    // Reaches only details whose link objects already exist; the result is always true.
    ForEachLinkedDetail(0, -1, [](TcxCustomDataController* d) { d->EnsureBrowseMode(); });
    return true;
}

// ---- master records of clones ---------------------------------------------------------------------------------

void TcxCustomDataController::ShiftDetailMasterRecords(int from, int delta)
{
    // Every linked detail from record from on has its master record moved by delta.
    ForEachLinkedDetail(from, -1, [delta](TcxCustomDataController* d) { d->m_masterRecord += delta; });
}

// Only details found at records after the inserted one shift; e.g. inserting at 3 moves the master
// record of details found at records 4 and later up by one.
void TcxCustomDataController::AfterRecordInserted(int recordIndex) { ShiftDetailMasterRecords(recordIndex + 1, 1); }

void TcxCustomDataController::AfterRecordDeleted(int recordIndex)
{
    // Finishes an edit on the deleted record or any record after it before the details shift down
    // by one.
    CheckEditingRecordIndex(recordIndex);
    ShiftDetailMasterRecords(recordIndex, -1);
}

// ---- changes and focus between master and details -----------------------------------------------------------------

void TcxCustomDataController::NotifyMasterOfDetailChange()
{
    // Nothing is reported while neither a custom data source is used nor the provider is active.
    if (!(UsesCustomDataSource() || m_provider->IsActive())) return;
    TcxCustomDataController* master = MasterDataController();
    // The master is not checked while this detail's provider is still editing.
    if (master && !m_provider->IsEditing()) master->CheckDetailsChanged();
}

void TcxCustomDataController::CheckDetailsChanged()
{
    if (!m_relations) return;
    bool changed = false;
    // Only reads the flags: called from a detail's own change notice, it must not free that detail.
    for (int r = 0; r < StoredRecordCount(); ++r) {
        TcxDetailObject* detail = m_relations->ReadDetailObject(r);
        if (!detail) continue;
        for (const auto& info : detail->InfoObjects)
            if (info && info->Changed) {
                // Each flag is reset as it is read, so one change causes one layout notice.
                info->Changed = false;
                changed = true;
            }
    }
    // A single LayoutChanged covers any number of changed details.
    if (changed) m_info->LayoutChanged();
}

void TcxCustomDataController::FocusDetailsWithMaster()
{
    const int record = FocusedRecordIndex();
    if (record < 0 || !m_provider->IsCursorSynchronized() || !DetailsFollowMasterFocus()) return;
    const int relation = ActiveRelationIndex(record);
    // Checked first, so a missing link object is not created just to align focus.
    if (relation < 0 || !HasDetailController(record, relation)) return;
    TcxCustomDataController* detail = DetailController(record, relation);
    // A detail editing its new-item row keeps its own focus.
    if (!detail || detail->IsNewItemRowEditing()) return;
    // m_focusingDetails stays set while the detail aligns, and rolls back afterwards.
    QScopedValueRollback<bool> focusing(m_focusingDetails, true);
    detail->AlignDetailWithMaster();
    // A detail with no focused row gets its first row focused.
    if (detail->FocusedRowIndex() < 0) detail->ChangeFocusedRow(0);
}

// ---- saved record keys -----------------------------------------------------------------------------------------

void TcxCustomDataController::BeginKeyState()
{
    // Brackets nest: only the outermost call saves keys and opens the batch update that the
    // matching EndKeyState closes.
    if (m_keyStateCount == 0) {
        BeginBatchUpdate();
        // On failure the half-built state is dropped and the batch closed; the count is not
        // raised, so no EndKeyState is owed.
        auto undo = qScopeGuard([this] {
            m_keyState.reset();
            EndUpdateAfterFailure();
        });
        auto state = std::make_unique<TcxSaveObject>();
        SaveKeysTo(*state);
        m_keyState = std::move(state);
        // Group states go by grouping values: they are saved with or without record keys.
        if (!m_info->StatesKept() && !IsOwnerDestroying()) m_info->SaveAllStates();
        undo.dismiss();
    }
    // Counts every call, nested or not, so that EndKeyState restores only on the last matching
    // call.
    ++m_keyStateCount;
}

void TcxCustomDataController::EndKeyState()
{
    // An EndKeyState without a matching BeginKeyState is ignored.
    if (m_keyStateCount == 0) return;
    if (--m_keyStateCount > 0) return;
    // The state is taken out first, so m_keyState is empty even when restoring fails.
    std::unique_ptr<TcxSaveObject> state = std::move(m_keyState);
    // Closes the bracket BeginKeyState opened; states saved for a pass that did not run must not
    // outlive it.
    auto close = [this](bool failed) {
        if (failed)
            EndUpdateAfterFailure();
        else
            EndBatchUpdate();
        if (!m_info->IsLocked()) m_info->DropKeptStates();
    };
    // On failure the batch ends through EndUpdateAfterFailure, and kept states are dropped just
    // the same.
    auto closeOnFailure = qScopeGuard([&] { close(true); });
    if (state) RestoreKeysFrom(*state);
    closeOnFailure.dismiss();
    close(false);
}

void TcxCustomDataController::SaveKeysTo(TcxSaveObject& state)
{
    // Saves nothing during link creation, owner destruction or without record key support; the
    // state then stays empty.
    if (m_creatingLinkObject || IsOwnerDestroying() || !SupportsRecordKeys()) return;
    state.DetailKeys.Save(this);
    state.SelectedKeys.Save(this);
}

void TcxCustomDataController::RestoreKeysFrom(TcxSaveObject& state)
{
    if (m_creatingLinkObject) return;
    // Without record keys, the selection is only validated and the bookmark cleared if its record
    // is gone.
    if (SupportsRecordKeys()) {
        state.DetailKeys.Restore(this);
        state.SelectedKeys.Restore(this);
    } else {
        m_info->ValidateSelection();
        CheckBookmark(-1);
    }
}

namespace {

// Kinds that the variant order ranks among themselves without conversions between them.
enum KeyKind { kkNone, kkNumber, kkText, kkOther };

KeyKind KindOf(const Variant& v)
{
    // Null and empty elements have no kind, so they fit any kind at their position.
    if (v.IsNull() || v.IsEmpty()) return kkNone;
    const TVarType t = v.VarType();
    if (platform::VarTypeIsStr(t)) return kkText;
    // Booleans count as other, which takes a key set out of the ordered search.
    if (t == platform::varBoolean) return kkOther;
    // Ordinals, floats and dates all rank as numbers.
    if (platform::VarTypeIsOrdinal(t) || platform::VarTypeIsFloat(t) || t == platform::varDate) return kkNumber;
    return kkOther;
}

const std::vector<Variant>& ElementsOf(const Variant& key, std::vector<Variant>& single)
{
    // A scalar key is copied into the caller's vector, so the reference returned lives only as
    // long as single.
    if (key.IsArray()) return key.Elements();
    single.assign(1, key);
    return single;
}

// Adds the key's kind at each element position (a scalar key has one position); false when a
// position mixes kinds or holds a kind that does not order by itself.
bool CollectKinds(const Variant& key, std::vector<int>& kinds)
{
    std::vector<Variant> single;
    const std::vector<Variant>& elements = ElementsOf(key, single);
    // Positions grow to the longest key seen; new positions start without a kind.
    if (kinds.size() < elements.size()) kinds.resize(elements.size(), kkNone);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // A nested array counts as other and ends the collection with false.
        const KeyKind k = elements[i].IsArray() ? kkOther : KindOf(elements[i]);
        if (k == kkOther) return false;
        if (k == kkNone) continue;
        // Example: keys (1, "a") and (2, null) give kinds number and text; a later key ("x", "b")
        // mixes text into the number position and gives false.
        if (kinds[i] != kkNone && kinds[i] != k) return false;
        kinds[i] = k;
    }
    return true;
}

// Whether the key ranks among keys of the collected kinds without a conversion between kinds.
bool FitsKinds(const Variant& key, const std::vector<int>& kinds)
{
    std::vector<Variant> single;
    const std::vector<Variant>& elements = ElementsOf(key, single);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const KeyKind k = elements[i].IsArray() ? kkOther : KindOf(elements[i]);
        if (k == kkOther) return false;
        // A position with no kind on either side, or beyond the collected positions, fits.
        if (k != kkNone && i < kinds.size() && kinds[i] != kkNone && kinds[i] != k) return false;
    }
    return true;
}

}  // namespace

void TcxSavedKeys::Save(TcxCustomDataController* controller)
{
    // The old keys go first; CollectKeyFields fills the key field list that ReadRecordKeyValue
    // uses in SaveKeys.
    ClearKeys();
    m_controller = controller;
    m_keyFields.clear();
    controller->CollectKeyFields(m_keyFields);
    SaveKeys();
    Order();
}

void TcxSavedKeys::Order()
{
    // The variant order is a total order only among keys of one kind per position; other sets
    // are searched in saved order.
    m_kinds.clear();
    // Starts as ordered; any key with an element of kind other, mixed kinds at a position, or a
    // mix of array and scalar keys turns the set back to saved order.
    m_ordered = true;
    bool arrays = false, scalars = false;
    for (const auto& info : m_keys) {
        (info->Key.IsArray() ? arrays : scalars) = true;
        if (!CollectKinds(info->Key, m_kinds)) m_ordered = false;
    }
    m_arrays = arrays;
    if (arrays && scalars) m_ordered = false;
    // A stable sort keeps equal keys in saved order, so FindKey meets duplicates in the order they
    // were saved.
    if (m_ordered)
        std::stable_sort(m_keys.begin(), m_keys.end(),
                         [](const auto& a, const auto& b) { return CompareVariants(a->Key, b->Key) < 0; });
}

void TcxSavedKeys::Restore(TcxCustomDataController* controller)
{
    m_controller = controller;
    m_keyFields.clear();
    // The key fields are collected afresh, as the records may now be read with another field
    // layout.
    controller->CollectKeyFields(m_keyFields);
    if (m_keys.empty()) return;
    RestoreKeys();
    // The saved keys are restored once and then dropped.
    ClearKeys();
}

TcxKeyInfo* TcxSavedKeys::FindKey(int recordIndex, bool skipTaken)
{
    if (m_keys.empty()) return nullptr;
    // The record's current key, read by the same key fields used when the keys were saved.
    const Variant key = m_controller->ReadRecordKeyValue(recordIndex, m_keyFields);
    // A key of another kind than the saved ones is compared one by one.
    if (m_ordered && key.IsArray() == m_arrays && FitsKinds(key, m_kinds)) {
        auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key,
                                   [](const auto& info, const Variant& k) { return CompareVariants(info->Key, k) < 0; });
        // Scans the run of equal keys from lower_bound; with skipTaken the first one not yet taken
        // is returned, so duplicate keys go to different saved entries.
        for (; it != m_keys.end() && VariantsEqual((*it)->Key, key); ++it)
            if (!(skipTaken && (*it)->Taken)) return it->get();
        return nullptr;
    }
    for (const auto& info : m_keys)
        if (!(skipTaken && info->Taken) && VariantsEqual(info->Key, key)) return info.get();
    return nullptr;
}

void TcxDetailKeys::SaveKeys()
{
    TcxCustomDataController& c = *m_controller;
    for (int r = 0; r < c.StoredRecordCount(); ++r) {
        // Only expanded records are saved; collapsed ones need no entry.
        if (!c.IsDetailExpanded(r)) continue;
        auto info = std::make_unique<TcxDetailKeyInfo>();
        info->Key = c.ReadRecordKeyValue(r, m_keyFields);
        info->ActiveRelationIndex = c.ActiveRelationIndex(r);
        // Sub-details are saved only where the active relation's link already exists, so saving
        // creates no detail controllers.
        if (info->ActiveRelationIndex >= 0 && c.HasDetailController(r, info->ActiveRelationIndex)) {
            TcxCustomDataController* detail = c.DetailController(r, info->ActiveRelationIndex);
            // Nested keys are saved only for details of exactly this controller's class.
            if (detail && SameClass(*detail, c)) {
                info->SubDetails = std::make_unique<TcxSaveObject>();
                detail->SaveKeysTo(*info->SubDetails);
            }
        }
        AddKey(std::move(info));
    }
}

void TcxDetailKeys::RestoreKeys()
{
    TcxCustomDataController& c = *m_controller;
    for (int r = 0; r < c.StoredRecordCount(); ++r) {
        // FindKey without skipTaken: several records with one key all take that key's saved state.
        auto* info = static_cast<TcxDetailKeyInfo*>(FindKey(r));
        if (!info) continue;
        // Expanding and choosing the relation can each be refused, so the recursion below runs
        // only if both took hold.
        c.ChangeDetailExpanded(r, true);
        c.ChangeActiveRelation(r, info->ActiveRelationIndex);
        if (!info->SubDetails || !c.IsDetailExpanded(r) || c.ActiveRelationIndex(r) != info->ActiveRelationIndex) continue;
        // This call may create the detail link object for the restored relation.
        TcxCustomDataController* detail = c.DetailController(r, info->ActiveRelationIndex);
        if (detail && SameClass(*detail, c)) detail->RestoreKeysFrom(*info->SubDetails);
    }
}

void TcxSelectedKeys::SaveKeys()
{
    TcxCustomDataController& c = *m_controller;
    TcxCustomDataControllerInfo& engine = c.Info();
    TcxDataSelection& selection = engine.Selection();
    for (int i = 0; i < selection.EntryCount(); ++i) {
        const TcxDataSelectionEntry& e = selection.Entry(i);
        // Entries with a negative level or a record outside the stored records are not saved.
        if (e.Level < 0 || e.RecordIndex < 0 || e.RecordIndex >= c.StoredRecordCount()) continue;
        auto info = std::make_unique<TcxSelectedKeyInfo>();
        info->Key = c.ReadRecordKeyValue(e.RecordIndex, m_keyFields);
        // The entry's position is kept, so the record goes back into the same selection slot.
        info->SelectedIndex = i;
        info->Level = e.Level;
        AddKey(std::move(info));
    }
    engine.SaveAllStates();
}

void TcxSelectedKeys::RestoreKeys()
{
    TcxCustomDataController& c = *m_controller;
    TcxCustomDataControllerInfo& engine = c.Info();
    TcxDataSelection& selection = engine.Selection();
    // With no selection entries left there is nothing to restore into.
    if (selection.EntryCount() == 0) return;
    // A reload may have validated entries away: every saved position gets its entry back, and
    // an entry nobody claims is dropped below.
    int needed = selection.EntryCount();
    // Pads the selection up to the highest saved slot. Example: 2 entries now and a saved
    // SelectedIndex of 4 give needed 5, so three entries are appended.
    for (int k = 0; k < Count(); ++k) needed = std::max(needed, static_cast<TcxSelectedKeyInfo&>(KeyInfo(k)).SelectedIndex + 1);
    std::vector<char> claimed(std::size_t(needed), 0);
    while (selection.EntryCount() < needed) selection.InsertEntry(selection.EntryCount(), -1, 0, -1);
    for (int r = 0; r < c.StoredRecordCount(); ++r) {
        // With skipTaken, each saved entry goes to one record only, even when records share a key.
        auto* info = static_cast<TcxSelectedKeyInfo*>(FindKey(r, true));
        if (!info) continue;
        info->Taken = true;
        TcxDataSelectionEntry& e = selection.Entry(info->SelectedIndex);
        e.RecordIndex = r;
        e.Level = info->Level;
        claimed[std::size_t(info->SelectedIndex)] = 1;
    }
    // Deleting from the end keeps the indexes of the entries still to be checked unchanged.
    for (int i = selection.EntryCount() - 1; i >= 0; --i)
        if (selection.Entry(i).Level >= 0 && !claimed[std::size_t(i)]) selection.DeleteEntry(i);
    engine.ExpansionChanged();
}

}  // namespace cx
