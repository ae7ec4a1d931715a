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
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return c > ' ' && c < 0x7f; });
}

bool isHex(const QByteArray& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

void reportMalformed(const char* key)
{
    logger::instance()->warning(moduleName, "malformed system value, using the build's default",
                                QString::fromLatin1(key));
}

} // namespace

QByteArray buildKeys::scramblerKey()
{
    const QByteArray fromSystem = systemValue("scramblerKey");
    if (fromSystem.size() == scramblerKeyLength && isAscii(fromSystem))
        return fromSystem;
    if (!fromSystem.isEmpty())
        reportMalformed("scramblerKey");
    return QByteArrayLiteral(ZUV_DEFAULT_SCRAMBLER_KEY);
}

QByteArray buildKeys::scrambledPassphrase()
{
    const QByteArray fromSystem = systemValue("scrambledPassphrase");
    if (fromSystem.size() == 2 * passphraseLength && isHex(fromSystem))
        return QByteArray::fromHex(fromSystem);
    if (!fromSystem.isEmpty())
        reportMalformed("scrambledPassphrase");
    return QByteArray::fromHex(ZUV_DEFAULT_SCRAMBLED_PASSPHRASE);
}

} // namespace zuv
