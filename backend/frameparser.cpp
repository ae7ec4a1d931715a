/*
 * Turns one text frame into a typed result, choosing the reader by the frame's first character.
 * The type starts as invalid and is set only once the frame's outer form has been accepted, so a
 * rejected frame comes back invalid with a problem attached. An events frame is decoded in two
 * stages, first the outer array and then each message string in it, and a bad message costs only
 * itself.
 */
#include "backend/frameparser.h"

#include "backend/eventcatalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace zuv {

namespace {

constexpr auto malformedFrame = "malformed websocket frame";

// Reports through ok whether the text was a valid JSON array; on failure the returned array is
// empty, so callers must check ok to tell that from a real "[]".
QJsonArray parseArray(QStringView text, bool* ok)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    *ok = error.error == QJsonParseError::NoError && document.isArray();
    return document.array();
}

void addProblem(frameParser::frame& result, const char* description, const QString& data)
{
    result.problems.append({QString::fromLatin1(description), frameParser::excerpt(data)});
}

} // namespace

frameParser::frame frameParser::parse(const QString& text)
{
    frame result;
    // Checked before anything is parsed, so an oversized frame costs no JSON work. A frame of
    // exactly maxFrameLength still passes.
    if (text.size() > maxFrameLength) {
        addProblem(result, "websocket frame too large", text);
        return result;
    }
    if (text.isEmpty()) {
        addProblem(result, "empty websocket frame", text);
        return result;
    }
    // Open and heartbeat frames must match whole, while "a" and "c" are prefixes. "hello" is
    // therefore an unknown frame, and a lone "a" fails later as malformed because no array follows
    // it.
    if (text == QLatin1String("o")) {
        result.type = frameType::open;
    } else if (text == QLatin1String("h")) {
        result.type = frameType::heartbeat;
    } else if (text.front() == u'a') {
        parseEvents(QStringView(text).mid(1), result);
    } else if (text.front() == u'c') {
        parseClose(QStringView(text).mid(1), result);
    } else {
        addProblem(result, "unknown websocket frame", text);
    }
    return result;
}

QString frameParser::excerpt(const QString& text)
{
    if (text.size() <= maxExcerptLength)
        return text;
    // The note comes on top of the limit: 250 characters become the first 200 followed by "...
    // (250 characters)".
    return text.left(maxExcerptLength) + QStringLiteral("... (%1 characters)").arg(text.size());
}

// A bad message is skipped and the others are still delivered; each kind of
// fault is reported once per frame, however many messages have it, so that a
// hostile frame cannot flood the log.
void frameParser::parseEvents(QStringView arrayText, frame& result)
{
    bool ok = false;
    const QJsonArray messages = parseArray(arrayText, &ok);
    if (!ok) {
        addProblem(result, malformedFrame, arrayText.toString());
        return;
    }
    result.type = frameType::events;
    bool malformed = false;
    QStringList unknownNames;
    QStringList nonObjectPayloads;
    for (const QJsonValue& message : messages) {
        if (!message.isString()) {
            malformed = true;
            continue;
        }
        // The message is itself JSON text inside a JSON string, hence the second parse. The frame
        // a["[\"Queue\",{}]"] yields the string ["Queue",{}], then the name "Queue", row 1 and an
        // empty payload.
        const QJsonArray pair = parseArray(message.toString(), &ok);
        if (!ok || pair.size() != 2 || !pair.at(0).isString()) {
            malformed = true;
            continue;
        }
        const QString name = pair.at(0).toString();
        const int index = eventCatalogue::indexOf(name);
        if (index < 0) {
            unknownNames.append(name);
            continue;
        }
        // An empty stand-in for a garbled payload would read as real data
        // (an empty call snapshot ends every call), so such events are dropped.
        if (!pair.at(1).isObject()) {
            nonObjectPayloads.append(name);
            continue;
        }
        result.events.append({index, pair.at(1).toObject()});
    }
    // Problems are added after the loop, which is what keeps them to one per kind; unknown names
    // are joined into a single record and cut by excerpt().
    if (malformed)
        addProblem(result, malformedFrame, arrayText.toString());
    if (!unknownNames.isEmpty())
        addProblem(result, "unknown websocket event", unknownNames.join(QLatin1String(", ")));
    if (!nonObjectPayloads.isEmpty())
        addProblem(result, "websocket event payload is not an object", nonObjectPayloads.join(QLatin1String(", ")));
}

void frameParser::parseClose(QStringView arrayText, frame& result)
{
    bool ok = false;
    const QJsonArray closeArray = parseArray(arrayText, &ok);
    if (!ok || closeArray.size() != 2) {
        addProblem(result, malformedFrame, arrayText.toString());
        return;
    }
    result.type = frameType::close;
    // c[3000,"Go away!"] gives 3000. The reason must be present for the pair to count but is not
    // kept.
    result.closeCode = closeArray.at(0).toInt(-1);
}

} // namespace zuv
