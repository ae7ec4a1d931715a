/*
 * Describes a card of key figures to the model and leaves the handling of the call to the base
 * class, which gets the name and widget kind from the constructor and the item schema from
 * itemsProperty.
 */
#include "ai/tools/assistantstats.h"

#include "ai/tools/toolschema.h"

namespace zuv {

assistantStats::assistantStats(QObject* parent)
    : widgetTool(QStringLiteral("render_stats"), QString::fromLatin1(statsKind), parent)
{
}

QString assistantStats::description() const
{
    return QStringLiteral(
        "Display a card of key figures next to your answer. Call once when a few headline numbers help the user "
        "scan the result (e.g. total calls, avg wait). Each figure is a label/value pair. This renders UI only — "
        "still explain the figures in your prose reply. Omit when no single figures stand out.");
}

QJsonObject assistantStats::itemsProperty() const
{
    // Each figure is ready-made text, such as "1m 20s", with no numeric field beside it.
    const QJsonObject figure = toolSchema::object(
        {{QStringLiteral("label"), toolSchema::property(QStringLiteral("string"))},
         {QStringLiteral("display"),
          toolSchema::property(QStringLiteral("string"), QStringLiteral("Figure text, e.g. \"142\" or \"1m 20s\"."))}},
        {QStringLiteral("label"), QStringLiteral("display")});
    // The limit of about six is only advice in the description; the schema sets no maxItems.
    return toolSchema::arrayOf(figure, QStringLiteral("Up to ~6 headline figures, most important first."));
}

} // namespace zuv
