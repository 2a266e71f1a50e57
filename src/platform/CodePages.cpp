/*
 * Maps Windows code page numbers to iconv charset names and converts text between those code pages
 * and QString, going through iconv into native-order UTF-16. CodePageCharset resolves the number,
 * with CP_ACP standing for the default page. AnsiToWide and WideToAnsi hand UTF-8 to Qt directly
 * and otherwise open a Converter, whose Run loop replaces each unconvertible sequence and goes on.
 * A page with no charset raises EConvertError.
 */
#include "platform/CodePages.h"

#include "platform/SysUtils.h"

#include <QStringDecoder>
#include <QtEndian>

#include <cerrno>
#include <iconv.h>
#include <vector>

namespace platform {

namespace {

// Native byte order lets iconv's UTF-16 output be read as QChar units in place, and lets
// QString::utf16() be fed to iconv unchanged.
constexpr const char* kWideCharset = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE";

// One iconv conversion descriptor, closed when it goes.
class Converter {
public:
    // iconv_open returns (iconv_t)-1 on failure; Valid tests for that, and the destructor closes
    // only a descriptor that opened.
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (Valid()) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in`; on a sequence it cannot convert it appends `replacement`, skips
    // `skip(in, left)` input bytes and goes on.
    template <class Skip>
    QByteArray Run(const char* in, size_t left, const QByteArray& replacement, Skip skip)
    {
        QByteArray out;
        std::vector<char> buffer(4096);
        // Resets the descriptor's shift state, so nothing from an earlier Run on it carries into
        // this one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        while (left > 0) {
            char* dst = buffer.data();
            size_t room = buffer.size();
            const size_t rc = iconv(m_cd, &src, &left, &dst, &room);
            // iconv moves dst up to the point where it stopped, so the output made before an error
            // or a full buffer is kept.
            out.append(buffer.data(), qsizetype(dst - buffer.data()));
            if (rc != size_t(-1)) continue;
            // E2BIG only means the buffer filled; its bytes were appended above, so the loop goes
            // round again with an empty buffer.
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (a sequence cut off at the end): replace and move on.
            out.append(replacement);
            // Capped by what is left: a skip of 2 with only 1 byte remaining moves 1 byte and ends
            // the loop.
            const size_t n = std::min(left, skip(src, left));
            src += n;
            left -= n;
            // Resets the state again, so conversion restarts cleanly after the skipped bytes.
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        char* dst = buffer.data();
        size_t room = buffer.size();
        iconv(m_cd, nullptr, nullptr, &dst, &room);  // any shift sequence to close the output
        out.append(buffer.data(), qsizetype(dst - buffer.data()));
        return out;
    }

private:
    iconv_t m_cd;
};

[[noreturn]] void ThrowUnknown(int codePage)
{
    throw EConvertError("Code page " + std::to_string(codePage) + " is not supported");
}

}  // namespace

int DefaultAnsiCodePage() { return CP_UTF8; }

QByteArray CodePageCharset(int codePage)
{
    // CP_ACP is resolved first, so 0 names the same charset as CP_UTF8.
    if (codePage == CP_ACP) codePage = DefaultAnsiCodePage();
    switch (codePage) {
    case CP_UTF8: return "UTF-8";
    case 20127: return "ASCII";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    default: break;
    }
    // For example, 28595 gives 28595 - 28590 = 5, so "ISO-8859-5".
    if (codePage >= 28591 && codePage <= 28599) return "ISO-8859-" + QByteArray::number(codePage - 28590);
    if (codePage <= 0 || codePage > 65535) return {};
    // Any other page from 1 to 65535 is tried as "CP<n>", for example 1251 as "CP1251", and is
    // accepted only if iconv can open a conversion from it to UTF-16.
    const QByteArray name = "CP" + QByteArray::number(codePage);
    Converter probe(kWideCharset, name.constData());
    return probe.Valid() ? name : QByteArray();
}

bool IsCodePageSupported(int codePage) { return !CodePageCharset(codePage).isEmpty(); }

QString Utf8ToText(const QByteArray& bytes)
{
    // Stateless keeps nothing between calls, and ConvertInitialBom keeps a leading U+FEFF as a
    // character instead of dropping it.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder(bytes);
}

QString AnsiToWide(const QByteArray& text, int codePage)
{
    const QByteArray charset = CodePageCharset(codePage);
    if (charset.isEmpty()) ThrowUnknown(codePage);
    if (charset == "UTF-8") return Utf8ToText(text);
    // This comes after the charset check, so an unknown page raises even for empty text.
    if (text.isEmpty()) return {};
    Converter cd(kWideCharset, charset.constData());
    if (!cd.Valid()) ThrowUnknown(codePage);
    // Written as two native-order bytes, the same form as the rest of the UTF-16 output.
    const char16_t replacement = 0xFFFD;
    const QByteArray wide = cd.Run(text.constData(), size_t(text.size()),
                                   QByteArray(reinterpret_cast<const char*>(&replacement), 2),
                                   [](const char*, size_t) { return size_t(1); });
    return QString(reinterpret_cast<const QChar*>(wide.constData()), wide.size() / 2);
}

QByteArray WideToAnsi(const QString& text, int codePage)
{
    const QByteArray charset = CodePageCharset(codePage);
    if (charset.isEmpty()) ThrowUnknown(codePage);
    if (charset == "UTF-8") return text.toUtf8();
    if (text.isEmpty()) return {};
    Converter cd(charset.constData(), kWideCharset);
    if (!cd.Valid()) ThrowUnknown(codePage);
    // Skip one UTF-16 character: a surrogate pair counts as one.
    auto skip = [](const char* p, size_t left) -> size_t {
        if (left >= 4) {
            const char16_t first = qFromUnaligned<char16_t>(p);
            const char16_t second = qFromUnaligned<char16_t>(p + 2);
            if (QChar::isHighSurrogate(first) && QChar::isLowSurrogate(second)) return 4;
        }
        return 2;
    };
    // QString size counts UTF-16 units, so the byte length is twice that.
    return cd.Run(reinterpret_cast<const char*>(text.utf16()), size_t(text.size()) * 2, QByteArray("?"), skip);
}

}  // namespace platform
