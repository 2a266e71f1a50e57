// Date and time columns of the lookup grid over fields with display formats of their own.
#include "LookupTestSupport.h"

#include "controls/data/cxFormats.h"
#include "controls/dbedit/cxDBLookupComboBox.h"
#include "controls/dbedit/cxLookupDBGrid.h"
#include "controls/edit/cxTextEdit_ViewInfo.h"

#include "platform/DateUtils.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "platform/db/MemDS.h"

#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

using namespace lookuptest;

namespace {

// One row: ID 1, WHEN 14 Dec 2026 09:30, AT 17:05; the grid shows WHEN and AT.
class LookupGridDateFormatTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        FreeFormatControllerInstance();
        controller = std::make_unique<TcxFormatController>();
        ds.AddField<TIntegerField>(QStringLiteral("ID"));
        when = ds.AddField<TDateTimeField>(QStringLiteral("WHEN"));
        at = ds.AddField<TTimeField>(QStringLiteral("AT"));
        ds.CreateDataSet();
        ds.AppendRecord({Variant(1), Variant::FromDateTime(EncodeDate(2026, 12, 14) + EncodeTime(9, 30, 0, 0)),
                         Variant::FromDateTime(EncodeTime(17, 5, 0, 0))});
        source.SetDataSet(&ds);
    }
    void TearDown() override
    {
        form.reset();
        controller.reset();
    }
    void Show()
    {
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 420, 200);
        grid = lookuptest::PlaceLookupDBGrid(*form, QRect(10, 10, 380, 120), QStringLiteral("WHEN;AT"), source);
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    // The text the grid draws in a cell of the first row.
    std::string Drawn(int column) const
    {
        const auto& rows = grid->ViewInfo().Rows();
        if (rows.empty() || size_t(column) >= rows[0].Cells.size()) return "<no cell>";
        const auto* info = dynamic_cast<const TcxCustomTextEditViewInfo*>(rows[0].Cells[size_t(column)].EditViewInfo.get());
        return info ? info->Text.toStdString() : "<no text>";
    }

    ScopedFormatSettings settings{TFormatSettings::FromLocale(QLocale(QString::fromLatin1(GetParam())))};
    std::unique_ptr<TcxFormatController> controller;
    LookupUnits units;
    TMemDataSet ds;
    TDataSource source;
    TDateTimeField* when = nullptr;
    TTimeField* at = nullptr;
    std::unique_ptr<TForm> form;
    TcxLookupDBGrid* grid = nullptr;
};

TEST_P(LookupGridDateFormatTest, ACellShowsTheFieldsOwnDisplayFormat)
{
    when->SetDisplayFormat(QStringLiteral("yyyy-mm-dd"));
    at->SetDisplayFormat(QStringLiteral("hh.nn"));
    Show();
    EXPECT_EQ(Drawn(0), "2026-12-14");
    EXPECT_EQ(Drawn(1), "17.05");
}

// Without a format of the field's own the cell shows the value the way the editor does: four
// digits of the year and a time column with no date in it.
TEST_P(LookupGridDateFormatTest, ACellWithoutAFieldFormatShowsTheEditorsFormat)
{
    const std::map<std::string, std::pair<std::string, std::string>> expected = {
        {"en_US", {"12/14/2026 9:30:00 AM", "17:05:00"}},
        {"de_DE", {"14.12.2026 09:30:00", "17:05:00"}},
        {"en_GB", {"14/12/2026 09:30:00", "17:05:00"}},
    };
    Show();
    EXPECT_EQ(Drawn(0), expected.at(GetParam()).first);
    EXPECT_EQ(Drawn(1), expected.at(GetParam()).second);
}

// A lookup list in grid mode answers a key's text from the dataset as the shown field writes its
// value: a date and time in the locale's own format.
TEST_P(LookupGridDateFormatTest, AGridModeListAnswersAKeysTextAsTheFieldWritesIt)
{
    TcxLookupComboBoxProperties p(nullptr);
    p.SetListSource(&source);
    p.SetKeyFieldNames(QStringLiteral("ID"));
    p.SetListFieldNames(QStringLiteral("WHEN"));
    p.SetGridMode(true);
    EXPECT_EQ(p.DisplayTextOfListKey(Variant(1)).toStdString(), when->AsString().toStdString());
}

INSTANTIATE_TEST_SUITE_P(Locales, LookupGridDateFormatTest, ::testing::Values("en_US", "de_DE", "en_GB"));

}  // namespace
