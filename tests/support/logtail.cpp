#include "tests/support/logtail.h"

#include "app/base/logger.h"

#include <QFile>
#include <QFileInfo>

logTail::logTail()
    : m_start(QFileInfo(zuv::logger::instance()->logFileName()).size())
{
}

QByteArray logTail::text() const
{
    QFile file(zuv::logger::instance()->logFileName());
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_start))
        return {};
    return file.readAll();
}
