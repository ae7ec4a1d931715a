/*
 * Finds each key by reading its sources in turn and taking the first text that passes the format
 * check for that key. Both public functions share one lookup and differ only in names, build
 * default and check. Nothing is cached, so each call reads the sources again.
 */
#include "base/buildkeys.h"

#include "base/logger.h"
#include "platform/registry.h"

#include <algorithm>
#include <cctype>

namespace zuv {

namespace {

constexpr auto moduleName = "class zuv::buildKeys";
constexpr qsizetype scramblerKeyLength = 16;
constexpr qsizetype passphraseLength = 64;

QByteArray systemValue(const char* key)
{
    return registry::value(registry::scope::system, QString::fromLatin1(key)).toString().toLatin1();
}

bool isAscii(const QByteArray& bytes)
{
    // Bytes from 0x80 up fail whether char is signed (negative) or unsigned (not below 0x7f);
    // spaces and control characters fail too.
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return c > ' ' && c < 0x7f; });
}

bool isHex(const QByteArray& text)
{
    // The cast matters: isxdigit is undefined for negative values.
    return std::all_of(text.cbegin(), text.cend(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

void reportMalformed(const char* key)
{
    logger::instance()->warning(moduleName, "malformed key value, passed over", QString::fromLatin1(key));
}

bool isScramblerKey(const QByteArray& value)
{
    return value.size() == scramblerKeyLength && isAscii(value);
}

bool isScrambledPassphrase(const QByteArray& value)
{
    // Two digits make a byte, so 64 bytes need 128 digits.
    return value.size() == 2 * passphraseLength && isHex(value);
}

// The first well-formed value of the environment, the system configuration
// and the build; empty when none is.
QByteArray firstValue(const char* environmentName, const char* systemKey, const QByteArray& buildValue,
                      bool (*wellFormed)(const QByteArray&))
{
    for (const auto& [source, value] : {std::pair{environmentName, qgetenv(environmentName)},
                                        std::pair{systemKey, systemValue(systemKey)}}) {
        if (wellFormed(value))
            return value;
        // An unset source is empty and passed over silently.
        if (!value.isEmpty())
            reportMalformed(source);
    }
    return wellFormed(buildValue) ? buildValue : QByteArray();
}

} // namespace

QByteArray buildKeys::scramblerKey()
{
    return firstValue("ZUV_SCRAMBLER_KEY", "scramblerKey", QByteArrayLiteral(ZUV_DEFAULT_SCRAMBLER_KEY),
                      isScramblerKey);
}

QByteArray buildKeys::scrambledPassphrase()
{
    // The check runs on the digits, before decoding; an empty result stays empty.
    return QByteArray::fromHex(firstValue("ZUV_SCRAMBLED_PASSPHRASE", "scrambledPassphrase",
                                          QByteArrayLiteral(ZUV_DEFAULT_SCRAMBLED_PASSPHRASE), isScrambledPassphrase));
}

} // namespace zuv
