/*
 * Compiles a mask text into a row of positions, each either a literal character or an editable
 * position of a character class, and uses that row to build empty texts, place typed characters,
 * extract value texts and check completeness. Compile reads the text left to right. NewManyItem
 * turns class letters into editable positions, other characters become literals, and Compile
 * tracks the current case mode and reads an optional ";" tail for the saved-literals flag and the
 * blank character. Format, ExtractValueText and IsFullyValid walk the same item list by index, so
 * a masked text holds one character per item. The fill direction, saved-literals flag and blank
 * character that Compile sets change how each of them works.
 */
#include "controls/edit/cxStandardMask.h"

#include "platform/SysUtils.h"

namespace cx {

namespace {

// Plain code-point ranges, so accented letters, letters of other scripts and other digit forms
// fall outside every class.
bool IsAsciiUpper(QChar ch) { return ch >= u'A' && ch <= u'Z'; }
bool IsAsciiLower(QChar ch) { return ch >= u'a' && ch <= u'z'; }
bool IsAsciiLetter(QChar ch) { return IsAsciiUpper(ch) || IsAsciiLower(ch); }
bool IsAsciiDigit(QChar ch) { return ch >= u'0' && ch <= u'9'; }

// The editable position a mask character stands for, or null.
std::unique_ptr<TcxStandardMaskManyItem> NewManyItem(QChar c, std::uint8_t caseMode)
{
    // Upper-case class letters and "0" give required positions (second argument false), lower-case
    // letters and "9" optional ones. "#" is optional through its own constructor. Any other
    // character gives null and is left to Compile's switch.
    switch (c.unicode()) {
    case u'L': return std::make_unique<TcxStandardMaskAlphaItem>(caseMode, false);
    case u'l': return std::make_unique<TcxStandardMaskAlphaItem>(caseMode, true);
    case u'A': return std::make_unique<TcxStandardMaskAlphaNumericItem>(caseMode, false);
    case u'a': return std::make_unique<TcxStandardMaskAlphaNumericItem>(caseMode, true);
    case u'C': return std::make_unique<TcxStandardMaskASCIIItem>(caseMode, false);
    case u'c': return std::make_unique<TcxStandardMaskASCIIItem>(caseMode, true);
    case u'0': return std::make_unique<TcxStandardMaskNumericItem>(caseMode, false);
    case u'9': return std::make_unique<TcxStandardMaskNumericItem>(caseMode, true);
    case u'#': return std::make_unique<TcxStandardMaskNumericSymbolItem>(caseMode);
    default: return nullptr;
    }
}

// Precondition: `item` is a literal, that is its AsManyItem() is null. The static_cast does not
// check this.
QChar LiteralOf(const TcxStandardMaskCustomItem& item) { return static_cast<const TcxStandardMaskLiteralItem&>(item).Literal(); }

}  // namespace

bool TcxStandardMaskManyItem::Accepts(QChar& ch) const
{
    // The class test is made on the character as given, before conversion, and the conversion
    // happens whether or not the position takes it. Example: a digit position under ccUpper given
    // 'b' refuses it but still turns it into 'B'.
    const bool accepted = InClass(ch);
    if (m_caseConversion == ccUpper && IsAsciiLower(ch))
        ch = QChar(ch.unicode() - u'a' + u'A');
    else if (m_caseConversion == ccLower && IsAsciiUpper(ch))
        ch = QChar(ch.unicode() - u'A' + u'a');
    return accepted;
}

bool TcxStandardMaskAlphaItem::InClass(QChar ch) const { return IsAsciiLetter(ch); }
bool TcxStandardMaskAlphaNumericItem::InClass(QChar ch) const { return IsAsciiLetter(ch) || IsAsciiDigit(ch); }
bool TcxStandardMaskNumericItem::InClass(QChar ch) const { return IsAsciiDigit(ch); }
bool TcxStandardMaskNumericSymbolItem::InClass(QChar ch) const { return IsAsciiDigit(ch) || ch == u'+' || ch == u'-'; }

TcxStandardMask::~TcxStandardMask() = default;

void TcxStandardMask::Clear()
{
    m_maskText.clear();
    m_fillsFromEnd = false;
    m_savesLiterals = true;
    m_blankChar = u'_';
    m_items.clear();
}

bool TcxStandardMask::ReadFieldSeparator(const QString& text, int index)
{
    // `following` counts the characters after the ';' at `index`. Example: "00;1;_" with index 2
    // gives 3, a flag '1' at 3, ';' at 4 and the blank character '_' at 5.
    const qsizetype following = text.size() - index - 1;
    const auto isFlag = [&](qsizetype i) { return text[i] == u'0' || text[i] == u'1'; };
    // Only a tail that reaches exactly to the end of the text counts. A ';' followed by anything
    // else is an ordinary literal.
    if (following == 3 && isFlag(index + 1) && text[index + 2] == u';') {
        m_savesLiterals = text[index + 1] == u'1';
        m_blankChar = text[index + 3];
        return true;
    }
    if (following == 1 && isFlag(index + 1)) {
        m_savesLiterals = text[index + 1] == u'1';
        return true;
    }
    return false;
}

void TcxStandardMask::Compile(const QString& text)
{
    const QString maskText = text;  // the text may be this mask's own, which Clear empties
    Clear();
    m_maskText = maskText;
    int i = 0;
    // Only a leading '!' sets the fill direction; one anywhere else becomes a literal through the
    // default case.
    if (maskText.startsWith(u'!')) {
        m_fillsFromEnd = true;
        i = 1;
    }
    std::uint8_t caseMode = TcxStandardMaskManyItem::ccNone;
    // The separators are read once here, so the compiled items keep the ones in force at this
    // call.
    const platform::TFormatSettings& settings = platform::FormatSettings();
    for (; i < maskText.size(); ++i) {
        const QChar c = maskText[i];
        if (auto item = NewManyItem(c, caseMode)) {
            AddItem(std::move(item));
            continue;
        }
        switch (c.unicode()) {
        case u'>': caseMode = TcxStandardMaskManyItem::ccUpper; break;
        case u'<':
            // "<>" takes both characters, so the '>' is not read again as a switch to upper case.
            if (i + 1 < maskText.size() && maskText[i + 1] == u'>') {
                caseMode = TcxStandardMaskManyItem::ccNone;
                ++i;
            } else {
                caseMode = TcxStandardMaskManyItem::ccLower;
            }
            break;
        case u'\\':
            // The backslash itself makes no item; a backslash that ends the text adds nothing.
            if (++i < maskText.size()) AddItem(std::make_unique<TcxStandardMaskLiteralItem>(maskText[i]));
            break;
        case u':': AddItem(std::make_unique<TcxStandardMaskLiteralItem>(QChar::fromLatin1(settings.TimeSeparator))); break;
        case u'/': AddItem(std::make_unique<TcxStandardMaskLiteralItem>(QChar::fromLatin1(settings.DateSeparator))); break;
        case u';':
            // A valid tail ends compiling; its characters make no items.
            if (ReadFieldSeparator(maskText, i)) return;
            AddItem(std::make_unique<TcxStandardMaskLiteralItem>(c));
            break;
        default: AddItem(std::make_unique<TcxStandardMaskLiteralItem>(c)); break;
        }
    }
}

QString TcxStandardMask::EmptyDisplayText() const
{
    QString text;
    text.reserve(Count());
    for (const auto& item : m_items) {
        // Gives one character per item, so the result is always Count() characters long.
        text += item->AsManyItem() ? m_blankChar : LiteralOf(*item);
    }
    return text;
}

QString TcxStandardMask::EmptyValueText() const
{
    QString text;
    for (const auto& item : m_items) {
        // Example: for "(000)" with literals saved this gives "(   )"; with ";0" it gives three
        // spaces.
        if (item->AsManyItem())
            text += u' ';
        else if (m_savesLiterals)
            text += LiteralOf(*item);
    }
    return text;
}

void TcxStandardMask::Format(QString& text, bool useConvertedChars, bool literalsInText) const
{
    // Starts from the empty template, so a position that no character reaches keeps the blank
    // character or its literal.
    QString result = EmptyDisplayText();
    // `d` is the step direction and `k` the next position a character may take; from the end both
    // run backwards.
    const int d = m_fillsFromEnd ? -1 : 1;
    const int count = Count();
    // Literals are searched only when they belong to the text being placed, either because they
    // are saved or because the caller says the text contains them.
    const bool skipLiterals = !m_savesLiterals && !literalsInText;
    int k = m_fillsFromEnd ? count - 1 : 0;
    const qsizetype n = text.size();
    for (qsizetype step = 0; step < n; ++step) {
        // When filling from the end the text is read from its end as well, so its last character
        // lands in the last position that takes it.
        const QChar c = text[m_fillsFromEnd ? n - 1 - step : step];
        // The search starts at `k` and moves only forwards in the fill direction. A character that
        // no position from there takes leaves `k` alone and is dropped. Example: "(000)" with
        // literals searched and text "12": '1' is refused by '(' and taken at 1, '2' is taken at
        // 2, giving "(12_)".
        for (int j = k; j >= 0 && j < count; j += d) {
            const TcxStandardMaskCustomItem& item = *m_items[size_t(j)];
            const bool editable = item.AsManyItem() != nullptr;
            if (skipLiterals && !editable) continue;
            // Every position sees the character as typed: a position that refuses it must not
            // hand the next one its own case conversion.
            QChar converted = c;
            if (item.Accepts(converted)) {
                result[j] = useConvertedChars ? converted : c;
                k = j + d;
                break;
            }
            // A blank or a space claims an editable position and leaves it blank, so the spaces of
            // a value text keep their places.
            if (editable && (c == m_blankChar || c == u' ')) {
                k = j + d;
                break;
            }
        }
    }
    text = result;
}

void TcxStandardMask::ExtractValueText(QString& text) const
{
    QString value;
    // Only as many characters as there are positions are read; any longer tail is ignored.
    const int n = int(std::min<qsizetype>(text.size(), Count()));
    for (int i = 0; i < n; ++i) {
        const bool editable = IsEditable(i);
        if (editable)
            value += text[i] == m_blankChar ? QChar(u' ') : text[i];
        else if (m_savesLiterals)
            value += text[i];
    }
    text = value;
}

bool TcxStandardMask::IsFullyValid(QString& text) const
{
    // A masked text must have exactly one character per position.
    if (text.size() != Count()) return false;
    for (int i = 0; i < Count(); ++i) {
        const TcxStandardMaskCustomItem& item = *m_items[size_t(i)];
        const QChar typed = text[i];
        QChar ch = typed;
        const bool accepted = item.Accepts(ch);
        // The case conversion is written back even when the position refuses the character.
        text[i] = ch;
        if (accepted) continue;
        const TcxStandardMaskManyItem* many = item.AsManyItem();
        // A refused character passes only at an optional editable position, and only when it is
        // the blank character or a space. A literal mismatch, or a required position left blank,
        // fails.
        if (!many || !many->IsOptional() || (typed != m_blankChar && typed != u' ')) return false;
    }
    return true;
}

}  // namespace cx
