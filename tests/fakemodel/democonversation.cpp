#include "tests/fakemodel/democonversation.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A tool result is shown in the answer up to this many characters.
constexpr qsizetype maxQuoted = 600;

} // namespace

modelTurn demoConversation::turnFor(const conversationView& view)
{
    if (!view.results.isEmpty())
        return modelTurn::answer(afterTool(view.results.last()));
    const QString asked = view.lastUserText.toLower();
    if (asked.contains("what time") && view.tools.contains("current_time"))
        return modelTurn::calling("current_time");
    if (asked.contains("queue stat") && view.tools.contains("queues_status"))
        return modelTurn::calling("queues_status");
    return modelTurn::answer(QStringLiteral("I am the local demo model. Ask me \"what time is it\" or \"show my queue "
                                            "statistics\"."));
}

QString demoConversation::afterTool(const conversationView::toolResult& result)
{
    if (result.content.startsWith("Error: "))
        return QStringLiteral("The tool %1 failed: %2").arg(result.name, result.content.mid(7).left(maxQuoted));
    const QJsonObject time = QJsonDocument::fromJson(result.content.toUtf8()).object();
    if (result.name == "current_time" && time.contains("localTime"))
        return QStringLiteral("It is %1, %2 (%3).")
            .arg(time["weekday"].toString(), time["localTime"].toString(), time["timeZone"].toString());
    if (result.name == "queues_status")
        return QStringLiteral("Here are your queue statistics: %1").arg(result.content.left(maxQuoted));
    return QStringLiteral("The tool %1 answered: %2").arg(result.name, result.content.left(maxQuoted));
}
