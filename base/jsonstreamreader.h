#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace zuv {

// Reads a stream of compact JSON objects written back to back with no
// delimiter, as the headset bridges and their client speak. Bytes are fed
// as they arrive; an object split across reads is kept until its end
// comes, and braces or quotes inside strings never end an object. A bad
// message costs only itself: the reader reports it and goes on after its
// end (the end of its braces, or the next '{' after bytes outside any
// object), so the messages around it are still read.
class jsonStreamReader
{
public:
    // One message of the stream: an object, or, where error is not empty,
    // what was wrong with the bytes in its place.
    struct message
    {
        QJsonObject object;
        QString error;
    };

    // Longer messages are refused; their bytes are skipped, not kept.
    static constexpr qsizetype maximumMessageBytes = 1024 * 1024;

    // The messages that data completes, in stream order.
    QList<message> read(const QByteArray& data);
    // Forgets buffered bytes, for a new connection.
    void reset();

private:
    // Scans the buffer from m_scanned on; returns the length of the first
    // complete value in it, or 0 when its end has not arrived yet.
    qsizetype completeValueLength();
    void takeValue(qsizetype length, QList<message>& messages);
    void skipJunk(QList<message>& messages);
    void startSkipping(QList<message>& messages);
    void clearScan();

    QByteArray m_buffer;
    qsizetype m_scanned = 0;
    int m_depth = 0;
    bool m_inString = false;
    bool m_escaped = false;
    // Set while the rest of an over-long message is thrown away.
    bool m_skipping = false;
};

} // namespace zuv
