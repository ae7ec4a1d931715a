/*
 * Checks route objects and finds the route for a request. parse() turns JSON into a route, load()
 * and set() fill the list, and find() walks it from the front with matches(). The first match
 * wins, so the order of the list decides between overlapping patterns.
 */
#include "tests/fakeplatform/routetable.h"

#include <QStringList>

std::optional<routeTable::route> routeTable::parse(const QJsonObject& object, QString* error)
{
    route value;
    value.method = object.value("method").toString("*").toUpper();
    value.path = object.value("path").toString();
    value.auth = object.value("auth").toBool(true);
    value.handler = object.value("handler").toString();
    value.reply = object.value("reply").toObject();
    if (!value.path.startsWith('/')) {
        *error = QStringLiteral("route path must start with /: ") + value.path;
        return std::nullopt;
    }
    // Looks at the raw value, because an empty reply object is accepted while an absent one is
    // not.
    if (value.handler.isEmpty() && !object.value("reply").isObject()) {
        *error = QStringLiteral("route needs a handler or a reply object: ") + value.path;
        return std::nullopt;
    }
    return value;
}

bool routeTable::matches(const QString& pattern, const QString& path)
{
    const QStringList want = pattern.split('/');
    const QStringList have = path.split('/');
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (want[i] == "*" && i == want.size() - 1)
            return true;
        if (i >= have.size())
            return false;
        const bool placeholder = want[i].startsWith('{') && want[i].endsWith('}');
        if (placeholder ? have[i].isEmpty() : want[i] != have[i])
            return false;
    }
    // Turns down a path with segments left over: "/user/{id}" does not match "/user/7/acl".
    return want.size() == have.size();
}

void routeTable::set(const route& value)
{
    for (route& existing : m_routes) {
        if (existing.method == value.method && existing.path == value.path) {
            existing = value;
            return;
        }
    }
    // First, so that a route added by a test wins over a broader pattern.
    m_routes.prepend(value);
}

bool routeTable::load(const QJsonArray& routes, const std::function<bool(const route&, QString*)>& check,
                      QString* error)
{
    QList<route> loaded;
    for (const QJsonValue& object : routes) {
        const std::optional<route> value = parse(object.toObject(), error);
        if (!value || !check(*value, error))
            return false;
        loaded.append(*value);
    }
    // Reached when all routes have passed; until then they are collected apart from the live
    // table.
    m_routes = loaded;
    return true;
}

// The pointer leads into m_routes, so use it before the next set() or load().
const routeTable::route* routeTable::find(const QString& method, const QString& path) const
{
    for (const route& candidate : m_routes) {
        if ((candidate.method == "*" || candidate.method == method) && matches(candidate.path, path))
            return &candidate;
    }
    return nullptr;
}
