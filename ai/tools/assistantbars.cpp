/*
 * Describes a bar chart to the model and leaves the handling of the call to the base class. The
 * constructor gives the base the tool's wire name and widget kind, and itemsProperty gives the
 * schema of the chart's items.
 */
#include "ai/tools/assistantbars.h"

#include "ai/tools/toolschema.h"

namespace zuv {

assistantBars::assistantBars(QObject* parent)
    : widgetTool(QStringLiteral("render_bars"), QString::fromLatin1(barsKind), parent)
{
}

QString assistantBars::description() const
{
    return QStringLiteral(
        "Display a horizontal bar chart for a distribution, breakdown, ranking or comparison. Use it whenever you "
        "present two or more categories that each have a number — e.g. calls per queue, calls per hour, most common "
        "call types, dispositions per queue, top callers. Prefer this over a plain-text list for such data. Each "
        "item has a `label`, a numeric `value` (drives bar length, normalized to the largest) and a `display` "
        "string shown at the bar end (e.g. \"34%\" or \"142\"). UI only — describe the pattern in prose too.");
}

QJsonObject assistantBars::itemsProperty() const
{
    // Size and caption are separate, so a bar can be drawn from 34 while its end reads "34%". All
    // three keys are listed as required, since neither the length nor the caption is derived from
    // the other here.
    const QJsonObject bar = toolSchema::object(
        {{QStringLiteral("label"), toolSchema::property(QStringLiteral("string"))},
         {QStringLiteral("value"), toolSchema::property(QStringLiteral("number"), QStringLiteral("Numeric size of the bar."))},
         {QStringLiteral("display"),
          toolSchema::property(QStringLiteral("string"), QStringLiteral("Text at the bar end, e.g. \"34%\"."))}},
        {QStringLiteral("label"), QStringLiteral("value"), QStringLiteral("display")});
    return toolSchema::arrayOf(bar);
}

} // namespace zuv
