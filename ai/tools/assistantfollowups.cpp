/*
 * Describes tappable follow-up questions to the model and leaves the handling of the call to the
 * base class. Name and widget kind go to the base in the constructor, and itemsProperty adds the
 * schema of the questions, with an upper bound on their number.
 */
#include "ai/tools/assistantfollowups.h"

#include "ai/tools/toolschema.h"

namespace zuv {

namespace {

// The model is asked for no more; more still pass, and the panel shows them.
constexpr int mostFollowups = 3;

} // namespace

assistantFollowups::assistantFollowups(QObject* parent)
    : widgetTool(QStringLiteral("suggest_followups"), QString::fromLatin1(followupsKind), parent)
{
}

QString assistantFollowups::description() const
{
    return QStringLiteral(
        "Offer 2–3 short follow-up questions the user can tap to ask next. Call this on ALMOST EVERY answer — there "
        "is nearly always a natural next step (drilling into a specific queue/caller, a different time range, a "
        "related module). The UI renders them below your answer, so calling it at any point in your turn is fine. "
        "Phrase each in first person, as the user would ask you (e.g. \"How busy is the Sales queue?\"). UI only — "
        "do not repeat them in your prose. Only omit when the conversation has clearly reached a dead end.");
}

QJsonObject assistantFollowups::itemsProperty() const
{
    const QJsonObject question = toolSchema::object(
        {{QStringLiteral("label"),
          toolSchema::property(QStringLiteral("string"), QStringLiteral("Follow-up question in first person."))}},
        {QStringLiteral("label")});
    // The array schema is kept in a variable so that the bound can be added to it. maxItems states
    // only the upper end of the "2–3" in the description; the lower end stands in that prose
    // alone.
    QJsonObject schema = toolSchema::arrayOf(question);
    schema.insert(QStringLiteral("maxItems"), mostFollowups);
    return schema;
}

} // namespace zuv
