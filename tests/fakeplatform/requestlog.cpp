/*
 * Keeps a copy of each request in arrival order, so that tests can read later what came in. add()
 * numbers the copy and works out its path below the base path; setStatus() finds it again by that
 * number once the answer is known.
 */
#include "tests/fakeplatform/requestlog.h"

#include <QJsonArray>
#include <QMetaEnum>

namespace {

QString methodName(QHttpServerRequest::Method method)
{
    const char* key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method));
    return key ? QString::fromLatin1(key).toUpper() : QStringLiteral("UNKNOWN");
}

// The path below the base path, or a null text when the request is outside it.
QString routePathOf(const QString& path, const QString& basePath)
{
    if (basePath.isEmpty() || basePath == "/")
        return path;
    if (path == basePath)
        return QStringLiteral("/");
    // The slash is part of the test: with the base "/api", "/api/user" gives "/user", while
    // "/apix/user" is outside.
    if (path.startsWith(basePath + '/'))
        return path.mid(basePath.size());
    return QString();
}

} // namespace

fakeRequest requestLog::add(const QHttpServerRequest& request, const QString& basePath)
{
    fakeRequest copy;
    copy.seq = m_nextSeq++;
    copy.method = methodName(request.method());
    copy.path = request.url().path(QUrl::FullyEncoded);
    copy.routePath = routePathOf(copy.path, basePath);
    copy.query = request.url().query(QUrl::FullyEncoded);
    copy.headers = request.headers();
    copy.body = request.body();
    m_requests.append(copy);
    return copy;
}

void requestLog::setStatus(qint64 seq, int status)
{
    // From the end, as a request just answered is usually among the last.
    for (auto it = m_requests.rbegin(); it != m_requests.rend(); ++it) {
        if (it->seq == seq) {
            it->status = status;
            return;
        }
    }
}

QJsonArray requestLog::toJson() const
{
    QJsonArray array;
    for (const fakeRequest& request : m_requests)
        array.append(request.toJson());
    return array;
}

void requestLog::clear()
{
    // m_nextSeq runs on, so a late setStatus() for a cleared request cannot hit a newer one.
    m_requests.clear();
}
