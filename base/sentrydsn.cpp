/*
 * Turns a DSN text into the envelope address and the header that goes with it. parse() stops at
 * the first check that fails, sets *error to its reason and returns an object whose URL is empty,
 * which isValid() reports as false. On success *error is left as it was.
 */
#include "base/sentrydsn.h"

#include "base/appinfo.h"
#include "base/loopback.h"

#include <QRegularExpression>

namespace zuv {

sentryDsn sentryDsn::parse(const QString& text, QString* error)
{
    static const QRegularExpression key(QStringLiteral("^[0-9a-f]{32}$"));
    static const QRegularExpression projectPath(QStringLiteral("^(.*)/(\\d+)$"));
    const QUrl url(text, QUrl::StrictMode);
    const QRegularExpressionMatch path = projectPath.match(url.path());
    if (!url.isValid() || url.host().isEmpty()) {
        *error = QStringLiteral("not a URL with a host");
    } else if (!loopback::securedOrLoopback(url)) {
        *error = QStringLiteral("not https (http only for a loopback host)");
    } else if (!key.match(url.userName()).hasMatch()) {
        *error = QStringLiteral("the user part is not a key of 32 lowercase hexadecimal digits");
    } else if (!path.hasMatch() || url.hasQuery() || url.hasFragment()) {
        *error = QStringLiteral("the path is not a project number");
    } else {
        sentryDsn dsn;
        dsn.m_publicKey = url.userName();
        // The key leaves the URL here and travels in authHeader() instead.
        QUrl envelope = url.adjusted(QUrl::RemoveUserInfo);
        // The greedy first group takes all up to the last slash, so the path "/a/b/42" becomes
        // "/a/b/api/42/envelope/".
        envelope.setPath(path.captured(1) + "/api/" + path.captured(2) + "/envelope/");
        dsn.m_envelopeUrl = envelope;
        return dsn;
    }
    return sentryDsn();
}

QByteArray sentryDsn::authHeader() const
{
    return "Sentry sentry_version=7, sentry_client=" + QByteArray(appInfo::productName) + '/'
           + QByteArray(appInfo::version) + ", sentry_key=" + m_publicKey.toLatin1();
}

} // namespace zuv
