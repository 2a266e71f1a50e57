// Text routines of the text editors, free of any window: letter case and password echo,
// thousand separators, the numeric-text test, the value range in force and the insertion of
// typed or pasted text under a length limit. Lengths and positions are UTF-16 units, as the
// line edit counts them.
#pragma once

#include <QString>

namespace cx {

enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum class TcxEditEchoMode { eemNormal, eemPassword };
// The input-method modes a form may ask for (streamed by these names).
enum class TImeMode {
    imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese, imSHanguel, imHanguel
};

// The four ways a text editor takes input: free text, free text completed from the lookup
// items, lookup items only (the typed text is not shown), and no typing at all.
enum class TcxEditEditingStyle { esEdit = 0, esEditList = 1, esFixedList = 2, esNoEdit = 3 };

QString ApplyCharCase(const QString& text, TEditCharCase charCase);
// Password echo hides every character behind `passwordChar` ('*' for a null one); otherwise the case.
QString ApplyEchoAndCase(const QString& text, TcxEditEchoMode echo, QChar passwordChar, TEditCharCase charCase);

// Every thousand separator of the current format settings removed.
QString StripThousandSeparators(const QString& text);
// Separators before each group of three integer digits; blanks around the text and an exponent
// are kept as they are.
QString InsertThousandSeparators(const QString& text);
// A non-empty text that reads as a floating-point number once its separators are removed.
bool IsNumericText(const QString& text);

// A number being typed, its separators put back: the caret stays after the same digit (the
// same count of characters other than separators), so typing and deleting next to a separator
// go on where the user was. A text that is no number is left as it is.
struct TcxSeparatedText {
    QString Text;
    int Caret = 0;
};
TcxSeparatedText SeparateThousandsKeepingCaret(const QString& text, int caret);

// Which bounds of a value range apply: a lone assigned bound applies alone; otherwise both
// apply when the maximum lies above the minimum, and neither when it does not.
struct TcxValueBounds {
    bool Min = false;
    bool Max = false;
    bool Any() const { return Min || Max; }
};
TcxValueBounds ValueBoundsInForce(bool minAssigned, double minValue, bool maxAssigned, double maxValue);
bool IsOutOfBounds(double value, const TcxValueBounds& bounds, double minValue, double maxValue);

// `text` cut to `maxLength` UTF-16 units (0: unlimited), never between the two halves of a pair.
QString CutToMaxLength(const QString& text, int maxLength);

// Inserting `inserted` in place of the selection of `text`.
struct TcxTextInsertion {
    QString Text;
    int SelStart = 0;
    int SelLength = 0;
    QString Inserted;
    int MaxLength = 0;  // 0: unlimited
    TcxEditEditingStyle Style = TcxEditEditingStyle::esEdit;
    bool KeyboardAction = false;
};
struct TcxInsertionResult {
    bool Accepted = false;
    QString NewText;
    int Caret = 0;
};
// The text after the insertion and where the caret goes, before validation: the user cannot
// type into a no-edit editor; list styles replace the whole text; a typed insertion under a
// length limit keeps what fits (never half of a surrogate pair) and is refused when nothing of
// it fits.
TcxInsertionResult PrepareInsertedText(const TcxTextInsertion& insertion);

}  // namespace cx
