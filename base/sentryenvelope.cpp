/*
 * Builds the id and the body for sending one event: three lines of compact JSON, namely envelope
 * header, item header and payload.
 */
#include "base/sentryenvelope.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace zuv {

QString sentryEnvelope::newEventId()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString id;
    // Padding each word to 8 digits keeps the id at 32: 0x1f becomes "0000001f".
    for (const quint32 word : words)
        id += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    return id;
}

QByteArray sentryEnvelope::fromEvent(const QJsonObject& event)
{
    const QJsonObject header{
        {"event_id", event.value("event_id")},
        {"sent_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
    };
    // Serialised once, as the length below must count exactly the bytes that are appended.
    const QByteArray payload = QJsonDocument(event).toJson(QJsonDocument::Compact);
    const QJsonObject itemHeader{
        {"type", "event"},
        {"length", payload.size()},
        {"content_type", "application/json"},
    };
    return QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n'
           + QJsonDocument(itemHeader).toJson(QJsonDocument::Compact) + '\n' + payload + '\n';
}

} // namespace zuv
