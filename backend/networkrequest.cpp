#include "backend/networkrequest.h"

namespace zuv {

networkRequest::networkRequest(int operation, const QNetworkRequest& request, const QByteArray& body)
    : m_operation(operation)
    , m_request(request)
    , m_body(body)
{
}

void networkRequest::setBody(const QByteArray& body)
{
    m_body = body;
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
    connect(this, &networkRequest::finished, reply, &QObject::deleteLater, Qt::UniqueConnection);
    connect(this, &networkRequest::errorOccurred, reply, &QObject::deleteLater, Qt::UniqueConnection);
}

QByteArray networkRequest::readAll()
{
    return m_reply ? m_reply->readAll() : QByteArray();
}

QNetworkReply::NetworkError networkRequest::error() const
{
    return m_reply ? m_reply->error() : QNetworkReply::UnknownNetworkError;
}

int networkRequest::httpStatusCode() const
{
    return m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

void networkRequest::setSentToken(const QString& token)
{
    m_sentToken = token;
}

void networkRequest::finishedCheck()
{
    if (error() == QNetworkReply::NoError)
        Q_EMIT finished();
}

} // namespace zuv
