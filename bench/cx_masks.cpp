// One million characters typed into a date, a phone number and an e-mail address, each checked as
// it is typed: by the standard mask (the character placed into the template, the field checked when
// full), by the regular-expression automaton (one step per character), beside Qt's regular
// expressions matched partially against the text typed so far after every character. The mask edit
// takes a tenth of them as key presses, through the whole editor (its mode, its line edit and its
// value text), beside a shown QLineEdit with the same input mask typed the same keys; the last line
// gives QLineEdit's time over the mask edit's for the standard masks (above 1: faster).
#include "controls/edit/cxMaskEdit.h"
#include "controls/edit/cxRegExpr.h"
#include "controls/edit/cxStandardMask.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

#include "BenchEditUnits.h"
#include "BenchSize.h"
#include "QtBenchmarkMain.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// The character budget for each field kind; Fields stops once the total reaches it, and EditFields
// takes a tenth of it.
constexpr int kTyped = 1000000;

// Fields whose characters add up to a million, made from a seed so that every run types the same.
QStringList Fields(QString (*make)(unsigned))
{
    QStringList fields;
    int typed = 0;
    // Seeds run 0, 1, 2, ... until the total reaches kTyped, so the last field may overshoot it;
    // date fields are 10 characters, so 100,000 of them are made.
    for (unsigned i = 0; typed < kTyped; ++i) {
        fields << make(i);
        typed += int(fields.back().size());
    }
    return fields;
}

QString Digits(unsigned seed, int count)
{
    QString digits;
    // A linear congruential step follows each digit; unsigned arithmetic wraps modulo 2^32, and
    // the digit comes from the bits above the 16th, so seed 0 starts with 0.
    for (int i = 0; i < count; ++i, seed = seed * 1103515245u + 12345u) digits += QChar(u'0' + (seed >> 16) % 10);
    return digits;
}

QString Date(unsigned i)
{
    // Day 1..28, month 1..12 and year 1950..2049, each zero-padded, so every date is 10
    // characters: seed 30 gives "03/07/1980".
    return QStringLiteral("%1/%2/%3").arg(1 + i % 28, 2, 10, QChar(u'0')).arg(1 + i % 12, 2, 10, QChar(u'0')).arg(1950 + i % 100);
}

QString Phone(unsigned i)
{
    const QString d = Digits(i, 10);
    // Ten seeded digits laid out as "(ddd) ddd-dddd": 14 characters, of which 10 are typed into a
    // standard mask.
    return QStringLiteral("(%1) %2-%3").arg(d.left(3), d.mid(3, 3), d.mid(6));
}

QString Email(unsigned i)
{
    static const char* const names[] = {"ann", "bob.smith", "c_d", "eve.l.x", "mallory"};
    static const char* const hosts[] = {"example.com", "mail.example.org", "x.co.uk"};
    return QStringLiteral("%1%2@%3").arg(QLatin1String(names[i % 5])).arg(i % 1000).arg(QLatin1String(hosts[i % 3]));
}

// The digits of a field, which is what a user types into a standard mask: the mask skips its literals.
QStringList DigitsOnly(const QStringList& fields)
{
    // A date keeps 8 of its 10 characters and a phone 10 of its 14.
    QStringList digits;
    for (const QString& field : fields) {
        QString d;
        for (QChar c : field)
            if (c.isDigit()) d += c;
        digits << d;
    }
    return digits;
}

const platform::TFormatSettings& SlashLocale()
{
    // Built once from the dot settings with '/' as the date separator; the cx benchmarks install
    // it for their whole run, so the separator matches the '/' in the typed dates.
    static const platform::TFormatSettings settings = [] {
        platform::TFormatSettings s = platform::TFormatSettings::Dot();
        s.DateSeparator = '/';
        return s;
    }();
    return settings;
}

void TypeStandardMask(benchmark::State& state, const char* maskText, QString (*make)(unsigned))
{
    const platform::ScopedFormatSettings locale(SlashLocale());
    const QStringList fields = DigitsOnly(Fields(make));
    cx::TcxStandardMask mask;
    mask.Compile(QString::fromLatin1(maskText));
    // Every field starts from this template, so each field is typed into a fresh, empty mask.
    const QString empty = mask.EmptyDisplayText();
    int complete = 0, typed = 0;
    for (auto _ : state) {
        for (const QString& field : fields) {
            QString text = empty;
            int position = 0;
            for (QChar c : field) {
                while (position < mask.Count() && !mask.IsEditable(position)) ++position;
                // Once the template is full, the field's remaining characters are dropped.
                if (position == mask.Count()) break;
                // A rejected character leaves the position where it was, so the next character
                // tries the same slot.
                if (mask.Items(position).Accepts(c)) text[position++] = c;
            }
            // The count only feeds DoNotOptimize, so the validity check cannot be dropped as
            // unused.
            complete += mask.IsFullyValid(text);
            typed += int(field.size());
        }
    }
    benchmark::DoNotOptimize(complete);
    // typed sums over all iterations, so items per second is characters typed per second.
    state.SetItemsProcessed(typed);
}

void TypeRegExpr(benchmark::State& state, const char* pattern, QString (*make)(unsigned))
{
    const platform::ScopedFormatSettings locale(SlashLocale());
    const QStringList fields = Fields(make);
    cx::TcxRegExpr expr;
    expr.Compile(QString::fromLatin1(pattern));
    int complete = 0, typed = 0;
    for (auto _ : state) {
        for (const QString& field : fields) {
            // The automaton's state carries over between Next calls, so each field must begin from
            // a reset automaton.
            expr.Reset();
            for (QChar c : field) benchmark::DoNotOptimize(expr.Next(c));
            // IsFinal after the last character tells whether the whole field matched.
            complete += expr.IsFinal();
            typed += int(field.size());
        }
    }
    // Every field must match in every iteration; otherwise the run is marked as failed instead of
    // being timed as valid.
    if (complete != int(fields.size()) * int(state.iterations())) state.SkipWithError("a field did not match");
    state.SetItemsProcessed(typed);
}

void TypeQRegularExpression(benchmark::State& state, const char* pattern, QString (*make)(unsigned))
{
    const QStringList fields = Fields(make);
    // anchoredPattern makes a match cover the whole text, so a prefix of a valid field can only
    // match partially.
    const QRegularExpression expression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)));
    int complete = 0, typed = 0;
    for (auto _ : state) {
        for (const QString& field : fields) {
            QString text;
            bool hasMatch = false;
            for (QChar c : field) {
                // The text grows by one character and all of it is matched again, so a field of n
                // characters costs n matches, the last of length n.
                text += c;
                const QRegularExpressionMatch match =
                    expression.match(text, 0, QRegularExpression::PartialPreferCompleteMatch);
                // Only the result after the field's last character counts toward complete.
                hasMatch = match.hasMatch();
                benchmark::DoNotOptimize(match.hasPartialMatch());
            }
            complete += hasMatch;
            typed += int(field.size());
        }
    }
    if (complete != int(fields.size()) * int(state.iterations())) state.SkipWithError("a field did not match");
    state.SetItemsProcessed(typed);
}

// Key presses as the keyboard delivers them to the mask edit's line edit.
void PressKey(QWidget* target, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// What the mask edit takes as keys: a tenth of the million (a few fields in the suite's pass).
QStringList EditFields(const QStringList& fields)
{
    // 200 characters in the suite's short pass, 100,000 otherwise.
    const int wanted = qelsim::bench::SmallRun() ? 200 : kTyped / 10;
    QStringList taken;
    // Whole fields are taken until their characters reach wanted or the fields run out; back()
    // always has a field, because the body appends one before each increment reads it. With
    // 8-digit dates this takes 12,500 fields.
    for (int typed = 0; typed < wanted && taken.size() < fields.size(); typed += int(taken.back().size()))
        taken << fields[taken.size()];
    return taken;
}

void TypeMaskEdit(benchmark::State& state, cx::TcxEditMaskKind kind, const char* mask, QString (*make)(unsigned),
                  bool digitsOnly)
{
    using namespace platform;
    const platform::ScopedFormatSettings locale(SlashLocale());
    // Declared before the form, so the units outlive the form and edit, which are destroyed first.
    const auto units = StartEditUnits();
    // The standard masks and the forced-literals phone are typed as digits only; the e-mail
    // pattern is typed as its full text, literals included.
    const QStringList fields = EditFields(digitsOnly ? DigitsOnly(Fields(make)) : Fields(make));
    auto form = std::make_unique<TForm>();
    form->SetBounds(0, 0, 300, 100);
    auto* edit = CreateHeld<cx::TcxMaskEdit>(form.get());
    edit->SetBounds(10, 10, 200, 21);
    edit->Properties().SetMaskKind(kind);
    edit->Properties().SetEditMask(QString::fromLatin1(mask));
    form->Show();
    form->activateWindow();
    QLineEdit* line = edit->InnerLineEdit()->LineEdit();
    // Up to 100 rounds of events while the window becomes active; setup goes on even if it never
    // does.
    for (int turn = 0; turn < 100 && !form->isActiveWindow(); ++turn) QApplication::processEvents();
    line->setFocus();
    QApplication::processEvents();
    int complete = 0, typed = 0;
    for (auto _ : state) {
        for (const QString& field : fields) {
            // The edit is cleared and the cursor sent to the start, so every field is typed from
            // the first position.
            edit->SetText({});
            PressKey(line, Qt::Key_Home, QString());
            // The key code is the character's upper-case code, which for digits equals Qt::Key_0
            // to Qt::Key_9; the event text carries the character itself.
            for (QChar c : field) PressKey(line, c.toUpper().unicode(), QString(c));
            // Validity is read from the edit's mode on the masked text after the whole field is
            // typed.
            complete += edit->Mode().IsFullValid(edit->MaskedText());
            typed += int(field.size());
        }
    }
    if (complete != int(fields.size()) * int(state.iterations())) state.SkipWithError("a field did not match");
    state.SetItemsProcessed(typed);
}

// A shown QLineEdit with the same input mask, focused and typed the same keys as the mask edit.
void TypeShownLineEdit(benchmark::State& state, const char* inputMask, QString (*make)(unsigned))
{
    const QStringList fields = EditFields(DigitsOnly(Fields(make)));
    QWidget window;
    window.resize(300, 100);
    auto* line = new QLineEdit(&window);
    line->setGeometry(10, 10, 200, 21);
    line->setInputMask(QString::fromLatin1(inputMask));
    window.show();
    window.activateWindow();
    // The same activation wait as for the mask edit, so both start typing under equal conditions.
    for (int turn = 0; turn < 100 && !window.isActiveWindow(); ++turn) QApplication::processEvents();
    line->setFocus();
    QApplication::processEvents();
    int complete = 0, typed = 0;
    for (auto _ : state) {
        for (const QString& field : fields) {
            line->clear();
            PressKey(line, Qt::Key_Home, QString());
            for (QChar c : field) PressKey(line, c.toUpper().unicode(), QString(c));
            // With an input mask set, hasAcceptableInput is true once every required position is
            // filled.
            complete += line->hasAcceptableInput();
            typed += int(field.size());
        }
    }
    if (complete != int(fields.size()) * int(state.iterations())) state.SkipWithError("a field did not match");
    state.SetItemsProcessed(typed);
}

const char* const kDateMask = "00/00/0000";
const char* const kPhoneMask = "(999) 000-0000;0;_";
const char* const kDatePattern = "\\d\\d/\\d\\d/\\d\\d\\d\\d";
// The library's patterns quote literals in single quotes; the Qt patterns below escape them with
// backslashes instead.
const char* const kPhonePattern = "'('\\d\\d\\d') '\\d\\d\\d'-'\\d\\d\\d\\d";
const char* const kEmailPattern = "\\w+('.'\\w+)*'@'\\w+('.'\\w+)+";
const char* const kQtDate = "\\d\\d/\\d\\d/\\d\\d\\d\\d";
const char* const kQtPhone = "\\(\\d\\d\\d\\) \\d\\d\\d-\\d\\d\\d\\d";
const char* const kQtEmail = "\\w+(\\.\\w+)*@\\w+(\\.\\w+)+";

BENCHMARK_CAPTURE(TypeStandardMask, Date, kDateMask, Date)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypeStandardMask, Phone, kPhoneMask, Phone)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypeRegExpr, Date, kDatePattern, Date)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypeRegExpr, Phone, kPhonePattern, Phone)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypeRegExpr, Email, kEmailPattern, Email)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypeQRegularExpression, Date, kQtDate, Date)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypeQRegularExpression, Phone, kQtPhone, Phone)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypeQRegularExpression, Email, kQtEmail, Email)->Unit(benchmark::kMillisecond);
// The registered names, such as "TypeMaskEdit/StandardDate" and "TypeShownLineEdit/Date", are the
// ones the summary in main pairs.
BENCHMARK_CAPTURE(TypeMaskEdit, StandardDate, cx::TcxEditMaskKind::emkStandard, kDateMask, Date, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypeMaskEdit, StandardPhone, cx::TcxEditMaskKind::emkStandard, kPhoneMask, Phone, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypeMaskEdit, RegExprEmail, cx::TcxEditMaskKind::emkRegExpr, kEmailPattern, Email, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypeMaskEdit, ForcedLiteralsPhone, cx::TcxEditMaskKind::emkRegExprEx, kPhonePattern, Phone, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypeShownLineEdit, Date, "00/00/0000", Date)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypeShownLineEdit, Phone, "(999) 000-0000", Phone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWith<QApplication>(argc, argv, [](const BenchmarkRecorder& r) {
        // Pairs the two standard-mask runs on each side; the e-mail, forced-literal, automaton and
        // QRegularExpression runs are not part of the ratio.
        return "mask edit vs QLineEdit inputMask: typing " +
               r.Ratio({"TypeMaskEdit/StandardDate", "TypeMaskEdit/StandardPhone"},
                       {"TypeShownLineEdit/Date", "TypeShownLineEdit/Phone"});
    });
}
