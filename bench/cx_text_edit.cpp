// The text edit beside Qt's own: 10,000 characters typed into a text edit, each followed by its
// repaint, beside a bare QLineEdit; and the incremental search of a 100,000-item lookup list per
// typed character beside QCompleter. The last line gives our time divided by Qt's.
#include "controls/core/cxGraphics.h"
#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/core/cxLookAndFeels.h"
#include "controls/core/dxOffice11.h"
#include "controls/core/dxThemeManager.h"
#include "controls/core/dxUxTheme.h"
#include "controls/edit/cxTextEdit.h"
#include "platform/Forms.h"
#include "platform/UnitInit.h"

#include "BenchEditUnits.h"
#include "BenchSize.h"
#include "BenchExposed.h"
#include "QtBenchmarkMain.h"

#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace cx;
using namespace platform;

namespace {

// The suite's single pass types fewer: each keystroke repaints a line that grows with the text.
const int kTyped = qelsim::bench::SmallRun() ? 1000 : 10000;
constexpr int kItems = 100000;


// One character typed into `target` the way the keyboard delivers it, then `painted` repainted.
void TypeChar(QWidget* target, QWidget* painted, QChar c)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c.unicode() % 26), Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (c.unicode() % 26), Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &release);
    painted->repaint();
}

// The whole typed run. Run once untimed first: the allocator settles its thresholds for the
// growing text layouts on the first long run, which otherwise lands on whichever side runs first.
void TypeRun(QWidget* target, QWidget* painted)
{
    for (int i = 0; i < kTyped; ++i) TypeChar(target, painted, QChar('a' + i % 26));
}

void TextEditTyping(benchmark::State& state)
{
    const auto units = StartEditUnits();
    auto form = std::make_unique<TForm>();
    form->SetBounds(0, 0, 300, 100);
    auto* edit = CreateHeld<TcxTextEdit>(form.get());
    edit->SetBounds(10, 10, 200, 21);
    form->Show();
    WaitExposed(*form);
    QLineEdit* line = edit->InnerLineEdit()->LineEdit();
    TypeRun(line, edit);
    for (auto _ : state) {
        edit->SetText({});
        TypeRun(line, edit);
    }
    if (line->text().size() != kTyped) state.SkipWithError("the text edit lost typed characters");
    state.SetItemsProcessed(state.iterations() * kTyped);
}
BENCHMARK(TextEditTyping)->Name("TextEdit/Typing")->Unit(benchmark::kMillisecond);

void LineEditTyping(benchmark::State& state)
{
    QWidget window;
    window.resize(300, 100);
    auto* line = new QLineEdit(&window);
    line->setGeometry(10, 10, 200, 21);
    window.show();
    WaitExposed(window);
    TypeRun(line, line);
    for (auto _ : state) {
        line->clear();
        TypeRun(line, line);
    }
    state.SetItemsProcessed(state.iterations() * kTyped);
}
BENCHMARK(LineEditTyping)->Name("QLineEdit/Typing")->Unit(benchmark::kMillisecond);

// ---- lookup search ----------------------------------------------------------------------------

QStringList LookupItems()
{
    QStringList items;
    items.reserve(kItems);
    for (int i = 0; i < kItems; ++i) items << QStringLiteral("Station %1 pump").arg(i);
    std::shuffle(items.begin(), items.end(), std::mt19937(7));
    return items;
}

// What one user types: every prefix of an item, one keystroke at a time.
const QString kTypedItem = QStringLiteral("station 98765 pump");

class ListOwner : public IcxLookupDataOwner {
public:
    QStringList items = LookupItems();
    int LookupItemCount() const override { return int(items.size()); }
    QString LookupItemText(int index) const override { return items.at(index); }
    TcxEditEditingStyle LookupEditingStyle() const override { return TcxEditEditingStyle::esEditList; }
    bool HasFindSelection() const override { return false; }
    QString LookupOwnerText() const override { return {}; }
};

void LookupSearch(benchmark::State& state)
{
    ListOwner owner;
    TcxCustomTextEditLookupData data(owner);
    // First use builds the lookup's sorted index; a warm-up keeps that out of the timed keystrokes.
    {
        QString text = kTypedItem, tail;
        data.Locate(text, tail, false);
    }
    int found = 0;
    for (auto _ : state) {
        for (int n = 1; n <= kTypedItem.size(); ++n) {
            QString text = kTypedItem.left(n), tail;
            found += data.Locate(text, tail, false);
            benchmark::DoNotOptimize(tail);
        }
    }
    if (found != int(state.iterations() * kTypedItem.size())) state.SkipWithError("an item was not found");
    state.SetItemsProcessed(state.iterations() * kTypedItem.size());
}
BENCHMARK(LookupSearch)->Name("Lookup/Search")->Unit(benchmark::kMillisecond);

void CompleterSearch(benchmark::State& state)
{
    QStringListModel model(LookupItems());
    QCompleter completer(&model);
    completer.setCaseSensitivity(Qt::CaseInsensitive);
    // The same warm-up as ours: the completer's first search sorts its model.
    completer.setCompletionPrefix(kTypedItem);
    benchmark::DoNotOptimize(completer.currentCompletion());
    int found = 0;
    for (auto _ : state) {
        for (int n = 1; n <= kTypedItem.size(); ++n) {
            completer.setCompletionPrefix(kTypedItem.left(n));
            const QString completion = completer.currentCompletion();
            found += !completion.isEmpty();
            benchmark::DoNotOptimize(completion);
        }
    }
    if (found != int(state.iterations() * kTypedItem.size())) state.SkipWithError("an item was not found");
    state.SetItemsProcessed(state.iterations() * kTypedItem.size());
}
BENCHMARK(CompleterSearch)->Name("QCompleter/Search")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Qt's time over ours, as every comparison line here: above 1 means faster.
    return RunBenchmarksWith<QApplication>(argc, argv, [](const BenchmarkRecorder& r) {
        return "text edit vs QLineEdit: typing " + r.Ratio({"TextEdit/Typing"}, {"QLineEdit/Typing"}) +
               "; lookup vs QCompleter: search " + r.Ratio({"Lookup/Search"}, {"QCompleter/Search"});
    });
}
