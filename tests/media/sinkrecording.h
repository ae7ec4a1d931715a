#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QVector>

// What one null sink of the sound server plays, taken from its monitor by
// parec as 16-bit mono samples at 44100 Hz.
class sinkRecording
{
public:
    explicit sinkRecording(const QString& sink);
    ~sinkRecording();
    sinkRecording(const sinkRecording&) = delete;
    sinkRecording& operator=(const sinkRecording&) = delete;

    void start();
    // Whether the monitor has sent samples (silence at first). A new
    // monitor stream gets what the sink plays only from then on, which is
    // a while after it connected.
    bool isLive();
    // Every sample that has arrived so far.
    QVector<qint16> samples();

private:
    QString m_sink;
    QProcess m_parec;
    QByteArray m_data;
};
