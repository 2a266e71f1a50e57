/*
 * Carries out the window-free text routines. The thousand and decimal separators come from the
 * platform's current format settings on each call, and letter case follows the default locale.
 * SeparateThousandsKeepingCaret builds on InsertThousandSeparators and IsNumericText, and
 * PrepareInsertedText uses CutToMaxLength, so a length limit never splits a surrogate pair.
 */
#include "controls/edit/cxTextEdit_Text.h"

#include "platform/SysUtils.h"

#include <QLocale>

#include <algorithm>

namespace cx {

QString ApplyCharCase(const QString& text, TEditCharCase charCase)
{
    switch (charCase) {
    case TEditCharCase::ecUpperCase: return QLocale().toUpper(text);
    case TEditCharCase::ecLowerCase: return QLocale().toLower(text);
    case TEditCharCase::ecNormal: break;
    }
    return text;
}

QString ApplyEchoAndCase(const QString& text, TcxEditEchoMode echo, QChar passwordChar, TEditCharCase charCase)
{
    if (echo == TcxEditEchoMode::eemPassword)
        return QString(text.size(), passwordChar.isNull() ? QChar('*') : passwordChar);
    return ApplyCharCase(text, charCase);
}

QString StripThousandSeparators(const QString& text)
{
    QString result = text;
    // Removed anywhere in the text, not only between digit groups.
    result.remove(QChar(platform::FormatSettings().ThousandSeparator));
    return result;
}

QString InsertThousandSeparators(const QString& text)
{
    const QChar separator(platform::FormatSettings().ThousandSeparator);
    const QChar decimal(platform::FormatSettings().DecimalSeparator);
    int begin = 0;
    int end = int(text.size());
    while (begin < end && text[begin] == QChar(' ')) ++begin;
    while (end > begin && text[end - 1] == QChar(' ')) --end;
    QString body = text.mid(begin, end - begin);
    QString exponent;
    // The first 'e', in either case, starts the exponent, whose digits stay ungrouped.
    const int e = int(body.indexOf(QChar('e'), 0, Qt::CaseInsensitive));
    if (e >= 0) {
        exponent = body.mid(e);
        body.truncate(e);
    }
    // Old separators go first, so a text grouped before, or with misplaced separators, is grouped
    // anew.
    body.remove(separator);
    const int point = int(body.indexOf(decimal));
    // Walk left from the decimal separator, a separator before each full group of digits.
    int i = (point >= 0 ? point : int(body.size())) - 3;
    // Example with ',' and '.': in "1234567.5" the point is at 7, i=4 puts a separator before
    // "567", i=1 puts one before "234", and i=-2 stops the walk, giving "1,234,567.5". For "-123",
    // the sign ends the walk.
    while (i > 0 && body[i - 1].isDigit()) {
        body.insert(i, separator);
        i -= 3;
    }
    return text.left(begin) + body + exponent + text.mid(end);
}

bool IsNumericText(const QString& text)
{
    const QString plain = StripThousandSeparators(text).trimmed();
    if (plain.isEmpty()) return false;
    long double value = 0;
    return platform::TryStrToFloat(plain.toStdString(), value);
}

TcxSeparatedText SeparateThousandsKeepingCaret(const QString& text, int caret)
{
    const QString separated = InsertThousandSeparators(text);
    // Tested on the grouped text; a text that is not then numeric comes back unchanged with its
    // caret.
    if (!IsNumericText(separated)) return {text, caret};
    const QChar separator(platform::FormatSettings().ThousandSeparator);
    caret = std::clamp(caret, 0, int(text.size()));
    // Example: in "1234" a caret at 4 has four digits before it; in "1,234" the walk stops after
    // the fourth, at 5. A caret after "1" lands at 1, before the separator.
    const auto before = int(caret - text.left(caret).count(separator));
    int position = 0;
    for (int kept = 0; kept < before && position < separated.size(); ++position)
        if (separated[position] != separator) ++kept;
    return {separated, position};
}

TcxValueBounds ValueBoundsInForce(bool minAssigned, double minValue, bool maxAssigned, double maxValue)
{
    if (minAssigned != maxAssigned) return {minAssigned, maxAssigned};
    // When both bounds or neither are assigned, the values decide: min 10 with max 5 gives no
    // bounds, and so do equal values.
    const bool both = maxValue > minValue;
    return {both, both};
}

bool IsOutOfBounds(double value, const TcxValueBounds& bounds, double minValue, double maxValue)
{
    // Both bounds are inclusive: a value equal to a bound is in range.
    return (bounds.Min && value < minValue) || (bounds.Max && value > maxValue);
}

QString CutToMaxLength(const QString& text, int maxLength)
{
    if (maxLength <= 0 || text.size() <= maxLength) return text;
    int n = maxLength;
    // A cut that would end on a high surrogate ends one unit earlier, so the result can be
    // maxLength-1 long: "ab" plus a pair with limit 3 gives "ab".
    if (text[n - 1].isHighSurrogate()) --n;
    return text.left(n);
}

TcxInsertionResult PrepareInsertedText(const TcxTextInsertion& in)
{
    using S = TcxEditEditingStyle;
    TcxInsertionResult result;
    // Refused, with Accepted false; a paste into a no-edit editor is not refused here.
    if (in.KeyboardAction && in.Style == S::esNoEdit) return result;
    const bool wholeText = in.Style == S::esFixedList || in.Style == S::esNoEdit;
    const int size = int(in.Text.size());
    const int selStart = wholeText ? 0 : std::clamp(in.SelStart, 0, size);
    const int selLength = wholeText ? size : std::clamp(in.SelLength, 0, size - selStart);
    const QString before = in.Text.left(selStart);
    const QString after = in.Text.mid(selStart + selLength);
    // Only typing into a plain edit under a limit is cut. Pasted text and the list styles are not
    // limited here.
    if (in.KeyboardAction && in.Style == S::esEdit && in.MaxLength > 0) {
        QString head = before + in.Inserted;
        QString whole = head + after;
        head = CutToMaxLength(head, in.MaxLength);
        whole = CutToMaxLength(whole, in.MaxLength);
        // Example with limit 5: typing "xyz" into "abcd" at 4 gives "abcdx" with the caret at 5.
        // In a 5-unit text at the limit nothing fits, so the insertion is refused, as it is when
        // the text before the selection already exceeds the limit.
        if (head.size() < selStart || (head.size() == selStart && !in.Inserted.isEmpty())) return result;
        result = {true, whole, int(head.size())};
        return result;
    }
    if (in.Style == S::esFixedList)
        result = {true, in.Inserted, int(in.Inserted.size())};
    else
        result = {true, before + in.Inserted + after, selStart + int(in.Inserted.size())};
    return result;
}

}  // namespace cx
