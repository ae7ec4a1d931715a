#pragma once

#include "base/listitem.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QStringList>

namespace zuv {

// The newest records of one day file, read back as the log viewer shows them.
class logDayFile
{
public:
    // The file's bytes, decoded as UTF-8 (an invalid byte shows as the
    // replacement character). Empty records are skipped. Takes the newest
    // records up to maxRecords, and up to maxCharacters of description and
    // data (always the newest record, however long).
    logDayFile(const QByteArray& content, int maxRecords, qsizetype maxCharacters);

    // logRecord items, newest first.
    const QList<QSharedPointer<listItem>>& records() const { return m_records; }
    // Every module name of the records taken but the empty one, in order of
    // first appearance.
    const QStringList& moduleNames() const { return m_moduleNames; }
    // Characters of description and data of the records taken.
    qsizetype characters() const { return m_characters; }

private:
    QList<QSharedPointer<listItem>> m_records;
    QStringList m_moduleNames;
    qsizetype m_characters = 0;
};

} // namespace zuv
