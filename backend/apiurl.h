#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <utility>

namespace zuv {

// Addresses on the platform's API. Every path segment and every query key
// and value is percent-encoded as one unit, so an id, a number, an e-mail or
// a search text can never add a segment, a query item or a fragment.
class apiUrl
{
public:
    // Query items in order: key, value.
    using queryItems = QList<std::pair<QString, QString>>;

    // The deployment's API base URL (deployment::apiUrl) followed by the
    // segments and the query.
    static QUrl build(const QStringList& segments, const queryItems& query = {});
    // The same on the given base URL. An empty segment, "." or ".." cannot
    // stand as one segment: the result is then an invalid URL and a warning
    // is logged.
    static QUrl build(const QUrl& base, const QStringList& segments, const queryItems& query = {});

    // Whether url lies inside the deployment's API: same scheme, host and
    // port as the base URL and a path that starts with the base path,
    // segment by segment ("." and ".." resolved; an empty segment matches
    // no segment of the base).
    static bool contains(const QUrl& url);
    // The same against the given base URL.
    static bool contains(const QUrl& base, const QUrl& url);
};

} // namespace zuv
