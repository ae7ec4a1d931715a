/*
 * Builds list items from the text of day-file records and formats them as lines for copying; both
 * directions share one time format.
 */
#include "base/logrecord.h"

namespace zuv {

namespace {

constexpr auto dateTimeFormat = "dd-MM-yyyy hh:mm:ss";

} // namespace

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

QSharedPointer<logRecord> logRecord::parse(const QString& text)
{
    // A separator inside the data itself would give a seventh field, and so an empty record.
    const QStringList fields = text.split(QStringLiteral("\x1f "));
    if (fields.size() != 6)
        return QSharedPointer<logRecord>::create(QDateTime(), 0, QString(), QString(), QString(), QString());
    const QDateTime dateTime = QDateTime::fromString(fields.at(0), dateTimeFormat);
    // The file holds the thread id before the module name and the constructor takes them the other
    // way round, hence 3 before 2. A level that is no number becomes 0, shown as "debug".
    return QSharedPointer<logRecord>::create(dateTime, fields.at(1).toInt(), fields.at(3), fields.at(2),
                                             fields.at(4), fields.at(5));
}

QString logRecord::displayLine() const
{
    return QStringList{m_dateTime.toString(dateTimeFormat), QString::number(m_level), m_threadId, m_moduleName,
                       m_description, m_data}.join(QStringLiteral(" | "))
           + '\n';
}

QString logRecord::levelName(int level)
{
    // The level is the index, so the order is fixed: 0 is "debug", 4 is "info", and 5 or -1 gives
    // an empty name.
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
