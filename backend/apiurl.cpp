#include "backend/apiurl.h"

#include "base/deployment.h"
#include "base/logger.h"
#include "base/redaction.h"
#include "base/utility.h"

namespace zuv {

namespace {

constexpr auto moduleName = "class zuv::apiUrl";

// QUrl decodes "%2E" back to ".", so dot segments cannot be escaped and
// would climb out of the base path on the server.
bool isPlainSegment(const QString& segment)
{
    return !segment.isEmpty() && segment != QLatin1String(".") && segment != QLatin1String("..");
}

// The port, or the scheme's usual port when none is written, so that
// "https://h" and "https://h:443" are the same place.
int effectivePort(const QUrl& url)
{
    if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("wss"))
        return url.port(443);
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("ws"))
        return url.port(80);
    return url.port();
}

// The path's segments with "." and ".." resolved as a server resolves them.
// Empty segments stay: "//v1" is another path than "/v1", whatever a server
// makes of it (QUrl's normalisation would drop a leading one). A trailing
// "/" adds none.
QStringList pathSegments(const QUrl& url)
{
    const QStringList parts = url.path(QUrl::FullyEncoded).split('/');
    QStringList segments;
    // The first part is what stands before the leading "/": nothing.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part == QLatin1String("..")) {
            if (!segments.isEmpty())
                segments.removeLast();
        } else if (part != QLatin1String(".")) {
            segments.append(part);
        }
    }
    if (!segments.isEmpty() && segments.last().isEmpty())
        segments.removeLast();
    return segments;
}

} // namespace

QUrl apiUrl::build(const QStringList& segments, const queryItems& query)
{
    return build(QUrl(deployment::apiUrl()), segments, query);
}

QUrl apiUrl::build(const QUrl& base, const QStringList& segments, const queryItems& query)
{
    QString path = base.path(QUrl::FullyEncoded);
    if (path.endsWith('/'))
        path.chop(1);
    for (const QString& segment : segments) {
        if (!isPlainSegment(segment)) {
            logger::instance()->warning(moduleName, "refused path segment",
                                        redaction::mask(QStringLiteral("segment: \"%1\" path: %2").arg(segment, path)));
            return QUrl();
        }
        path += '/' + QString::fromLatin1(utility::escape(segment));
    }
    QStringList pairs;
    for (const auto& [key, value] : query)
        pairs << QString::fromLatin1(utility::escape(key) + '=' + utility::escape(value));

    QUrl url = base;
    url.setPath(path, QUrl::TolerantMode);
    url.setQuery(query.isEmpty() ? QString() : pairs.join('&'), QUrl::TolerantMode);
    url.setFragment(QString());
    return url;
}

bool apiUrl::contains(const QUrl& url)
{
    return contains(QUrl(deployment::apiUrl()), url);
}

bool apiUrl::contains(const QUrl& base, const QUrl& url)
{
    if (!base.isValid() || !url.isValid() || base.host().isEmpty())
        return false;
    if (url.scheme() != base.scheme() || url.host() != base.host() || effectivePort(url) != effectivePort(base))
        return false;
    const QStringList baseSegments = pathSegments(base);
    const QStringList urlSegments = pathSegments(url);
    return urlSegments.mid(0, baseSegments.size()) == baseSegments;
}

} // namespace zuv
