// The lookup grid over a 100,000-row SQLite table beside a QTableView over a QSqlQueryModel of the
// same rows: scrolling row by row with a repaint after each step, and an incremental search of
// three typed characters (a prefix search from the current row after each, the found row focused,
// shown and painted).
// The last line gives Qt's time over ours (above 1: the lookup grid is faster).
#include "BenchLookupUnits.h"
#include "BenchItemsTable.h"
#include "BenchSize.h"
#include "QtBenchmarkMain.h"

#include "controls/dbedit/cxEditRegisteredRepositoryItems.h"
#include "controls/dbedit/cxEditRepositoryItems.h"
#include "controls/dbedit/cxLookupDBGrid.h"
#include "platform/Forms.h"
#include "platform/db/SqlDB.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWindow>
#include <QHeaderView>
#include <QScrollBar>
#include <QSqlQueryModel>
#include <QTableView>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace cx;
using namespace platform;

namespace {

// Row count for the shared table and for the row-count checks after each scroll run: 5,000 in the
// suite's short pass, 100,000 otherwise.
const int kRows = qelsim::bench::SmallRun() ? 5000 : 100000;
// Each iteration moves down this many rows and then returns to the top, so items processed are
// iterations times 200.
constexpr int kScrollSteps = 200;
// The grid and the table view get the same area, so both paint the same number of rows.
constexpr int kWidth = 320, kHeight = 400;

// A fixed value in 0..999 for each row, so every run builds the same table; row 2 gives 15838 %
// 1000 = 838.
int Quantity(int i) { return int((i * 7919LL) % 1000); }

struct Table : BenchItemsTable {
    Table() : BenchItemsTable(kRows, Quantity) {}
};

// Built on first use and shared by all benchmarks in the process, so both hosts read the same
// database file.
Table& Data()
{
    static Table table;
    return table;
}

// The typed prefixes: "Item 7", then one character more three times, for targets spread over the rows.
std::vector<std::vector<QString>> Searches()
{
    std::vector<std::vector<QString>> searches;
    for (int target : {73512, 4821, 99017, 25034, 61178}) {
        const QString name = QStringLiteral("Item %1").arg(target % kRows + 1);
        // Five targets times three prefixes make the 15 searches counted per iteration; in the
        // full run target 73512 becomes row 73513, typed as "Item 7", "Item 73", "Item 735".
        searches.push_back({name.left(6), name.left(7), name.left(8)});
    }
    return searches;
}

// Members are declared in setup order: the units first, then the table the data source reads, then
// the form the grid is placed on.
struct LookupGridHost {
    BenchLookupUnits units;
    TTable table;
    TDataSource source;
    TForm form;
    std::unique_ptr<TcxLookupDBGrid> grid;

    LookupGridHost()
    {
        table.SetDatabase(&Data().db);
        table.SetTableName(QStringLiteral("ITEMS"));
        source.SetDataSet(&table);
        table.Open();
        form.SetBounds(0, 0, kWidth + 20, kHeight + 20);
        grid = Create<TcxLookupDBGrid>(&form);
        grid->SetBounds(0, 0, kWidth, kHeight);
        grid->CreateColumnsForFieldNames(QStringLiteral("NAME;QTY;PRICE"));
        grid->SetKeyFieldNames(QStringLiteral("ID"));
        grid->SetDataSource(&source);
        form.Show();
        // Setup waits for the form to be exposed, so the first paint happens here rather than
        // inside a timed loop.
        WaitExposed(form);
        grid->FocusRow(0);
    }
    // The grid is released in the destructor body, before the form, source and table it was bound
    // to are destroyed.
    ~LookupGridHost() { grid.reset(); }
};

struct TableViewHost {
    QSqlQueryModel model;
    QTableView view;

    TableViewHost()
    {
        model.setQuery(QStringLiteral("SELECT NAME, QTY, PRICE FROM ITEMS ORDER BY ID"), Data().db.Connection());
        while (model.canFetchMore()) model.fetchMore();
        view.setModel(&model);
        // Fixed 18-pixel rows set how many rows fit into the 400-pixel height.
        view.verticalHeader()->setDefaultSectionSize(18);
        view.resize(kWidth, kHeight);
        view.show();
        WaitExposed(view);
        // Row 0 is made current, as FocusRow(0) does on the grid, so both searches start from the
        // first row.
        view.setCurrentIndex(model.index(0, 0));
    }
};

void LookupGridScroll(benchmark::State& state)
{
    LookupGridHost host;
    TcxLookupDBGrid& grid = *host.grid;
    for (auto _ : state) {
        for (int step = 0; step < kScrollSteps; ++step) {
            grid.SetFirstVisibleRow(grid.FirstVisibleRow() + 1);
            grid.repaint();
        }
        // Back to the top inside the timed loop, so each iteration scrolls the same 200 rows.
        grid.SetFirstVisibleRow(0);
    }
    // Checked after timing: a grid that loaded fewer rows is marked as an error instead of being
    // reported as fast.
    if (grid.GridRowCount() != kRows) state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * kScrollSteps);
}
BENCHMARK(LookupGridScroll)->Name("LookupGrid/Scroll")->Unit(benchmark::kMillisecond);

void TableViewScroll(benchmark::State& state)
{
    TableViewHost host;
    QScrollBar* bar = host.view.verticalScrollBar();
    for (auto _ : state) {
        for (int step = 0; step < kScrollSteps; ++step) {
            bar->setValue(bar->value() + 1);
            host.view.viewport()->repaint();
        }
        bar->setValue(0);
    }
    if (host.model.rowCount() != kRows) state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * kScrollSteps);
}
BENCHMARK(TableViewScroll)->Name("QTableView/Scroll")->Unit(benchmark::kMillisecond);

void LookupGridSearch(benchmark::State& state)
{
    LookupGridHost host;
    TcxLookupDBGrid& grid = *host.grid;
    const auto searches = Searches();
    for (auto _ : state) {
        for (const std::vector<QString>& typed : searches) {
            for (const QString& text : typed) {
                // Each longer prefix searches again; a miss marks the run as failed, but the loop
                // goes on.
                if (!grid.DataController().Search().Locate(0, text)) state.SkipWithError("not found");
                grid.repaint();
            }
            // Ends the search between targets, so the next target's first prefix starts a new
            // search.
            grid.DataController().Search().CancelSearch();
        }
    }
    state.SetItemsProcessed(state.iterations() * 15);
}
BENCHMARK(LookupGridSearch)->Name("LookupGrid/Search")->Unit(benchmark::kMillisecond);

void TableViewSearch(benchmark::State& state)
{
    TableViewHost host;
    const auto searches = Searches();
    for (auto _ : state) {
        for (const std::vector<QString>& typed : searches) {
            for (const QString& text : typed) {
                // As the grid's search: from the current row on, round to the start.
                const QModelIndex from = host.model.index(std::max(host.view.currentIndex().row(), 0), 0);
                // At most one hit; Qt::MatchWrap continues from the last row back to the first, as
                // the grid's search does.
                const QModelIndexList found =
                    host.model.match(from, Qt::DisplayRole, text, 1, Qt::MatchStartsWith | Qt::MatchWrap);
                if (found.isEmpty()) state.SkipWithError("not found");
                else {
                    host.view.setCurrentIndex(found.front());
                    host.view.scrollTo(found.front());
                }
                host.view.viewport()->repaint();
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 15);
}
BENCHMARK(TableViewSearch)->Name("QTableView/Search")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWith<QApplication>(argc, argv, [](const BenchmarkRecorder& r) {
        return "lookup grid vs QTableView: scroll " + r.Ratio({"LookupGrid/Scroll"}, {"QTableView/Scroll"}) +
               ", search " + r.Ratio({"LookupGrid/Search"}, {"QTableView/Search"});
    });
}
