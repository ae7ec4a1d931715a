/*
 * Serves and changes one call history, held as a demoHistory that is generated on first use. Four
 * handlers page through it, remove one or all records, and clear the unread counter. New records
 * come in through cdrArrived, with fields given directly, or callEnded, which builds them from a
 * finished call; both put the record at the front, count it when missed and push it as "Cdr".
 * Everything reaches the history through data(), so after reset() the next access generates it
 * again.
 */
#include "tests/fakeplatform/historyroutes.h"

#include "tests/fakeplatform/democompany.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

using answer = fakePlatform::answer;

const QStringList shows{"all", "outgoing", "incoming", "missed", "internal"};

QDateTime now()
{
    // Going through whole seconds drops the milliseconds, so the times carry none.
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
}

bool shown(const QJsonObject& row, const QString& show)
{
    if (show == "outgoing")
        return row["direction"].toString() == "OUT";
    // Anything that is not "OUT" counts as incoming, also a row without a direction.
    if (show == "incoming")
        return row["direction"].toString() != "OUT";
    if (show == "missed")
        return demoHistory::missed(row);
    if (show == "internal")
        return demoHistory::internal(row);
    // Reached for "all"; page() has already refused values outside shows.
    return true;
}

QString fullName(const QJsonObject& record)
{
    return (record["name"].toString() + ' ' + record["surname"].toString()).trimmed();
}

QJsonValue valueOr(const QJsonValue& value, const QJsonValue& fallback)
{
    // An absent key reads as undefined and an explicit JSON null as null; both take the fallback.
    return value.isUndefined() || value.isNull() ? fallback : value;
}

} // namespace

historyRoutes::historyRoutes(directoryRoutes* directory, std::function<QString(const QString&)> userOf,
                             QObject* parent)
    : QObject(parent)
    , m_directory(directory)
    , m_userOf(std::move(userOf))
{
}

void historyRoutes::addHandlers(handlerTable& handlers)
{
    const QList<QPair<const char*, answer (historyRoutes::*)(const fakeRequest&)>> table{
        {"callHistory", &historyRoutes::page},
        {"callHistoryRemove", &historyRoutes::remove},
        {"callHistoryRemoveAll", &historyRoutes::removeAll},
        {"callHistoryMarkRead", &historyRoutes::markAllRead}};
    // The handlers capture this, so the table must not call them once this object is gone. The
    // member pointer is copied, as the loop variable ends with each pass.
    for (const auto& [name, method] : table)
        handlers.insert(name, [this, method](const fakeRequest& request) { return (this->*method)(request); });
}

void historyRoutes::reset()
{
    m_data.reset();
}

demoHistory& historyRoutes::data()
{
    // The reference returned stays valid until reset() empties the optional, so callers fetch it
    // anew instead of keeping it.
    if (!m_data)
        m_data = demoHistory::generate(m_directory->company(), now());
    return *m_data;
}

void historyRoutes::addUnreadCounts(QJsonObject& counters)
{
    counters["callhistory"] = data().unreadMissed;
}

QJsonObject historyRoutes::state()
{
    QJsonArray calls;
    for (const QJsonObject& row : data().calls)
        calls.append(row);
    return {{"unread", data().unreadMissed}, {"calls", calls}};
}

historyRoutes::reach historyRoutes::cdrArrived(const QJsonObject& fields, const QString& user, QJsonObject* row,
                                               QString* error)
{
    // A missing direction, or one that is not a string, is taken as "IN" for this check.
    const QString direction = fields["direction"].toString("IN");
    if (direction != "IN" && direction != "OUT") {
        *error = "direction must be IN or OUT";
        return std::nullopt;
    }
    QJsonObject keys = fields;
    // Rows are looked up by a string id, and toString() on a JSON number would give an empty
    // string. An id of 17 therefore becomes "17" first.
    if (fields["id"].isDouble())
        keys["id"] = QString::number(fields["id"].toInteger());
    const qsizetype existing = keys.contains("id") ? demoVoicemail::rowOf(data().calls, keys["id"].toString()) : -1;
    // Keys given overwrite those of the existing row and the others stay. The row keeps its place
    // in the list, and the unread counter is not touched, since it is raised for new records.
    if (existing >= 0) {
        *row = data().calls[existing];
        for (auto it = keys.begin(); it != keys.end(); ++it)
            (*row)[it.key()] = it.value();
        data().calls[existing] = *row;
    } else {
        *row = data().makeRow(keys, now());
        data().calls.prepend(*row);
        if (demoHistory::missed(*row))
            ++data().unreadMissed;
    }
    return push(user, "Cdr", *row);
}

void historyRoutes::callEnded(const QString& user, const QString& guid, const QJsonObject& call,
                              const QDateTime& answeredAt)
{
    const demoCompany& company = m_directory->company();
    // A login unknown to the company falls back to the demo user, so the record still gets an
    // owner.
    const QString ownId = company.userByLogin.value(user, company.demoUserId());
    // The number the call itself carries as "did" goes before the extension of the user.
    const QString ownNumber = valueOr(call["did"], company.user(ownId)["extension"]).toString();
    const bool outgoing = call["direction"].toString() == "OUT";
    // Only the first remote party is recorded. Without one this is an empty object, so the number
    // is empty and the ids become null.
    const QJsonObject remote = call["remote"][0].toObject();
    const QString remoteNumber = remote["number"].toString();
    // Turns an absent id into JSON null. QJsonObject drops keys given an undefined value, so the
    // key would otherwise be missing from fields.
    const QJsonValue remoteUser = valueOr(remote["pbx_user_id"], QJsonValue());
    const QString unanswered = outgoing ? "NOANSWER" : "CANCEL";
    const QDateTime ended = now();
    const QDateTime added = QDateTime::fromString(call["added"].toString(), Qt::ISODate);
    // An invalid answeredAt decides both the disposition and a billsec of 0. Otherwise billsec
    // runs from the answer, not from the start of the call: answered at 12:00:05 and ended at
    // 12:01:10 gives 65. Own and remote side swap between src and dst with the direction.
    QJsonObject fields{{"call_guid", guid},
                       {"direction", outgoing ? "OUT" : "IN"},
                       {"disposition", answeredAt.isValid() ? QStringLiteral("ANSWER") : unanswered},
                       {"billsec", answeredAt.isValid() ? answeredAt.secsTo(ended) : 0},
                       {"src", outgoing ? ownNumber : remoteNumber},
                       {"dst", outgoing ? remoteNumber : ownNumber},
                       {"org_src", outgoing ? ownNumber : remoteNumber},
                       {outgoing ? "src_pbx_user_id" : "dst_pbx_user_id", ownId},
                       {outgoing ? "dst_pbx_user_id" : "src_pbx_user_id", remoteUser},
                       {"remote_pbx_contact_id", valueOr(remote["pbx_contact_id"], QJsonValue())}};
    if (call["transcript_id"].isString()) {
        fields["transcript_id"] = call["transcript_id"];
        fields["transcript_status"] = "finished";
    }
    // The record is dated by when the call was added; the end time stands in when that is missing
    // or unreadable.
    QJsonObject row = data().makeRow(fields, added.isValid() ? added : ended);
    data().calls.prepend(row);
    if (demoHistory::missed(row))
        ++data().unreadMissed;
    push(user, "Cdr", row);
}

answer historyRoutes::page(const fakeRequest& request)
{
    const std::optional<voicemailRoutes::page> asked = voicemailRoutes::readPage(request, "order");
    // An absent key means "all", while an empty "show=" is present, is not in shows, and gets the
    // 400.
    const QString show = request.queryValues("show").value(0, "all");
    if (!asked || !shows.contains(show))
        return answer::error(400, "limit, limit_from, order or show malformed (show: all, outgoing, incoming, "
                                  "missed or internal)");
    // Filter and search run over the whole history before the page is cut, so "count" is the
    // number of matching rows, not the length of the page. "unread_count" ignores both.
    QList<QJsonObject> rows;
    for (const QJsonObject& row : data().calls) {
        if (shown(row, show) && found(row, asked->search))
            rows.append(row);
    }
    return answer::json(200, QJsonDocument(QJsonObject{{"unread_count", data().unreadMissed},
                                                       {"show", show},
                                                       {"count", rows.size()},
                                                       {"calls", voicemailRoutes::pageOf(rows, *asked)}}));
}

answer historyRoutes::remove(const fakeRequest& request)
{
    const qsizetype row = demoVoicemail::rowOf(data().calls, request.segment(3));
    if (row < 0)
        return answer::error(404, "no such call record");
    data().calls.removeAt(row);
    return answer::json(200, QJsonDocument(QJsonObject()));
}

answer historyRoutes::removeAll(const fakeRequest&)
{
    data().calls.clear();
    data().unreadMissed = 0;
    return answer::json(200, QJsonDocument(QJsonObject()));
}

answer historyRoutes::markAllRead(const fakeRequest& request)
{
    // The counter is cleared before the push, so a client that asks again on the event already
    // sees 0.
    data().unreadMissed = 0;
    push(m_userOf(request.bearerToken()), "UnreadCount", {{"callhistory", 0}});
    return answer::json(200, QJsonDocument(QJsonObject()));
}

bool historyRoutes::found(const QJsonObject& row, const QString& search)
{
    QStringList texts{row["src"].toString(), row["dst"].toString(), row["org_src"].toString()};
    const demoCompany& company = m_directory->company();
    const bool outgoing = row["direction"].toString() == "OUT";
    // The remote party is the destination of an outgoing call and the source of any other, so the
    // own user's name is not searched.
    const QString remoteUser = row[outgoing ? "dst_pbx_user_id" : "src_pbx_user_id"].toString();
    if (!remoteUser.isEmpty())
        texts.append(fullName(company.user(remoteUser)));
    if (row["remote_pbx_contact_id"].isString())
        texts.append(fullName(company.contact(row["remote_pbx_contact_id"].toString())));
    return voicemailRoutes::matches(search, texts);
}

int historyRoutes::push(const QString& user, const QString& name, const QJsonObject& payload)
{
    // Without a push function nobody is reached, but the history has already been changed by the
    // callers.
    if (!m_push)
        return 0;
    const QJsonArray events{QJsonObject{{"name", name}, {"payload", payload}}};
    // The filter is asked per connection token; an empty user lets every connection through.
    return m_push(events, [this, user](const QString& token) { return user.isEmpty() || m_userOf(token) == user; });
}
