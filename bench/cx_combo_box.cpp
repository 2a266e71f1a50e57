// The combo box beside Qt's own with the same 10,000 items: opening (from the key to the list
// painted on the screen) and closing (from the key to the popup gone), each timed on its own.
// The last line gives Qt's time divided by ours (above 1: faster).
#include "controls/edit/cxComboBox.h"
#include "platform/Forms.h"

#include "BenchEditUnits.h"
#include "BenchExposed.h"
#include "QtBenchmarkMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <chrono>
#include <memory>

using namespace cx;
using namespace platform;

namespace {

// Both boxes get this many items and both select item 5000 (kComboItems / 2), so each opens on the
// same current item.
constexpr int kComboItems = 10000;

// Pads each number to five digits with zeros, so the items run from "Grade 00000 fuel" to "Grade
// 09999 fuel" (i = 42 gives "Grade 00042 fuel"). Both boxes get the same texts.
QStringList ComboBenchItems()
{
    QStringList items;
    items.reserve(kComboItems);
    for (int i = 0; i < kComboItems; ++i) items << QStringLiteral("Grade %1 fuel").arg(i, 5, 10, QLatin1Char('0'));
    return items;
}

// sendEvent delivers the press and the release at once, so any handling they start has begun
// before this returns. Nothing waits in the event queue.
void PressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

using BenchClock = std::chrono::steady_clock;

// Gives seconds as a double, the unit SetIterationTime takes.
double SecondsSince(BenchClock::time_point start)
{
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

// Times opening (`openPhase`) or closing of our combo box.
void ComboBoxCycle(benchmark::State& state, bool openPhase)
{
    // Held in a local, so the units it starts stay up while the form and combo box exist.
    const auto units = StartEditUnits();
    auto form = std::make_unique<TForm>();
    form->SetBounds(0, 0, 300, 100);
    auto* combo = CreateHeld<TcxComboBox>(form.get());
    combo->SetBounds(10, 10, 200, 21);
    combo->Properties().SetItems(ComboBenchItems());
    combo->SetItemIndex(kComboItems / 2);
    form->Show();
    // The keys go to the inner line edit, so it takes the focus. processEvents settles the show
    // and the focus before the first timed key.
    QLineEdit* line = combo->InnerLineEdit()->LineEdit();
    line->setFocus();
    QApplication::processEvents();
    // Each pass both opens and closes the box, so every pass starts closed. Both phases are
    // measured, but only the one chosen by openPhase is reported.
    for (auto _ : state) {
        auto start = BenchClock::now();
        // The loop polls until the popup reports open, in case opening finishes inside the event
        // loop and not during sendEvent.
        PressKey(line, Qt::Key_F4);
        while (!combo->IsPopupOpen()) QApplication::processEvents();
        // Waiting for the popup window to be exposed and then painting it now puts the first
        // on-screen paint inside the opening time.
        WaitExposed(*combo->PopupWindow());
        combo->PopupWindow()->repaint();
        const double opening = SecondsSince(start);
        start = BenchClock::now();
        // The same key closes it. One round of events is allowed before the check below finds out
        // whether the popup closed.
        PressKey(line, Qt::Key_F4);
        QApplication::processEvents();
        const double closing = SecondsSince(start);
        state.SetIterationTime(openPhase ? opening : closing);
        // If the box stayed open, this pass's closing time measured nothing, so the run is marked
        // as failed.
        if (combo->IsPopupOpen()) state.SkipWithError("the combo box did not close");
    }
}

void QtComboBoxCycle(benchmark::State& state, bool openPhase)
{
    QWidget window;
    window.resize(300, 100);
    // Parented to the window, which deletes it when the function returns.
    auto* combo = new QComboBox(&window);
    combo->setGeometry(10, 10, 200, 21);
    combo->addItems(ComboBenchItems());
    combo->setCurrentIndex(kComboItems / 2);
    window.show();
    combo->setFocus();
    QApplication::processEvents();
    for (auto _ : state) {
        auto start = BenchClock::now();
        PressKey(combo, Qt::Key_F4);
        // The popup is the top-level window holding the combo's view. Its visibility stands in for
        // the open state.
        QWidget* popup = combo->view()->window();
        while (!popup->isVisible()) QApplication::processEvents();
        WaitExposed(*popup);
        popup->repaint();
        const double opening = SecondsSince(start);
        start = BenchClock::now();
        // The closing key goes to the view inside the popup, not to the combo box as when opening.
        PressKey(combo->view(), Qt::Key_F4);
        QApplication::processEvents();
        const double closing = SecondsSince(start);
        state.SetIterationTime(openPhase ? opening : closing);
        if (popup->isVisible()) state.SkipWithError("QComboBox did not close");
    }
}

// UseManualTime reports the times passed to SetIterationTime, not the wall time of the whole loop.
BENCHMARK_CAPTURE(ComboBoxCycle, open, true)->Name("ComboBox/Open")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ComboBoxCycle, close, false)->Name("ComboBox/Close")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QtComboBoxCycle, open, true)->Name("QComboBox/Open")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QtComboBoxCycle, close, false)
    ->Name("QComboBox/Close")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The lambda builds the summary line from the recorded results. The names given to Ratio must
    // match the Name() strings above exactly.
    return RunBenchmarksWith<QApplication>(argc, argv, [](const BenchmarkRecorder& r) {
        return "combo box vs QComboBox: open " + r.Ratio({"ComboBox/Open"}, {"QComboBox/Open"}) + ", close " +
               r.Ratio({"ComboBox/Close"}, {"QComboBox/Close"});
    });
}
