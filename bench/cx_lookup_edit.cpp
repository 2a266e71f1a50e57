// The lookup combo box over a 100,000-row SQLite table beside an editable QComboBox with a
// QCompleter over a QSqlQueryModel of the same rows. One pick, as a user makes it on both: type
// three characters, each painted with the list of matches it drops down, and choose with Enter.
// The names begin with three letters that few rows share, so the third character leaves a handful.
// The last line gives Qt's time over ours (above 1: the lookup combo box is faster).
#include "BenchLookupUnits.h"
#include "BenchSize.h"
#include "QtBenchmarkMain.h"

#include "controls/dbedit/cxDBLookupComboBox.h"
#include "controls/dbedit/cxEditRegisteredRepositoryItems.h"
#include "controls/dbedit/cxEditRepositoryItems.h"
#include "controls/edit/cxComboBox.h"
#include "platform/Forms.h"
#include "platform/db/SqlDB.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QWindow>

#include <memory>
#include <vector>

using namespace cx;
using namespace platform;

namespace {

const int kRows = qelsim::bench::SmallRun() ? 5000 : 100000;
const std::vector<int> kTargets{73512, 4821, 99017, 25034, 61178};

// Three letters spread over the rows, then the row's number.
QString CustomerName(int id)
{
    const unsigned code = unsigned((id * 2654435761ULL) % 17576);
    const QChar letters[3] = {QChar('A' + code / 676), QChar('a' + code / 26 % 26), QChar('a' + code % 26)};
    return QString(letters, 3) + QStringLiteral(" %1").arg(id);
}

// A key pressed and released on the widget, as the keyboard would send it.
void Key(QWidget* widget, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Each key is followed by the paint it causes, as the event loop runs between a user's keys.
void Type(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        Key(widget, c.toUpper().unicode(), QString(c));
        QCoreApplication::processEvents();
    }
}

int TargetId(int target) { return target % kRows + 1; }

struct CustomersTable {
    QTemporaryDir dir;
    TDatabase db;

    CustomersTable()
    {
        db.SetDatabaseName(dir.filePath(QStringLiteral("customers.db")));
        db.Open();
        db.ExecSQL(QStringLiteral("CREATE TABLE CUSTOMERS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40) NOT NULL)"));
        db.StartTransaction();
        QSqlQuery q(db.Connection());
        q.prepare(QStringLiteral("INSERT INTO CUSTOMERS VALUES (?, ?)"));
        for (int i = 1; i <= kRows; ++i) {
            q.addBindValue(i);
            q.addBindValue(CustomerName(i));
            q.exec();
        }
        db.Commit();
    }
};

CustomersTable& Data()
{
    static CustomersTable table;
    return table;
}

struct LookupComboHost {
    BenchLookupUnits units{{cxDropDownEditUnit(), cxDBLookupComboBoxUnit()}};
    TTable table;
    TDataSource source;
    TForm form;
    std::unique_ptr<TcxLookupComboBox> combo;

    LookupComboHost()
    {
        table.SetDatabase(&Data().db);
        table.SetTableName(QStringLiteral("CUSTOMERS"));
        source.SetDataSet(&table);
        table.Open();
        form.SetBounds(0, 0, 320, 240);
        combo = Create<TcxLookupComboBox>(&form);
        combo->SetBounds(10, 10, 240, 21);
        TcxLookupComboBoxProperties& p = combo->Properties();
        p.SetListSource(&source);
        p.SetKeyFieldNames(QStringLiteral("ID"));
        p.SetListFieldNames(QStringLiteral("NAME"));
        p.SetImmediateDropDown(true);
        form.Show();
        WaitExposed(form);
        Line()->setFocus();
    }
    ~LookupComboHost() { combo.reset(); }
    QLineEdit* Line() const { return combo->InnerLineEdit()->LineEdit(); }

    // Whether the chosen key is the target's.
    bool Pick(int target)
    {
        Line()->clear();
        Type(Line(), CustomerName(TargetId(target)).left(3));
        if (!combo->IsPopupOpen()) return false;
        Key(Line(), Qt::Key_Return, QStringLiteral("\r"));
        QCoreApplication::processEvents();
        return !combo->IsPopupOpen() && combo->Text().startsWith(CustomerName(TargetId(target)).left(3));
    }
};

struct QtComboHost {
    QSqlQueryModel model;
    QComboBox combo;
    QCompleter completer;

    QtComboHost()
    {
        model.setQuery(QStringLiteral("SELECT NAME, ID FROM CUSTOMERS ORDER BY ID"), Data().db.Connection());
        while (model.canFetchMore()) model.fetchMore();
        combo.setEditable(true);
        combo.setInsertPolicy(QComboBox::NoInsert);
        combo.setModel(&model);
        completer.setModel(&model);
        completer.setCaseSensitivity(Qt::CaseInsensitive);
        completer.setFilterMode(Qt::MatchStartsWith);
        completer.setCompletionMode(QCompleter::PopupCompletion);
        combo.setCompleter(&completer);
        combo.resize(240, 21);
        combo.show();
        WaitExposed(combo);
        combo.lineEdit()->setFocus();
    }

    bool Pick(int target)
    {
        combo.lineEdit()->clear();
        Type(combo.lineEdit(), CustomerName(TargetId(target)).left(3));
        QAbstractItemView* popup = completer.popup();
        if (!popup->isVisible()) return false;
        Key(popup->isVisible() ? static_cast<QWidget*>(popup) : combo.lineEdit(), Qt::Key_Return, QStringLiteral("\r"));
        QCoreApplication::processEvents();
        return combo.lineEdit()->text().startsWith(CustomerName(TargetId(target)).left(3));
    }
};

template <class Host>
void Picks(benchmark::State& state)
{
    Host host;
    for (auto _ : state)
        for (int target : kTargets)
            if (!host.Pick(target)) state.SkipWithError("the typed record was not chosen");
    state.SetItemsProcessed(state.iterations() * std::int64_t(kTargets.size()));
}
BENCHMARK(Picks<LookupComboHost>)->Name("LookupComboBox/Pick")->Unit(benchmark::kMillisecond);
BENCHMARK(Picks<QtComboHost>)->Name("QComboBox+QCompleter/Pick")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWith<QApplication>(argc, argv, [](const BenchmarkRecorder& r) {
        return "lookup combo box vs QComboBox+QCompleter: pick " +
               r.Ratio({"LookupComboBox/Pick"}, {"QComboBox+QCompleter/Pick"});
    });
}
