#include "app/logrecord.h"

#include "app/logger.h"

namespace zuv {

logRecord::logRecord(const QDateTime& dateTime, int level, const QString& moduleName,
                     const QString& threadId, const QString& description, const QString& data)
    : m_dateTime(dateTime)
    , m_level(level)
    , m_moduleName(moduleName)
    , m_threadId(threadId)
    , m_description(description)
    , m_data(data)
{
}

QString logRecord::levelName(int level)
{
    static const QStringList names = {"debug", "warning", "critical", "fatal", "info"};
    return level >= 0 && level < names.size() ? names.at(level) : QString();
}

bool logRecord::parseFromJSON(const QJsonObject&)
{
    return true;
}

// Records never change; an update only checks that there is something to take.
bool logRecord::update(QSharedPointer<listItem> other)
{
    if (other.isNull()) {
        logger::instance()->warning(metaObject()->className(), "update: item pointer is null");
        return false;
    }
    return true;
}

} // namespace zuv
