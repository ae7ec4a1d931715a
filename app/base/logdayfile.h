#pragma once

#include "app/base/listitem.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QStringList>

namespace zuv {

// The records of one day file, read back as the log viewer shows them.
class logDayFile
{
public:
    // The file's bytes, decoded as UTF-8 (an invalid byte shows as the
    // replacement character). Empty records are skipped.
    explicit logDayFile(const QByteArray& content);

    // logRecord items, newest first.
    const QList<QSharedPointer<listItem>>& records() const { return m_records; }
    // Every module name but the empty one, in order of first appearance.
    const QStringList& moduleNames() const { return m_moduleNames; }

private:
    QList<QSharedPointer<listItem>> m_records;
    QStringList m_moduleNames;
};

} // namespace zuv
