// A small filter criteria over an in-memory table: fields are linked items with a name, a caption
// and an identifier; records are rows of variants. The benchmarks use it too.
#pragma once

#include "controls/data/cxFilter.h"

#include <memory>
#include <vector>

namespace cxtest {

using cx::TcxFilterCriteria;
using cx::TcxFilterCriteriaItem;
using cx::TcxFilterCriteriaItemList;
using platform::TObject;
using platform::Variant;

// A field the conditions link to; Column is its position in TestCriteria::Fields, and so also the
// index of its value in each row and of its name in LinkNames.
struct TestField : TObject {
    TestField(QString name, QString caption, int id, int column)
        : Name(std::move(name)), Caption(std::move(caption)), Id(id), Column(column)
    {
    }
    QString Name, Caption;
    int Id;
    int Column;
};

class TestCriteria;

class TestCondition : public TcxFilterCriteriaItem {
    PLATFORM_CLASS(TestCondition, TcxFilterCriteriaItem)
public:
    using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
    Variant RecordValue(int recordIndex) const override;
    QString LinkedItemCaption() const override { return Field()->Caption; }
    QString LinkedItemName() const override { return Field()->Name; }

private:
    // Casts without a check, so the linked item must be a TestField. TestCriteria only ever hands
    // out TestField objects as links.
    const TestField* Field() const { return static_cast<const TestField*>(LinkedItem()); }
};

class TestCriteria : public TcxFilterCriteria {
    PLATFORM_CLASS(TestCriteria, TcxFilterCriteria)
public:
    // The stream version is fixed when the criteria is built: 2 unless the test passes another.
    explicit TestCriteria(int version = 2) { SetStreamVersion(version); }

    TestField* AddField(const QString& name, const QString& caption, int id, const QString& linkName = QString())
    {
        // The column is the field's index at the moment it is added, so Fields, LinkNames and
        // every row stay aligned by position.
        Fields.push_back(std::make_unique<TestField>(name, caption, id, int(Fields.size())));
        // LinkNames runs parallel to Fields. A field added without a link name gets an empty
        // entry.
        LinkNames.push_back(linkName);
        return Fields.back().get();
    }
    void AddRow(std::vector<Variant> row) { Rows.push_back(std::move(row)); }
    using TcxFilterCriteria::SetStreamVersion;

    const TcxFilterCriteriaItem::TClass* ConditionClass() const override { return TestCondition::StaticClass(); }
    // A null item gives -1 instead of an id.
    std::int32_t ItemLinkId(TObject* item) const override { return item ? static_cast<TestField*>(item)->Id : -1; }
    QString ItemLinkName(TObject* item) const override
    {
        // Finds the link name by the field's column, that is, by its position in LinkNames.
        return item ? LinkNames[std::size_t(static_cast<TestField*>(item)->Column)] : QString();
    }
    TObject* ItemLinkById(std::int32_t id) const override
    {
        // This is a linear search, and with duplicate ids the field added first wins.
        for (const auto& f : Fields)
            if (f->Id == id) return f.get();
        return nullptr;
    }
    TObject* ItemLinkByName(const QString& name) const override
    {
        for (std::size_t i = 0; i < Fields.size(); ++i)
            if (!name.isEmpty() && LinkNames[i] == name) return Fields[i].get();
        return nullptr;
    }

    std::vector<std::unique_ptr<TestField>> Fields;
    std::vector<QString> LinkNames;
    std::vector<std::vector<Variant>> Rows;
};

inline Variant TestCondition::RecordValue(int recordIndex) const
{
    const auto* criteria = static_cast<const TestCriteria*>(OwnerCriteria());
    // Both lookups use at(), so a record index past the rows, or a row shorter than the field's
    // column, throws std::out_of_range instead of reading past the end.
    return criteria->Rows.at(std::size_t(recordIndex)).at(std::size_t(Field()->Column));
}

}  // namespace cxtest
