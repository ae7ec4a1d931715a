#include "base/aes.h"

#include "base/logger.h"

#include <QCryptographicHash>
#include <QLibrary>
#include <QRandomGenerator>

#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <limits>
#include <memory>
#include <optional>
#include <type_traits>

namespace zuv {

namespace {

constexpr auto moduleName = "class zuv::aes";
constexpr int ivLength = 16;
constexpr char ivAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The cipher's functions, from the system's libcrypto loaded at the first
// use: most runs never need it, and linking it would keep its few MiB
// resident in every process from the start.
struct cipherLibrary
{
    decltype(&EVP_CIPHER_CTX_new) newContext = nullptr;
    decltype(&EVP_CIPHER_CTX_free) freeContext = nullptr;
    decltype(&EVP_aes_256_cbc) aes256Cbc = nullptr;
    decltype(&EVP_CipherInit_ex) init = nullptr;
    decltype(&EVP_CipherUpdate) update = nullptr;
    decltype(&EVP_CipherFinal_ex) finish = nullptr;

    bool complete() const { return newContext && freeContext && aes256Cbc && init && update && finish; }
};

// The functions, or an incomplete set, with a warning, when the library or
// one of them is missing. The library stays loaded when the QLibrary ends.
cipherLibrary loadCipherLibrary()
{
    QLibrary library(QStringLiteral("crypto"), OPENSSL_VERSION_MAJOR);
    cipherLibrary functions;
    if (library.load()) {
        const auto resolve = [&library](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        };
        resolve(functions.newContext, "EVP_CIPHER_CTX_new");
        resolve(functions.freeContext, "EVP_CIPHER_CTX_free");
        resolve(functions.aes256Cbc, "EVP_aes_256_cbc");
        resolve(functions.init, "EVP_CipherInit_ex");
        resolve(functions.update, "EVP_CipherUpdate");
        resolve(functions.finish, "EVP_CipherFinal_ex");
    }
    if (!functions.complete())
        logger::instance()->warning(moduleName, QStringLiteral("the cipher library cannot be used"),
                                    library.errorString());
    return functions;
}

// Null when the library cannot be used.
const cipherLibrary* cipherFunctions()
{
    static const cipherLibrary functions = loadCipherLibrary();
    return functions.complete() ? &functions : nullptr;
}

enum class direction { decrypt = 0, encrypt = 1 };

// Both steps of the cipher over the whole input; nothing when any step fails.
std::optional<QByteArray> runCipher(direction way, const QByteArray& key, const QByteArray& iv, const QByteArray& input)
{
    // The cipher counts in int, and the output has a block more than the input.
    if (input.size() > std::numeric_limits<int>::max() - 2 * ivLength)
        return std::nullopt;
    const cipherLibrary* cipher = cipherFunctions();
    if (!cipher)
        return std::nullopt;
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(cipher->newContext(),
                                                                                  cipher->freeContext);
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.constData());
    if (!context
        || cipher->init(context.get(), cipher->aes256Cbc(), nullptr, keyBytes, ivBytes, static_cast<int>(way)) != 1)
        return std::nullopt;
    // The AES block is as long as the IV.
    QByteArray output(input.size() + ivLength, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int updated = 0;
    int finished = 0;
    if (cipher->update(context.get(), out, &updated, reinterpret_cast<const unsigned char*>(input.constData()),
                       static_cast<int>(input.size())) != 1
        || cipher->finish(context.get(), out + updated, &finished) != 1)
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
