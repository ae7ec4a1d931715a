#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The stand-in's routes: which requests it answers and how. The table comes
// from "routes.json" in the fixtures folder; tests replace or add single
// routes through the admin interface.
//
// A route object: {"method": "GET" (or "*"), "path": "/user/{id}/acl/permission",
// "auth": true, and either "handler": "<built-in>" or "reply": {"status": 200,
// "file": "<fixture>" | "json": <value> | "body": "<text>", "contentType": "...",
// "headers": {"name": "value"}}}. Paths are below the API base path; "{name}"
// matches one segment, a last segment "*" matches the rest (also nothing).
class routeTable
{
public:
    struct route
    {
        QString method;
        QString path;
        bool auth = true;
        QString handler;
        QJsonObject reply;
    };

    // Reads a route object; nothing and an error text when it is malformed.
    static std::optional<route> parse(const QJsonObject& object, QString* error);
    // Whether the path matches the pattern, segment by segment.
    static bool matches(const QString& pattern, const QString& path);

    // Replaces the whole table, keeping the order, when every route parses
    // and passes check; unchanged on an error.
    bool load(const QJsonArray& routes, const std::function<bool(const route&, QString*)>& check, QString* error);
    // Replaces the route with the same method and path, or puts it first.
    void set(const route& value);
    // The first route for the method and path; null when none.
    const route* find(const QString& method, const QString& path) const;

private:
    QList<route> m_routes;
};
