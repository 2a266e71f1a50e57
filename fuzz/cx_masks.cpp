// Edit masks compiled from any text and typed into with any input. The first byte holds the
// switches (case-insensitive, auto-completion, the standard mask's format flags); the rest is the
// mask text, a unit separator (0x1F), then the typed characters, where a backspace steps back.
// A regular expression compiles or raises its errors, and typing ends however its repetitions
// nest. What the automaton took, the literals it typed itself included, is taken again by a
// fresh compile of the same mask, and is complete there when it was complete while typed. The
// standard mask formats any text to its own length.
#include "controls/edit/cxRegExpr.h"
#include "controls/edit/cxStandardMask.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool condition)
{
    if (!condition) std::abort();
}

void TypeRegExpr(const QString& mask, const QString& input, bool caseInsensitive, bool autoComplete)
{
    cx::TcxRegExpr expr;
    QString taken;  // the text as the automaton has taken it
    expr.OnLiteralInserted = [&](QChar c) { taken += c; };
    expr.OnLiteralRemoved = [&] { taken.chop(1); };
    expr.SetCaseInsensitive(caseInsensitive);
    expr.SetAutoComplete(autoComplete);
    try {
        expr.Compile(mask);
    } catch (const cx::EcxRegExprError& e) {
        Require(e.Errors().Count() > 0 && !expr.IsCompiled());
        return;
    }
    for (QChar c : input) {
        if (c == u'\b') {
            if (expr.Prev()) taken.chop(1);
            continue;
        }
        QChar spelled = c;
        const qsizetype before = taken.size();
        if (expr.Next(spelled)) taken.insert(before, spelled);
    }

    cx::TcxRegExpr again;
    again.SetCaseInsensitive(caseInsensitive);
    again.Compile(mask);
    QString accepted;
    again.NextEx(taken, accepted);
    Require(accepted == taken);
    // Case-insensitively a letter spelled as one symbol may also be taken by another spelling's
    // states, so a fresh walk may stand on more states, never on fewer.
    Require(caseInsensitive ? (!expr.IsFinal() || again.IsFinal()) : expr.IsFinal() == again.IsFinal());
}

void FormatStandard(const QString& mask, const QString& input, bool useConverted, bool literalsInText)
{
    cx::TcxStandardMask standard;
    standard.Compile(mask);
    QString text = input;
    standard.Format(text, useConverted, literalsInText);
    Require(text.size() == standard.Count());
    QString checked = text;
    if (standard.IsFullyValid(checked)) {
        QString again = checked;
        Require(standard.IsFullyValid(again) && again == checked);
    }
    standard.ExtractValueText(text);
    Require(text.size() <= standard.Count());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::uint8_t switches = data[0];
    const QString rest = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qsizetype split = rest.indexOf(QChar(0x1F));
    const QString mask = split < 0 ? rest : rest.left(split);
    const QString input = split < 0 ? QString() : rest.mid(split + 1);
    TypeRegExpr(mask, input, switches & 1, switches & 2);
    FormatStandard(mask, input, switches & 4, switches & 8);
    return 0;
}
