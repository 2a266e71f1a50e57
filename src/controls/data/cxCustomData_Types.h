// Shared types of the data controller: forward names, its error, record and item handles, the
// sort order, and the update notices the controller sends its owner.
#pragma once

#include "controls/core/dxCore.h"

#include "platform/Classes.h"

#include <cstdint>
#include <vector>

namespace cx {

using platform::TObject;

class TcxCustomDataController;
class TcxCustomDataControllerInfo;
class TcxCustomDataField;
class TcxCustomDataFieldList;
class TcxCustomDataProvider;
class TcxCustomDataRelation;
class TcxCustomDataRelationList;
class TcxDataSelection;
class TcxExternalDataSource;
class TcxSaveObject;

class EcxInvalidDataControllerOperation : public EdxException {
public:
    using EdxException::EdxException;
};

// Declared noreturn, so a caller may treat the line after a failed check as reached only on valid
// input, as ValidateItemIndex and ValidateRecordIndex do.
[[noreturn]] void RaiseDataControllerError(const TResStringRec& message);

// The provider's "no edit" record index (0x80000001).
inline constexpr int cxNoEditRecord = -2147483647;

using TcxRecordHandle = std::intptr_t;
using TcxItemHandle = std::intptr_t;

enum TcxDataSortOrder { soNone, soAscending, soDescending };

// ---- update notices to the owner ------------------------------------------------------------------

class TcxUpdateControlInfo : public TObject {};

class TcxDataChangedInfo : public TcxUpdateControlInfo {
public:
    // Kind holds one of the dck values declared below. ProcessChanges turns a dckItem notice with
    // ItemIndex -1 into dckRecord, and widens an item or record notice whose RecordIndex is
    // neither a stored record nor the new-item record into dckAll.
    TcxDataChangedInfo(int kind, int itemIndex, int recordIndex) : Kind(kind), ItemIndex(itemIndex), RecordIndex(recordIndex) {}
    int Kind;
    int ItemIndex;
    int RecordIndex;
};
class TcxLayoutChangedInfo : public TcxUpdateControlInfo {};
class TcxUpdateRecordInfo : public TcxUpdateControlInfo {
public:
    // ProcessChanges fills RecordIndex with the focused record at the moment it reports a
    // dccUpdateRecord change.
    explicit TcxUpdateRecordInfo(int recordIndex) : RecordIndex(recordIndex) {}
    int RecordIndex;
};
class TcxFocusedRowChangedInfo : public TcxUpdateControlInfo {
public:
    // Sent only when the focused row index differs from the one recorded at the previous focus
    // notice.
    TcxFocusedRowChangedInfo(int row, int prevRow) : FocusedRowIndex(row), PrevFocusedRowIndex(prevRow) {}
    int FocusedRowIndex;
    int PrevFocusedRowIndex;
};
class TcxFocusedRecordChangedInfo : public TcxUpdateControlInfo {
public:
    // NewItemRowFocusingChanged is true when the new-item row's focused flag differs from the one
    // recorded at the previous focus notice. The notice is also sent when neither record is valid,
    // provided that flag flipped.
    TcxFocusedRecordChangedInfo(int record, int prevRecord, int row, int prevRow, bool newItemRowChanged)
        : FocusedRecordIndex(record), PrevFocusedRecordIndex(prevRecord), FocusedRowIndex(row), PrevFocusedRowIndex(prevRow),
          NewItemRowFocusingChanged(newItemRowChanged) {}
    int FocusedRecordIndex;
    int PrevFocusedRecordIndex;
    int FocusedRowIndex;
    int PrevFocusedRowIndex;
    bool NewItemRowFocusingChanged;
};
// ProcessChanges fills RowIndexes only when both the earlier and the current selection hold at
// most one row. For example, single row 4 followed by single row 6 gives [4, 6], and row 4 staying
// selected gives [4].
class TcxSelectionChangedInfo : public TcxUpdateControlInfo {
public:
    std::vector<int> RowIndexes;  // empty: every row
};
class TcxSearchChangedInfo : public TcxUpdateControlInfo {};
class TcxBookmarkChangedInfo : public TcxUpdateControlInfo {};
class TcxGroupingChangingInfo : public TcxUpdateControlInfo {};

// Data change kinds.
enum : int { dckItem = 0, dckRecord = 1, dckInserted = 2, dckDeleted = 3, dckAll = 4 };

}  // namespace cx
