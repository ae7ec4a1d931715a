#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringView>

namespace zuv {

// Reads one text frame of the event channel (the SockJS WebSocket framing):
// "o" opens, "h" is a heartbeat, "a" carries a JSON array of message strings
// and "c" a JSON array of close code and reason. Each message string is the
// JSON text of [event name, payload object]. Pure: no I/O and no logging, so
// that it can be tested and fuzzed alone; what was wrong with a frame comes
// back as problems for the caller to log.
class frameParser
{
public:
    // Longer frames are dropped unread (in UTF-16 code units).
    static constexpr qsizetype maxFrameLength = 4 * 1024 * 1024;
    // Longest excerpt of a frame that a problem carries as data.
    static constexpr qsizetype maxExcerptLength = 200;

    enum class frameType { open, heartbeat, events, close, invalid };

    struct event
    {
        // Row of the event in eventCatalogue.
        int catalogueIndex = -1;
        QJsonObject payload;
    };

    // One log record's worth: at most one of each kind per frame.
    struct problem
    {
        QString description;
        QString data;
    };

    struct frame
    {
        frameType type = frameType::invalid;
        // Events frame: the well-formed catalogue events in frame order.
        QList<event> events;
        // Close frame: the code, -1 when it is not a number.
        int closeCode = -1;
        QList<problem> problems;
    };

    static frame parse(const QString& text);

    // The text cut to maxExcerptLength, with its full length when cut.
    static QString excerpt(const QString& text);

private:
    static void parseEvents(QStringView arrayText, frame& result);
    static void parseClose(QStringView arrayText, frame& result);
};

} // namespace zuv
