#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace zuv {

// The argument schemas the tools give the model: an object schema with its
// properties, the required names (the key is left out when none is
// required) and no further properties. The properties' order carries no
// meaning (a JSON object keeps its keys sorted).
class toolSchema
{
public:
    using properties = QList<std::pair<QString, QJsonObject>>;

    static QJsonObject object(const properties& members, const QStringList& required = {});
    // One property: its JSON type and, when not empty, its description.
    static QJsonObject property(const QString& type, const QString& description = QString());
    // A text property limited to the given values.
    static QJsonObject choice(const QStringList& values, const QString& description);
    // An array property whose elements follow the element schema.
    static QJsonObject arrayOf(const QJsonObject& element, const QString& description = QString());
};

} // namespace zuv
