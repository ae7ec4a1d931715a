/*
 * Hands each envelope over to the object's own thread, posts it there and handles the answer in
 * the reply's finished handler. The atomic count of unanswered envelopes goes up in send() and
 * down once per finished reply, whether it was accepted or not.
 */
#include "base/envelopesender.h"

#include "base/logger.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace zuv {

envelopeSender::envelopeSender(const sentryDsn& dsn, QObject* parent)
    : QObject(parent)
    , m_dsn(dsn)
    , m_network(new QNetworkAccessManager(this))
{
}

void envelopeSender::send(const QByteArray& envelope, const QString& file)
{
    // Counted before queueing, so unanswered() already includes an envelope whose post has not
    // started.
    ++m_unanswered;
    // The network manager may only be used from its own thread; the lambda copies both arguments
    // because the caller's may be gone when it runs.
    QMetaObject::invokeMethod(this, [this, envelope, file] { post(envelope, file); }, Qt::QueuedConnection);
}

void envelopeSender::post(const QByteArray& envelope, const QString& file)
{
    QNetworkRequest request(m_dsn.envelopeUrl());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-sentry-envelope"));
    request.setRawHeader("X-Sentry-Auth", m_dsn.authHeader());
    QNetworkReply* reply = m_network->post(request, envelope);
    connect(reply, &QNetworkReply::finished, this, [this, reply, file] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Without an HTTP answer the attribute is empty and status is 0, which fails the test; 204
        // / 100 is 2 and passes.
        const bool accepted = reply->error() == QNetworkReply::NoError && status / 100 == 2;
        if (accepted && !file.isEmpty())
            QFile::remove(file);
        // A warning, not an error: an error would be one more envelope to send.
        if (!accepted) {
            logger::instance()->warning(logger::classModule(this), "crash-report service did not accept an envelope",
                                        QStringLiteral("status %1, error %2").arg(status).arg(reply->error()));
        }
        // Lowered before the signal, so a directly connected slot that reads unanswered() no
        // longer counts this envelope.
        --m_unanswered;
        Q_EMIT finished(accepted);
    });
}

} // namespace zuv
