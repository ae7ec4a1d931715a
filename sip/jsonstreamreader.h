#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace zuv {

// Reads a stream of compact JSON objects written back to back with no
// delimiter, as the headset bridges speak. Bytes are fed as they arrive; an
// object split across reads is kept until its end comes, and braces or
// quotes inside strings never end an object. Once the stream holds
// something that is not a JSON object the reader fails and reads nothing
// more until reset: there is no safe place to pick the stream up again.
class jsonStreamReader
{
public:
    // The objects that data completes, in order. After a failure, the
    // objects completed before the bad input are still returned.
    QList<QJsonObject> read(const QByteArray& data);
    bool failed() const { return !m_error.isEmpty(); }
    // What was wrong; empty while the stream is sound.
    QString errorString() const { return m_error; }
    // Forgets buffered bytes and a failure, for a new connection.
    void reset();

private:
    // Scans the buffer from m_scanned on; returns the length of the first
    // complete object in it, or 0 when its end has not arrived yet.
    qsizetype completeObjectLength();
    void takeObject(qsizetype length, QList<QJsonObject>& objects);
    void fail(const QString& error);

    QByteArray m_buffer;
    qsizetype m_scanned = 0;
    int m_depth = 0;
    bool m_inString = false;
    bool m_escaped = false;
    QString m_error;
};

} // namespace zuv
