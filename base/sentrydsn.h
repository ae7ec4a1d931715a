#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace zuv {

// The crash-report service's address: "https://<public key>@<host>/<project>".
// The key is 32 lowercase hexadecimal digits; plain http is accepted only for
// a loopback host (tests and the local demo).
class sentryDsn
{
public:
    // An invalid DSN and the reason when text is not one the program sends to.
    static sentryDsn parse(const QString& text, QString* error);

    bool isValid() const { return m_envelopeUrl.isValid(); }
    // "<scheme>://<host>[:port][<path prefix>]/api/<project>/envelope/"
    QUrl envelopeUrl() const { return m_envelopeUrl; }
    // The X-Sentry-Auth header's value.
    QByteArray authHeader() const;

private:
    QString m_publicKey;
    QUrl m_envelopeUrl;
};

} // namespace zuv
