/*
 * Makes up the call history of the demo user and tells missed and internal calls apart. generate
 * first collects possible other parties from the company, then walks back in time from start, and
 * makeRow completes the fields chosen for each call to a full row. The seed is fixed, so the same
 * company and start repeat the same draws; adding, dropping or reordering a draw changes the rows
 * after it.
 */
#include "tests/fakeplatform/demohistory.h"

#include "tests/fakeplatform/democompany.h"
#include "tests/fakeplatform/demovoicemail.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QUuid>

namespace {

constexpr quint32 seed = 4201;

// The repeats are weights: ANSWER fills 4 of the 10 places here and 4 of the 8 for outgoing calls.
const QStringList inDispositions{"ANSWER", "ANSWER", "ANSWER", "CANCEL", "ABANDON", "BUSY",
                                 "NOANSWER", "NO ANSWER", "VOICEMAIL", "ANSWER"};
const QStringList outDispositions{"ANSWER", "ANSWER", "ANSWER", "NOANSWER", "BUSY", "CHANUNAVAIL", "CANCEL",
                                  "ANSWER"};

// The other side of a seeded call.
struct remoteSide
{
    QString number;
    QString userId;
    QString contactId;
};

QJsonValue idOrNull(const QString& id)
{
    return id.isEmpty() ? QJsonValue() : QJsonValue(id);
}

} // namespace

demoHistory demoHistory::generate(const demoCompany& company, const QDateTime& start)
{
    demoHistory result;
    const QJsonObject own = company.user(company.demoUserId());
    QList<remoteSide> known;
    for (const QJsonObject& user : company.users) {
        if (known.size() >= 10)
            break;
        if (user["id"].toString() != company.demoUserId())
            known.append({user["extension"].toString(), user["id"].toString(), {}});
    }
    // Contacts fill the list up to 20 in all, so a company with fewer than 10 other users can give
    // more than 10 contacts.
    for (const QJsonObject& contact : company.contacts) {
        if (known.size() >= 20)
            break;
        const QString phone = demoVoicemail::phoneOf(contact);
        if (contact["pbx_user_id"].isNull() && !phone.isEmpty())
            known.append({QString(phone).remove(' '), {}, contact["id"].toString()});
    }

    QRandomGenerator random(seed);
    QDateTime at = start;
    for (int i = 0; i < rowCount; ++i) {
        // Each call lies 1200 to 15599 seconds before the previous one, so row 0 is the newest and
        // already earlier than start.
        at = at.addSecs(-(20 * 60 + qint64(random.bounded(4 * 3600))));
        const bool outgoing = random.bounded(5) < 2;
        remoteSide remote{QStringLiteral("+4930777%1").arg(random.bounded(10000, 99999)), {}, {}};
        if (!known.isEmpty() && random.bounded(2) == 0)
            remote = known[random.bounded(int(known.size()))];
        const QStringList& dispositions = outgoing ? outDispositions : inDispositions;
        QString disposition = dispositions[random.bounded(int(dispositions.size()))];
        QJsonObject fields{{"direction", outgoing ? "OUT" : "IN"}, {"remote_pbx_contact_id", idOrNull(remote.contactId)}};
        // Rows 2, 5 and 9 have transcripts; the last failed.
        if (i == 2 || i == 5 || i == 9) {
            disposition = "ANSWER";
            fields["transcript_id"] = i == 2 ? "tr-9102" : i == 5 ? "tr-9103" : "tr-9109";
            fields["transcript_status"] = i == 9 ? "error" : "finished";
        }
        fields["disposition"] = disposition;
        // Only answered calls get a length, from 4 to 1203 seconds. The transcript rows were set
        // to ANSWER before this step, so they have one too.
        fields["billsec"] = disposition == "ANSWER" ? 4 + qint64(random.bounded(1200)) : 0;
        const QString ownNumber = own["extension"].toString();
        const QString source = outgoing ? ownNumber : remote.number;
        fields["src"] = source;
        fields["dst"] = outgoing ? remote.number : ownNumber;
        fields["org_src"] = source;
        fields[outgoing ? "src_pbx_user_id" : "dst_pbx_user_id"] = company.demoUserId();
        fields[outgoing ? "dst_pbx_user_id" : "src_pbx_user_id"] = idOrNull(remote.userId);
        // Every seventh incoming call came in forwarded: the first caller differs.
        if (!outgoing && i % 7 == 3)
            fields["org_src"] = QStringLiteral("+4930888%1").arg(10000 + i);
        // makeRow runs on the result itself, so the result's nextId ends up past the ids of the
        // generated rows.
        result.calls.append(result.makeRow(fields, at));
    }
    return result;
}

// A row without a direction counts as incoming here.
bool demoHistory::missed(const QJsonObject& row)
{
    static const QStringList dispositions{"CANCEL", "ABANDON", "BUSY"};
    return row["direction"].toString() != "OUT" && dispositions.contains(row["disposition"].toString());
}

bool demoHistory::internal(const QJsonObject& row)
{
    const bool outgoing = row["direction"].toString() == "OUT";
    // The other side is the destination of an outgoing call and the source of an incoming one. A
    // null, empty or missing id makes the call external.
    const QJsonValue remoteUser = row[outgoing ? "dst_pbx_user_id" : "src_pbx_user_id"];
    return !remoteUser.isNull() && !remoteUser.toString().isEmpty();
}

QJsonObject demoHistory::makeRow(const QJsonObject& fields, const QDateTime& at)
{
    // A given id leaves nextId untouched. The id is settled first because call_guid is derived
    // from it: the same id gives the same guid.
    const QString id = fields.contains("id") ? fields["id"].toString() : QString::number(nextId++);
    QJsonObject row{{"id", id},
                    {"billsec", 0},
                    {"call_guid", QUuid::createUuidV5(QUuid(), id).toString(QUuid::WithoutBraces)},
                    {"calldate", demoVoicemail::timeText(at)},
                    {"direction", "IN"},
                    {"disposition", "ANSWER"},
                    {"dst", ""},
                    {"src", ""},
                    {"org_src", ""},
                    {"transcript_id", QJsonValue()},
                    {"transcript_status", QJsonValue()},
                    {"dst_pbx_user_id", QJsonValue()},
                    {"src_pbx_user_id", QJsonValue()},
                    {"remote_pbx_contact_id", QJsonValue()}};
    // The given fields are written last so that they win over the defaults; keys without a default
    // are added as well.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        row[it.key()] = it.value();
    return row;
}
