/*
 * Picks one model turn from a conversation view. No state is kept between calls, so how far a
 * conversation has come is read from view.results alone. turnFor tries directCall first, then
 * reacts to the latest tool result, and matches phrases in the user's text last. A queues_status
 * result goes to showQueues, which turns it into widget calls, or to afterTool, which puts a
 * result into words.
 */
#include "tests/fakemodel/democonversation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// A tool result is shown in the answer up to this many characters.
constexpr qsizetype maxQuoted = 600;

} // namespace

// Results are looked at before the phrases because the last user text is unchanged once a tool has
// run. In the other order "what time is it" would match again and call current_time without end.
modelTurn demoConversation::turnFor(const conversationView& view)
{
    if (std::optional<modelTurn> direct = directCall(view))
        return *direct;
    if (!view.results.isEmpty()) {
        const conversationView::toolResult& last = view.results.last();
        if (last.name == "queues_status") {
            modelTurn widgets = showQueues(view, last.content);
            // No calls means that a widget is not offered; the result then falls through to
            // afterTool, which quotes it as text.
            if (!widgets.calls.isEmpty())
                return widgets;
        }
        // The widget calls from showQueues come back as results too. This closing sentence ends
        // that exchange.
        if (last.name.startsWith("render_") || last.name == "suggest_followups")
            return modelTurn::answer(QStringLiteral("Here are your queue statistics."));
        return modelTurn::answer(afterTool(last));
    }
    const QString asked = view.lastUserText.toLower();
    if (asked.contains("what time") && view.tools.contains("current_time"))
        return modelTurn::calling("current_time");
    if (asked.contains("queue stat") && view.tools.contains("queues_status"))
        return modelTurn::calling("queues_status");
    return modelTurn::answer(QStringLiteral("I am the local demo model. Ask me \"what time is it\", \"show my queue "
                                            "statistics\" or \"use <tool> {JSON arguments}\"."));
}

// A text that starts with "use" and a word is always handled here, even when the word names no
// offered tool, so turnFor never goes on to its phrases for it.
std::optional<modelTurn> demoConversation::directCall(const conversationView& view)
{
    // For "use current_time {}" the captures are "current_time" and "{}". The dot also matches
    // line breaks, so the JSON may span several lines.
    static const QRegularExpression prompt(QStringLiteral(R"(^\s*use\s+([A-Za-z0-9_.-]+)\s*(.*)$)"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = prompt.match(view.lastUserText);
    if (!match.hasMatch())
        return std::nullopt;
    const QString tool = match.captured(1);
    if (!view.tools.contains(tool))
        return modelTurn::answer(QStringLiteral("I have no tool named %1. I was offered: %2.")
                                     .arg(tool, view.tools.join(QStringLiteral(", "))));
    // The view holds only results that came after the last user text, so a result here means this
    // prompt's call has run and must be answered, not repeated.
    if (!view.results.isEmpty()) {
        const conversationView::toolResult& last = view.results.last();
        const QString firstLine = last.content.section('\n', 0, 0).left(maxQuoted);
        return modelTurn::answer(QStringLiteral("The tool %1 answered: %2").arg(last.name, firstLine));
    }
    const QString arguments = match.captured(2).trimmed();
    if (arguments.isEmpty())
        return modelTurn::calling(tool);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(arguments.toUtf8(), &error);
    // Text that fails to parse gives a null document, so this catches it too. "[1]" parses without
    // an error and is reported as "not an object"; "{a" is reported with the parser's own message.
    if (!document.isObject())
        return modelTurn::answer(QStringLiteral("The arguments for %1 must be one JSON object: %2")
                                     .arg(tool, error.error == QJsonParseError::NoError ? QStringLiteral("not an object")
                                                                                       : error.errorString()));
    return modelTurn::calling(tool, document.object());
}

modelTurn demoConversation::showQueues(const conversationView& view, const QString& status)
{
    const QStringList widgets{"render_stats", "render_bars", "suggest_followups"};
    for (const QString& widget : widgets)
        if (!view.tools.contains(widget))
            return {};
    const QJsonDocument reply = QJsonDocument::fromJson(status.toUtf8());
    // Both a bare array and an object with a "queues" array are accepted.
    const QJsonArray queues = reply.isArray() ? reply.array() : reply.object().value("queues").toArray();
    int waiting = 0, available = 0, completed = 0;
    QJsonArray bars;
    // A missing or non-numeric count adds 0. Two queues with 3 and 2 waiting give the figure "5"
    // and bars of 3 and 2.
    for (const QJsonValue& value : queues) {
        const QJsonObject queue = value.toObject();
        waiting += queue.value("waiting").toInt();
        available += queue.value("agentsAvailable").toInt();
        completed += queue.value("completed").toInt();
        bars.append(QJsonObject{{"label", queue.value("name").toString()},
                                {"value", queue.value("waiting").toInt()},
                                {"display", QString::number(queue.value("waiting").toInt())}});
    }
    const auto figure = [](const QString& label, int value) {
        return QJsonObject{{"label", label}, {"display", QString::number(value)}};
    };
    const QJsonArray stats{figure("Waiting", waiting), figure("Agents available", available), figure("Completed", completed)};
    const QJsonArray followups{QJsonObject{{"label", "Who is in my queues?"}}, QJsonObject{{"label", "What time is it?"}}};
    modelTurn turn;
    turn.calls.append({"render_stats", QJsonObject{{"items", stats}}});
    turn.calls.append({"render_bars", QJsonObject{{"items", bars}}});
    turn.calls.append({"suggest_followups", QJsonObject{{"items", followups}}});
    return turn;
}

QString demoConversation::afterTool(const conversationView::toolResult& result)
{
    // mid(7) drops the seven characters of "Error: ".
    if (result.content.startsWith("Error: "))
        return QStringLiteral("The tool %1 failed: %2").arg(result.name, result.content.mid(7).left(maxQuoted));
    // Content that is not a JSON object gives an empty one here, so it skips the time sentence and
    // is quoted below.
    const QJsonObject time = QJsonDocument::fromJson(result.content.toUtf8()).object();
    if (result.name == "current_time" && time.contains("localTime"))
        return QStringLiteral("It is %1, %2 (%3).")
            .arg(time["weekday"].toString(), time["localTime"].toString(), time["timeZone"].toString());
    if (result.name == "queues_status")
        return QStringLiteral("Here are your queue statistics: %1").arg(result.content.left(maxQuoted));
    return QStringLiteral("The tool %1 answered: %2").arg(result.name, result.content.left(maxQuoted));
}
