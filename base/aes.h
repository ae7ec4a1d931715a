#pragma once

#include <QByteArray>
#include <QString>

namespace zuv {

// AES-256-CBC with PKCS#7 padding over texts of the form
// "<base64 IV>.<base64 cipher text>", the form the platform provisions its
// encrypted keys in. The key is the lower-case hexadecimal MD5 digest of the
// passphrase's local 8-bit bytes, its 32 characters taken as the 32 key bytes.
// Reentrant: each call has its own cipher context.
class aes
{
public:
    explicit aes(const QString& passphrase);

    // The plain bytes, or an empty result (with one warning) when the input
    // is malformed, its IV is not 16 bytes or the decryption fails (wrong
    // passphrase, damaged data): never a part of the plain text.
    QByteArray decrypt(const QString& input) const;
    // The whole input, zero bytes included, under a new random IV. Base64
    // without trailing "=", as the platform writes it.
    QString encrypt(const QByteArray& plain) const;

private:
    QByteArray key() const;

    QString m_passphrase;
};

} // namespace zuv
