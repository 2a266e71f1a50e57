// The standard edit mask: a fixed-length template of literal characters and editable positions,
// compiled from a mask text such as "!(999) 000-0000;0;_". It places typed or pasted characters
// into the template, checks that a masked text is complete and turns it into the value text the
// editor stores. Character classes and case conversion are ASCII-only on purpose: the mask
// language was made for single-byte text.
#pragma once

#include <QChar>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace cx {

class TcxStandardMaskManyItem;

// One position of the template.
class TcxStandardMaskCustomItem {
public:
    virtual ~TcxStandardMaskCustomItem() = default;
    // Whether the position takes `ch`; an editable position also converts the case of `ch`, taken
    // or not.
    virtual bool Accepts(QChar& ch) const = 0;
    // The editable positions descend from TcxStandardMaskManyItem; a literal answers null.
    virtual const TcxStandardMaskManyItem* AsManyItem() const { return nullptr; }
};

class TcxStandardMaskLiteralItem final : public TcxStandardMaskCustomItem {
public:
    explicit TcxStandardMaskLiteralItem(QChar literal) : m_literal(literal) {}
    QChar Literal() const { return m_literal; }
    // Exactly the literal, case included.
    bool Accepts(QChar& ch) const override { return ch == m_literal; }

private:
    QChar m_literal;
};

// An editable position: a character class, a case conversion and whether it may stay blank.
class TcxStandardMaskManyItem : public TcxStandardMaskCustomItem {
public:
    enum : std::uint8_t { ccUpper = 0, ccLower = 1, ccNone = 2 };

    TcxStandardMaskManyItem(std::uint8_t caseConversion, bool isOptional)
        : m_caseConversion(caseConversion), m_isOptional(isOptional) {}
    std::uint8_t CaseConversion() const { return m_caseConversion; }
    bool IsOptional() const { return m_isOptional; }

    bool Accepts(QChar& ch) const final;
    const TcxStandardMaskManyItem* AsManyItem() const final { return this; }

protected:
    virtual bool InClass(QChar ch) const = 0;

private:
    std::uint8_t m_caseConversion;
    bool m_isOptional;
};

class TcxStandardMaskAlphaItem final : public TcxStandardMaskManyItem {  // A-Z, a-z
public:
    using TcxStandardMaskManyItem::TcxStandardMaskManyItem;
protected:
    bool InClass(QChar ch) const override;
};

class TcxStandardMaskAlphaNumericItem final : public TcxStandardMaskManyItem {  // 0-9, A-Z, a-z
public:
    using TcxStandardMaskManyItem::TcxStandardMaskManyItem;
protected:
    bool InClass(QChar ch) const override;
};

class TcxStandardMaskASCIIItem final : public TcxStandardMaskManyItem {  // every character
public:
    using TcxStandardMaskManyItem::TcxStandardMaskManyItem;
protected:
    bool InClass(QChar) const override { return true; }
};

class TcxStandardMaskNumericItem final : public TcxStandardMaskManyItem {  // 0-9
public:
    using TcxStandardMaskManyItem::TcxStandardMaskManyItem;
protected:
    bool InClass(QChar ch) const override;
};

class TcxStandardMaskNumericSymbolItem final : public TcxStandardMaskManyItem {  // +, -, 0-9; always optional
public:
    explicit TcxStandardMaskNumericSymbolItem(std::uint8_t caseConversion) : TcxStandardMaskManyItem(caseConversion, true) {}
protected:
    bool InClass(QChar ch) const override;
};

// The compiled template. Mask syntax: a leading "!" fills the template from its end; ">" and "<"
// convert the following editable positions to upper and lower case, "<>" stops converting; "\"
// makes the next character a literal; L/l letter, A/a letter or digit, C/c any character, 0/9
// digit (upper case letters and "0" required, the others optional), "#" digit or sign; ":" and
// "/" stand for the locale's time and date separators, read when compiling; a tail ";1" or ";0"
// says whether literals belong to the value text, ";1;x" or ";0;x" also sets the blank character.
class TcxStandardMask {
public:
    TcxStandardMask() = default;
    TcxStandardMask(const TcxStandardMask&) = delete;
    TcxStandardMask& operator=(const TcxStandardMask&) = delete;
    ~TcxStandardMask();

    // Never fails: every character of the text is an item or a setting.
    void Compile(const QString& maskText);
    void Clear();

    int Count() const { return int(m_items.size()); }
    const TcxStandardMaskCustomItem& Items(int index) const { return *m_items.at(size_t(index)); }
    bool IsEditable(int index) const { return Items(index).AsManyItem() != nullptr; }

    QChar BlankChar() const { return m_blankChar; }
    bool FillsFromEnd() const { return m_fillsFromEnd; }
    bool SavesLiterals() const { return m_savesLiterals; }
    const QString& MaskText() const { return m_maskText; }

    // One character per position: the literal, or the blank character.
    QString EmptyDisplayText() const;
    // A space per editable position, and the literals when they are saved.
    QString EmptyValueText() const;
    // Places the characters of `text` into the template (from its end when it fills from the
    // end) and replaces `text` by the masked text, always Count() characters long. A character
    // moves on to the next position that takes it; one that no further position takes is dropped.
    // Without literalsInText, and when literals are not saved, literal positions are passed over.
    void Format(QString& text, bool useConvertedChars, bool literalsInText) const;
    // The value text of a masked text: blank positions become spaces, literals stay when saved.
    void ExtractValueText(QString& text) const;
    // Whether a masked text is complete; converts the case of its characters in place.
    bool IsFullyValid(QString& text) const;

private:
    void AddItem(std::unique_ptr<TcxStandardMaskCustomItem> item) { m_items.push_back(std::move(item)); }
    // Reads a ";" tail at `index` of the text; false when it is an ordinary literal.
    bool ReadFieldSeparator(const QString& text, int index);

    QChar m_blankChar = u'_';
    std::vector<std::unique_ptr<TcxStandardMaskCustomItem>> m_items;
    bool m_fillsFromEnd = false;
    bool m_savesLiterals = true;
    QString m_maskText;
};

}  // namespace cx
