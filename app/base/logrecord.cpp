#include "app/base/logrecord.h"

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

// Nothing to take over: the item only checks that the other one is usable.
bool logRecord::update(QSharedPointer<listItem> other)
{
    return updateSource<logRecord>(other) != nullptr;
}

} // namespace zuv
