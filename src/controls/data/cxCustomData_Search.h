// Incremental search of a controller, locates through an internal search record, and the value
// readers that fill records.
#pragma once

#include "controls/data/cxCustomData_Types.h"
#include "controls/data/cxDataStorage.h"
#include "controls/data/cxVariants.h"

#include "platform/Classes.h"

#include <QString>

#include <memory>
#include <vector>

namespace cx {

// The incremental search of a controller; its state (field, text, searching) lives in the controller.
class TcxDataControllerSearch : public TObject {
public:
    using TClass = platform::TClassWithCreate<TObject::TClass, std::unique_ptr<TcxDataControllerSearch>(TcxCustomDataController*)>;
    PLATFORM_CLASS(TcxDataControllerSearch, TObject)

public:
    explicit TcxDataControllerSearch(TcxCustomDataController* controller) : m_controller(controller) {}  // CreateForController

    // Focuses the record at the list position without ending the search.
    virtual void FocusFoundRow(int position);
    // The first list position from `from` towards `to` (-1: the end in that direction) whose
    // search text begins with the text; -1 when none.
    virtual int FindInRows(int from, int to, bool forward, const QString& text);
    virtual bool Locate(int itemIndex, const QString& text);
    virtual bool LocateNext(bool forward);
    virtual void Lock() { ++m_lock; }
    virtual void Unlock() { --m_lock; }

    void CancelSearch();
    int SearchItemIndex() const;
    bool IsSearching() const;
    QString SearchText() const;
    void ChangeSearchItem(int itemIndex);
    bool Locked() const { return m_lock > 0; }

private:
    TcxCustomDataController* m_controller;
    int m_lock = 0;
};

// Finds records by writing the searched values into an internal search record and comparing with
// the controller's record compare, so every comparison rule of the controller applies.
class TcxDataControllerLocateObject : public TObject {
public:
    explicit TcxDataControllerLocateObject(TcxCustomDataController* controller) : m_controller(controller) {}
    ~TcxDataControllerLocateObject() override;
    TcxDataControllerLocateObject(const TcxDataControllerLocateObject&) = delete;
    TcxDataControllerLocateObject& operator=(const TcxDataControllerLocateObject&) = delete;

    virtual void DiscardSearchRecord();
    virtual int LocateRecordIndex() = 0;

    // Fills the search record (made on first use) from the reader.
    void ReadLocateValues(TcxValueDefReader& reader);
    int SearchRecord() const { return m_searchRecord; }

protected:
    TcxCustomDataController* m_controller;
    int m_searchRecord = 0;
};

// The first stored record, in record order, whose key fields all equal the searched values.
class TcxDataControllerKeyLocateObject : public TcxDataControllerLocateObject {
public:
    using TcxDataControllerLocateObject::TcxDataControllerLocateObject;
    int LocateRecordIndex() override;
    std::vector<TcxCustomDataField*> KeyFields;
};

// A record of the group whose grouping values of levels 0 to Level equal the searched ones.
class TcxDataControllerGroupLocateObject : public TcxDataControllerLocateObject {
public:
    explicit TcxDataControllerGroupLocateObject(TcxCustomDataController* controller);
    int LocateRecordIndex() override;
    int Level = 0;
    bool GroupDataSorted() const { return m_sorted; }

private:
    bool m_sorted = true;
};

// Values given per value definition.
class TcxValueDefUnboundReader : public TcxValueDefReader {
public:
    Variant ReadValue(TcxValueDef* def) override;
    bool IsInternalValueDef(TcxValueDef* def) override;
    void SetValue(TcxValueDef* def, const Variant& value);
    // Frees the values from the end while more than count remain; the definitions stay.
    void Truncate(int count);
    void ClearValues() { Truncate(0); }

private:
    std::vector<TcxValueDef*> m_defs;
    std::vector<std::unique_ptr<Variant>> m_values;
};

// Reads one record of a controller; CopyRecord and locates use it.
class TcxValueDefRecordReader : public TcxValueDefReader {
public:
    TcxValueDefRecordReader(TcxCustomDataController* controller, int recordIndex) : m_controller(controller), m_record(recordIndex) {}
    QString ReadDisplayText(TcxValueDef* def) override;
    Variant ReadValue(TcxValueDef* def) override;
    bool IsInternalValueDef(TcxValueDef* def) override;

private:
    TcxCustomDataController* m_controller;
    int m_record;
};

}  // namespace cx
