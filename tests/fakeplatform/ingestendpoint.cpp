/*
 * Accepts envelope uploads over HTTP and checks them strictly enough to show up client mistakes.
 * matches() tests the path, then receive() runs checkHeaders and, if that finds nothing,
 * checkBody, which hands event items to checkEvent. Each check returns an error text, empty when
 * all is well, and the first error ends the run. Whatever the outcome, a record of the request is
 * appended to m_received.
 */
#include "tests/fakeplatform/ingestendpoint.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace {

const QRegularExpression& envelopePath()
{
    // Any prefix may stand before "/api/", the closing slash is required, and group 2 captures the
    // project digits that receive() stores.
    static const QRegularExpression pattern(QStringLiteral("^(.*)/api/(\\d+)/envelope/$"));
    return pattern;
}

bool isHexId(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern.match(text).hasMatch();
}

// The JSON object on the line that starts at *at; moves *at past the line.
QJsonObject takeJsonLine(const QByteArray& body, qsizetype* at, bool* ok)
{
    // The last line may lack its newline and then runs to the end of the body. The position ends
    // up one past the body in that case, which also stops the loop in checkBody.
    qsizetype end = body.indexOf('\n', *at);
    if (end < 0)
        end = body.size();
    const QJsonDocument document = QJsonDocument::fromJson(body.mid(*at, end - *at));
    *ok = document.isObject();
    *at = end + 1;
    return document.object();
}

} // namespace

bool ingestEndpoint::matches(const QString& path)
{
    return envelopePath().match(path).hasMatch();
}

ingestEndpoint::answer ingestEndpoint::receive(const fakeRequest& request)
{
    QJsonObject record{{"project", envelopePath().match(request.path).captured(2)}};
    QString error = request.method == QLatin1String("POST") ? checkHeaders(request, &record)
                                                            : QStringLiteral("not a POST");
    if (error.isEmpty())
        error = checkBody(request.body, &record);
    // Stored for refused requests too. The record then holds the parts that passed before the
    // error; an empty "error" marks an accepted one.
    record.insert("error", error);
    m_received.append(record);
    if (!error.isEmpty())
        return {400, QJsonDocument(QJsonObject{{"detail", error}}).toJson(QJsonDocument::Compact)};
    const QString id = record.value("header").toObject().value("event_id").toString();
    return {200, QJsonDocument(QJsonObject{{"id", id}}).toJson(QJsonDocument::Compact)};
}

QString ingestEndpoint::checkHeaders(const fakeRequest& request, QJsonObject* record)
{
    // The two lookaheads each search from the same point, so version and key may come in either
    // order. The key must be 32 lower-case hex digits.
    static const QRegularExpression auth(
        QStringLiteral("^Sentry (?=.*\\bsentry_version=7\\b)(?=.*\\bsentry_key=([0-9a-f]{32})\\b).*$"));
    const QRegularExpressionMatch match = auth.match(QString::fromUtf8(request.header("X-Sentry-Auth")));
    if (!match.hasMatch())
        return QStringLiteral("X-Sentry-Auth without version 7 and a key");
    // Inserted before the content type is checked, so a request refused for its type still shows
    // its key.
    record->insert("key", match.captured(1));
    if (request.header("Content-Type") != "application/x-sentry-envelope")
        return QStringLiteral("content type is not application/x-sentry-envelope");
    return QString();
}

QString ingestEndpoint::checkBody(const QByteArray& body, QJsonObject* record)
{
    qsizetype at = 0;
    bool ok = false;
    const QJsonObject header = takeJsonLine(body, &at, &ok);
    if (!ok || !isHexId(header.value("event_id").toString()))
        return QStringLiteral("envelope header is not a JSON object with an event_id");
    record->insert("header", header);
    QJsonArray items;
    while (at < body.size()) {
        const QJsonObject itemHeader = takeJsonLine(body, &at, &ok);
        // A missing or non-integer length becomes -1 and is refused below with the negative ones.
        const qsizetype length = itemHeader.value("length").toInteger(-1);
        if (!ok || !itemHeader.value("type").isString() || length < 0)
            return QStringLiteral("item header without type and length");
        if (at + length > body.size() || (at + length < body.size() && body.at(at + length) != '\n'))
            return QStringLiteral("item payload does not have the length its header gives");
        // A payload that is not a JSON object is kept as an empty object. For an event this fails
        // in checkEvent, as the event_id is then absent; other item types pass.
        const QJsonDocument payload = QJsonDocument::fromJson(body.mid(at, length));
        // Steps over the payload and its newline: a payload at 100 with length 20 puts the next
        // item header at 121.
        at += length + 1;
        if (itemHeader.value("type") == QLatin1String("event")) {
            const QString problem = checkEvent(header, payload.object());
            if (!problem.isEmpty())
                return problem;
        }
        items.append(QJsonObject{{"header", itemHeader}, {"payload", payload.object()}});
    }
    if (items.isEmpty())
        return QStringLiteral("envelope without items");
    // Set only after every item passed, so a refused envelope has no "items" in its record.
    record->insert("items", items);
    return QString();
}

QString ingestEndpoint::checkEvent(const QJsonObject& envelopeHeader, const QJsonObject& event)
{
    if (event.value("event_id") != envelopeHeader.value("event_id"))
        return QStringLiteral("event id differs from the envelope's");
    static const QStringList levels = {"debug", "info", "warning", "error", "fatal"};
    // A missing level reads as an empty string, which is not in the list, so it is refused like an
    // unknown one.
    if (!levels.contains(event.value("level").toString()) || !event.value("platform").isString())
        return QStringLiteral("event without level or platform");
    return QString();
}
