/*
 * Hashes a byte string with Qt's MD5 and returns the digest as upper-case hexadecimal text.
 */
#include "platform/Hashes.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace platform {

std::string Md5Hex(const std::string& bytes)
{
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), QCryptographicHash::Md5);
    return digest.toHex().toUpper().toStdString();
}

}  // namespace platform
