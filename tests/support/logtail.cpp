#include "tests/support/logtail.h"

#include "base/logger.h"

#include <QFile>
#include <QFileInfo>

// Reads the file only after the log's writer thread has written everything.
logTail::logTail()
    : m_start((zuv::logger::instance()->flush(), QFileInfo(zuv::logger::instance()->logFileName()).size()))
{
}

QByteArray logTail::text() const
{
    zuv::logger::instance()->flush();
    QFile file(zuv::logger::instance()->logFileName());
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_start))
        return {};
    return file.readAll();
}
