#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The failures and delays a test asks a local fake service for: rules
// {"family" ("*": any), "method" ("*": any), "path" (a routeTable pattern),
// "status" (0: answer normally), "delayMs", "times" (0: until cleared),
// "body"}, the first matching rule applying to a request.
class failureRules
{
public:
    struct rule
    {
        QString family;
        QString method;
        QString path;
        int status = 0;
        int delayMs = 0;
        int remaining = 0;
        QByteArray body;
    };

    // families: what "family" may name besides "*" (none for a single service).
    explicit failureRules(const QStringList& families = {});

    bool add(const QJsonObject& value, QString* error);
    void clear() { m_rules.clear(); }
    // The rule for a request, counted as used.
    std::optional<rule> take(const QString& family, const QString& method, const QString& path);

private:
    QStringList m_families;
    QList<rule> m_rules;
};
