#pragma once

#include <QByteArrayList>
#include <QMutex>
#include <QMutexLocker>

// Records what a log sink of the library receives (sinks are plain
// functions, so the record is process-wide).
class logCapture
{
public:
    static void sink(int level, const char* text)
    {
        QMutexLocker locker(&mutex());
        records().append(QByteArray::number(level) + ' ' + text);
    }

    static QByteArrayList taken()
    {
        QMutexLocker locker(&mutex());
        return std::exchange(records(), {});
    }

    static bool has(const QByteArray& part)
    {
        QMutexLocker locker(&mutex());
        return std::any_of(records().cbegin(), records().cend(),
                           [&part](const QByteArray& record) { return record.contains(part); });
    }

private:
    static QMutex& mutex()
    {
        static QMutex lock;
        return lock;
    }

    static QByteArrayList& records()
    {
        static QByteArrayList list;
        return list;
    }
};
