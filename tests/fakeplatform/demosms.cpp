/*
 * Fills a list of sent messages and three templates with the same rows on each start, and builds
 * further rows for callers. generate() first collects exactly 20 recipient numbers, then walks
 * back in time from start while makeMessage() hands out ids, and last confirms all but three
 * messages. Ids come from counters in the returned value, so rows built later continue the
 * numbering.
 */
#include "tests/fakeplatform/demosms.h"

#include "tests/fakeplatform/democompany.h"
#include "tests/fakeplatform/demovoicemail.h"

#include <QJsonArray>

namespace {

// The caller-ID numbers of devices/cid.json and a short name.
const QStringList senders{"+4930555000", "+4930555099", "Ostrand"};

const QStringList bodies{
    "Your appointment is confirmed for tomorrow at 10:00.",
    "We have received your order and will ship it today.",
    "Please call us back about your invoice & the new dates.",
    "Reminder: the office is closed on Friday.",
    "Ihre Lieferung kommt morgen zwischen 8 und 12 Uhr. Grüße!",
    "Thanks for your call. A colleague will get in touch within the hour.",
};

// The digits a client sends for a directory number: "+" becomes "00".
QString dialled(const QString& number)
{
    // Only a leading plus counts, and blanks or dashes drop out: "+49 30-12" becomes "00493012".
    QString digits = number.startsWith('+') ? QStringLiteral("00") : QString();
    for (const QChar c : number) {
        if (c.isDigit())
            digits += c;
    }
    return digits;
}

} // namespace

demoSms demoSms::generate(const demoCompany& company, const QDateTime& start)
{
    demoSms result;
    QStringList numbers;
    for (const QJsonObject& contact : company.contacts) {
        if (numbers.size() >= 20)
            break;
        const QString phone = demoVoicemail::phoneOf(contact);
        // isNull() is false for an absent key, so a contact needs an explicit null here to be
        // taken.
        if (contact["pbx_user_id"].isNull() && !phone.isEmpty())
            numbers.append(dialled(phone));
    }
    // Tops the list up to 20 with 0049301234100, 0049301234107 and so on, so the modulo below
    // never divides by zero.
    for (int i = 0; numbers.size() < 20; ++i)
        numbers.append(QStringLiteral("0049301234%1").arg(100 + i * 7));

    QDateTime at = start;
    QList<QJsonObject> sent;
    for (int i = 0; i < sentCount; ++i) {
        // Each step back is at least 40 minutes, which keeps the list newest first: i = 0 gives
        // 2400 s, i = 5 gives 2400 + 39595 % 32400 = 9595 s.
        at = at.addSecs(-(40 * 60 + (i * 7919) % (9 * 3600)));
        // One to three recipients.
        QStringList to{numbers[i % numbers.size()]};
        for (int extra = 0; extra < i % 3; ++extra)
            to.append(numbers[(i * 3 + extra + 5) % numbers.size()]);
        sent.append(result.makeMessage(senders[i % senders.size()], bodies[i % bodies.size()], to, at));
    }
    // The newest, the second and the fifth newest still wait for their confirmation.
    for (qsizetype i = 0; i < sent.size(); ++i) {
        if (i != 0 && i != 1 && i != 4) {
            const QDateTime added = QDateTime::fromString(sent[i]["added"].toString(), Qt::ISODate);
            // Confirmed 5 to 44 seconds after sending; row 2 after 7.
            sent[i]["confirmed"] = demoVoicemail::timeText(added.addSecs(5 + i % 40));
        }
    }
    result.messages = sent;

    result.templates = {
        result.makeTemplate("Running late", "I am running about 10 minutes late, sorry!", "sms"),
        result.makeTemplate("Call me back", "Please call me back when you have a moment.", "all"),
        result.makeTemplate("Meeting confirmation", "Confirming our meeting tomorrow at 10:00. See you then!",
                            "sms"),
    };
    return result;
}

QJsonObject demoSms::makeMessage(const QString& sender, const QString& body, const QStringList& numbers,
                                 const QDateTime& at)
{
    QJsonArray destinations;
    for (const QString& number : numbers)
        destinations.append(QJsonObject{{"destination", number}});
    // The id is used up even when the caller drops the row.
    return {{"id", QString::number(nextMessageId++)},
            {"added", demoVoicemail::timeText(at)},
            {"confirmed", QJsonValue()},
            {"sender", sender},
            {"body", body},
            {"destinations", destinations}};
}

QJsonObject demoSms::makeTemplate(const QString& name, const QString& text, const QString& type)
{
    return {{"id", QString::number(nextTemplateId++)}, {"name", name}, {"text", text}, {"type", type}};
}
