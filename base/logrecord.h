#pragma once

#include "base/listitem.h"

#include <QDateTime>

namespace zuv {

// One record of the application log, as the log viewer shows it.
class logRecord : public zuv::listItem
{
    Q_OBJECT
    // Local time at which the record was made.
    Q_PROPERTY(QDateTime dateTime READ dateTime CONSTANT)
    // Name of the level: "debug", "warning", "critical", "fatal" or "info".
    Q_PROPERTY(QString type READ type CONSTANT)
    Q_PROPERTY(QString moduleName READ moduleName CONSTANT)
    // The calling thread's operating-system id in decimal.
    Q_PROPERTY(QString threadId READ threadId CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString data READ data CONSTANT)

public:
    logRecord(const QDateTime& dateTime, int level, const QString& moduleName,
              const QString& threadId, const QString& description, const QString& data);

    // One record as the day file holds it (the text between two record
    // terminators). Anything but six fields gives a record with every field
    // empty, so a damaged line still shows as a row.
    static QSharedPointer<logRecord> parse(const QString& text);
    static QString levelName(int level);

    QDateTime dateTime() const { return m_dateTime; }
    int level() const { return m_level; }
    QString type() const { return levelName(m_level); }
    QString moduleName() const { return m_moduleName; }
    QString threadId() const { return m_threadId; }
    QString description() const { return m_description; }
    QString data() const { return m_data; }
    // Characters of description and data: what the record costs in memory.
    qsizetype textSize() const { return textSize(m_description, m_data); }
    static qsizetype textSize(const QString& description, const QString& data)
    {
        return description.size() + data.size();
    }
    // The line the viewer copies: the fields joined by " | ", ending in a line feed.
    QString displayLine() const;

    bool parseFromJSON(const QJsonObject& object) override;
    bool update(QSharedPointer<listItem> other) override;

private:
    QDateTime m_dateTime;
    int m_level;
    QString m_moduleName;
    QString m_threadId;
    QString m_description;
    QString m_data;
};

} // namespace zuv
