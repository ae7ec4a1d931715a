/*
 * Assembles the JSON schema fragments with which the tools describe their arguments: choice and
 * arrayOf start from property and add one key, and object wraps the finished properties.
 */
#include "ai/tools/toolschema.h"

namespace zuv {

QJsonObject toolSchema::object(const properties& members, const QStringList& required)
{
    // Members are inserted by key, so a name listed twice keeps its last schema.
    QJsonObject listed;
    for (const auto& [key, schema] : members)
        listed.insert(key, schema);
    QJsonObject schema{{QStringLiteral("type"), QStringLiteral("object")},
                       {QStringLiteral("properties"), listed},
                       {QStringLiteral("additionalProperties"), false}};
    // The names are copied as given and not compared with members, so the caller must keep the two
    // in step.
    if (!required.isEmpty())
        schema.insert(QStringLiteral("required"), QJsonArray::fromStringList(required));
    return schema;
}

QJsonObject toolSchema::property(const QString& type, const QString& description)
{
    QJsonObject schema{{QStringLiteral("type"), type}};
    if (!description.isEmpty())
        schema.insert(QStringLiteral("description"), description);
    return schema;
}

QJsonObject toolSchema::choice(const QStringList& values, const QString& description)
{
    QJsonObject schema = property(QStringLiteral("string"), description);
    schema.insert(QStringLiteral("enum"), QJsonArray::fromStringList(values));
    return schema;
}

QJsonObject toolSchema::arrayOf(const QJsonObject& element, const QString& description)
{
    // With an empty description the result holds just type and items.
    QJsonObject schema = property(QStringLiteral("array"), description);
    schema.insert(QStringLiteral("items"), element);
    return schema;
}

} // namespace zuv
