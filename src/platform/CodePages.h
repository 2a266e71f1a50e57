// ANSI text in a Windows code page and wide (UTF-16) text, converted through iconv. Code page 0
// (CP_ACP) is the default ANSI code page, which on this system is UTF-8.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

constexpr int CP_ACP = 0;
constexpr int CP_UTF8 = 65001;

int DefaultAnsiCodePage();  // CP_UTF8
// The iconv name of a Windows code page ("CP1251", "UTF-8", ...); empty when it has none here.
QByteArray CodePageCharset(int codePage);
bool IsCodePageSupported(int codePage);

// Bytes that are no character of the code page become U+FFFD, as the Windows call without
// strict checking does. An unknown code page raises EConvertError.
QString AnsiToWide(const QByteArray& text, int codePage);
// Characters the code page lacks become '?'. An unknown code page raises EConvertError.
QByteArray WideToAnsi(const QString& text, int codePage);
// UTF-8 bytes as the text they were written from: a leading U+FEFF is a character of the text,
// not a byte-order mark to drop.
QString Utf8ToText(const QByteArray& bytes);

}  // namespace platform
