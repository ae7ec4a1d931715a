/*
 * Hands the model's own items back as the tool's result, tagged with the kind fixed at
 * construction; a subclass supplies the element schema that parameters advertises.
 */
#include "ai/tools/widgettool.h"

#include "ai/tools/toolschema.h"

namespace zuv {

widgetTool::widgetTool(const QString& name, const QString& kind, QObject* parent)
    : assistantTool(name, parent)
    , m_kind(kind)
{
}

QJsonObject widgetTool::parameters() const
{
    return toolSchema::object({{QStringLiteral("items"), itemsProperty()}}, {QStringLiteral("items")});
}

void widgetTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    const QJsonValue items = arguments.value(QLatin1String("items"));
    // An absent key reads as an undefined value, so missing and wrongly typed items share this
    // failure. An empty array is accepted.
    if (!items.isArray()) {
        Q_EMIT failed(callId, QStringLiteral("Missing or invalid required argument 'items' (expected array)"));
        return;
    }
    finishWith(callId, payload(m_kind, items.toArray()));
}

QJsonObject widgetTool::payload(const QString& kind, const QJsonArray& items)
{
    return {{QStringLiteral("kind"), kind}, {QStringLiteral("items"), items}};
}

} // namespace zuv
