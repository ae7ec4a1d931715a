/*
 * Carries one HTTP request together with its values and, once set, its reply, and relays the
 * reply's signals as its own. A reply ends in either finished or errorOccurred, and both schedule
 * its deletion. An optional timer aborts a reply that takes too long, which then ends like other
 * failures.
 */
#include "backend/networkrequest.h"

#include "base/timer.h"
#include "base/timesource.h"

namespace zuv {

networkRequest::networkRequest(QNetworkAccessManager::Operation operation, const QNetworkRequest& request,
                               const QByteArray& body, requestPurpose purpose)
    : m_operation(operation)
    , m_purpose(purpose)
    , m_request(request)
    , m_body(body)
{
}

networkRequest::~networkRequest() = default;

void networkRequest::setBody(const QByteArray& body)
{
    m_body = body;
}

void networkRequest::setMultiPart(QHttpMultiPart* multiPart)
{
    // The request owns its multipart body: a replaced one is deleted here, and the current one
    // goes with the request as its child.
    delete m_multiPart;
    m_multiPart = multiPart;
    if (multiPart)
        multiPart->setParent(this);
}

void networkRequest::setRawHeader(const QByteArray& name, const QByteArray& value)
{
    m_request.setRawHeader(name, value);
}

void networkRequest::setValue(const QString& key, const QVariant& value)
{
    m_values.insert(key, value);
}

QVariant networkRequest::value(const QString& key) const
{
    return m_values.value(key);
}

bool networkRequest::hasValue(const QString& key) const
{
    return m_values.contains(key);
}

void networkRequest::setReply(QNetworkReply* reply)
{
    if (reply == m_reply)
        return;
    m_reply = reply;
    if (!reply)
        return;
    // The reply's own finished comes after its errorOccurred, so a failed
    // reply must not also report success: finishedCheck filters it.
    connect(reply, &QNetworkReply::finished, this, &networkRequest::finishedCheck, Qt::UniqueConnection);
    connect(reply, &QNetworkReply::errorOccurred, this, &networkRequest::errorOccurred, Qt::UniqueConnection);
    connect(reply, &QNetworkReply::downloadProgress, this, &networkRequest::downloadProgress, Qt::UniqueConnection);
    connect(reply, &QNetworkReply::readyRead, this, &networkRequest::readyRead, Qt::UniqueConnection);
    // deleteLater waits for the event loop, so slots called directly by these signals can still
    // read the body, error and status.
    connect(this, &networkRequest::finished, reply, &QObject::deleteLater, Qt::UniqueConnection);
    connect(this, &networkRequest::errorOccurred, reply, &QObject::deleteLater, Qt::UniqueConnection);
}

QByteArray networkRequest::readAll()
{
    return m_reply ? m_reply->readAll() : QByteArray();
}

QNetworkReply::NetworkError networkRequest::error() const
{
    // Having no reply counts as an error, so finishedCheck() cannot report success without one.
    return m_reply ? m_reply->error() : QNetworkReply::UnknownNetworkError;
}

int networkRequest::httpStatusCode() const
{
    // Gives 0 both without a reply and when the reply has no HTTP status, as after a failed
    // connection.
    return m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

void networkRequest::setSentToken(const QString& token)
{
    m_sentToken = token;
}

void networkRequest::setTimeout(timeSource* time, int ms)
{
    // Time counts from this call, not from setReply(). The timer fires once, and if no reply is
    // set by then nothing is aborted.
    m_timeout = time->createTimer();
    m_timeout->setSingleShot(true);
    // Aborting an ended reply does nothing.
    connect(m_timeout.get(), &timer::timeout, this, [this] {
        if (m_reply)
            m_reply->abort();
    });
    m_timeout->start(ms);
}

void networkRequest::finishedCheck()
{
    // A failed reply has already been announced through errorOccurred; an aborted one also carries
    // an error and stops here.
    if (error() == QNetworkReply::NoError)
        Q_EMIT finished();
}

} // namespace zuv
