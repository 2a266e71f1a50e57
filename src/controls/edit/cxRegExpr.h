// Regular-expression masks: the mask language of the masked editor's regular-expression kinds,
// compiled into the graph of states that the automaton (cxRegExpr_Automat.h) walks.
//
// The language is made for input masks: no anchors, no captures; blanks outside quotes are
// insignificant; 'quoted text' is literal; \d \D \w \W \s \S are classes, \x41 a character by
// its code, \a \e \f \n \r \t control characters, \p the locale's decimal separator, "/" and ":"
// its date and time separators (read at each test); \1 to \9 repeat the pattern of a block;
// x{n}, x{n,} and x{n,m} count repetitions.
#pragma once

#include "controls/edit/cxEditConsts.h"
#include "controls/edit/cxEdit_Properties.h"
#include "controls/edit/cxRegExpr_Automat.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace cx {

// A mask that could never be typed is refused before it can take the program down.
CX_RESOURCE_STRING(scxRegExprTooDeep, "Blocks are nested too deeply");
CX_RESOURCE_STRING(scxRegExprTooLarge, "The regular expression is too large");

// ---- the compiler ---------------------------------------------------------------------------

// One lexem of a mask text.
struct TcxLexem {
    enum : std::uint8_t {
        lkLiteral = 0, lkSpecial = 1, lkInteger = 2, lkAny = 3, lkWord = 4, lkNotWord = 5, lkDigit = 6,
        lkNotDigit = 7, lkBlank = 8, lkNotBlank = 9, lkReference = 10, lkDateSeparator = 11, lkTimeSeparator = 12
    };
    int Column = 0;  // 1-based, of its first character
    std::uint8_t Kind = lkLiteral;
    int Line = 0;    // 1-based
    QString Text;    // one character, or the digits of an integer
};

class TcxLexems {
public:
    void Add(TcxLexem lexem) { m_lexems.push_back(std::move(lexem)); }
    int Count() const { return int(m_lexems.size()); }
    TcxLexem Items(int index) const { return m_lexems.at(size_t(index)); }
    const TcxLexem& operator[](int index) const { return m_lexems[size_t(index)]; }
    void Clear() { m_lexems.clear(); }

private:
    std::vector<TcxLexem> m_lexems;
};

struct TcxRegExprError {
    int Column = 0;
    int Line = 0;
    QString Message;
    // "Line1, Char4: message"; the bare message without a position.
    QString FullMessage() const;
};

class TcxRegExprErrors {
public:
    void Add(TcxRegExprError error) { m_errors.push_back(std::move(error)); }
    int Count() const { return int(m_errors.size()); }
    const TcxRegExprError& Items(int index) const { return m_errors.at(size_t(index)); }
    void Clear() { m_errors.clear(); }

private:
    std::vector<TcxRegExprError> m_errors;
};

// Raised by Compile with every error of the stage that failed; its text is their full messages,
// one a line. It keeps its own copy, so it outlives the compiler.
class EcxRegExprError : public EcxEditError {
public:
    explicit EcxRegExprError(const TcxRegExprErrors& errors);
    const TcxRegExprErrors& Errors() const { return m_errors; }

private:
    TcxRegExprErrors m_errors;
};

// A compiled mask and its matching operations. Next, NextEx, Prev, Reset, IsFinal and IsStart
// raise EcxEditError while nothing is compiled.
class TcxRegExpr : public TcxRegExprLiteralEvents {
public:
    // Limits that keep a mask that could never be typed from taking the program down: blocks
    // nested deeper than this, and graphs of more states, are refused when compiled.
    static constexpr int kMaxNesting = 100;
    static constexpr int kMaxStates = 10000;

    TcxRegExpr();
    TcxRegExpr(const TcxRegExpr&) = delete;
    TcxRegExpr& operator=(const TcxRegExpr&) = delete;
    ~TcxRegExpr();

    // Raises EcxRegExprError when the text has errors; Errors() then lists them.
    void Compile(const QString& source);
    void Clear();
    bool IsCompiled() const { return m_isCompiled; }
    // The text last compiled; empty when nothing is compiled.
    QString SourceText() const { return m_isCompiled ? m_source : QString(); }
    const TcxRegExprErrors& Errors() const { return m_errors; }
    const TcxLexems& Lexems() const { return m_lexems; }

    bool CaseInsensitive() const { return m_caseInsensitive; }
    void SetCaseInsensitive(bool value) { m_caseInsensitive = value; }
    bool AutoComplete() const { return m_autoComplete; }
    // Switching it on while compiled types the forced characters at once, unless `completeNow`
    // is false (the automaton is known to stand where it should).
    void SetAutoComplete(bool value, bool completeNow = true);

    // Feeds one character; with AutoComplete, the forced characters after it follow.
    bool Next(QChar& ch);
    // Feeds the characters of `text` without completing; `accepted` gets those taken, as typed.
    void NextEx(const QString& text, QString& accepted);
    // With AutoComplete, first steps back over forced characters; then one step back.
    bool Prev();
    void Reset();
    bool IsFinal() const;
    bool IsStart() const;

private:
    TcxRegExprAutomat& CompiledAutomat() const;

    std::unique_ptr<TcxRegExprAutomat> m_automat;
    bool m_caseInsensitive = false;
    bool m_isCompiled = false;
    TcxRegExprErrors m_errors;
    TcxLexems m_lexems;
    QString m_source;
    bool m_autoComplete = false;
};

}  // namespace cx
