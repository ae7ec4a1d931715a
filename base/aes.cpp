#include "base/aes.h"

#include "base/logger.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <openssl/evp.h>

#include <limits>
#include <memory>
#include <optional>

namespace zuv {

namespace {

constexpr auto moduleName = "class zuv::aes";
constexpr int ivLength = 16;
constexpr char ivAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

using cipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

enum class direction { decrypt = 0, encrypt = 1 };

// Both steps of the cipher over the whole input; nothing when any step fails.
std::optional<QByteArray> runCipher(direction way, const QByteArray& key, const QByteArray& iv, const QByteArray& input)
{
    // The cipher counts in int, and the output has a block more than the input.
    if (input.size() > std::numeric_limits<int>::max() - 2 * ivLength)
        return std::nullopt;
    cipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.constData());
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, keyBytes, ivBytes,
                                      static_cast<int>(way)) != 1)
        return std::nullopt;
    QByteArray output(input.size() + EVP_CIPHER_CTX_block_size(context.get()), Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int updated = 0;
    int finished = 0;
    if (EVP_CipherUpdate(context.get(), out, &updated,
                         reinterpret_cast<const unsigned char*>(input.constData()),
                         static_cast<int>(input.size())) != 1
        || EVP_CipherFinal_ex(context.get(), out + updated, &finished) != 1)
        return std::nullopt;
    output.truncate(updated + finished);
    return output;
}

QByteArray randomIv()
{
    QByteArray iv(ivLength, Qt::Uninitialized);
    for (char& c : iv)
        c = ivAlphabet[QRandomGenerator::system()->bounded(static_cast<int>(sizeof(ivAlphabet) - 1))];
    return iv;
}

void warn(const char* description)
{
    logger::instance()->warning(moduleName, QString::fromLatin1(description));
}

} // namespace

aes::aes(const QString& passphrase)
    : m_passphrase(passphrase)
{
}

QByteArray aes::decrypt(const QString& input) const
{
    const QStringList parts = input.split(QLatin1Char('.'));
    if (parts.size() < 2) {
        warn("aes::decrypt: malformed input, missing '.' separator");
        return {};
    }
    const QByteArray iv = QByteArray::fromBase64(parts[0].toLatin1());
    if (iv.size() != ivLength) {
        warn("aes::decrypt: the IV is not 16 bytes");
        return {};
    }
    const auto plain = runCipher(direction::decrypt, key(), iv, QByteArray::fromBase64(parts[1].toLatin1()));
    if (!plain) {
        warn("aes::decrypt: decryption failed (wrong passphrase or damaged data)");
        return {};
    }
    return *plain;
}

QString aes::encrypt(const QByteArray& plain) const
{
    const QByteArray iv = randomIv();
    const auto cipher = runCipher(direction::encrypt, key(), iv, plain);
    if (!cipher) {
        warn("aes::encrypt: encryption failed");
        return {};
    }
    const auto form = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;
    return QString::fromLatin1(iv.toBase64(form) + '.' + cipher->toBase64(form));
}

QByteArray aes::key() const
{
    return QCryptographicHash::hash(m_passphrase.toLocal8Bit(), QCryptographicHash::Md5).toHex();
}

} // namespace zuv
