/*
 * Splits a day file into records, reversing their order while collecting module names in file
 * order.
 */
#include "app/base/logdayfile.h"

#include "app/base/logrecord.h"

#include <QSet>

namespace zuv {

logDayFile::logDayFile(const QByteArray& content)
{
    const QStringList texts = QString::fromUtf8(content).split(QStringLiteral("\x1e\n"));
    QSet<QString> known;
    m_records.reserve(texts.size());
    for (const QString& text : texts) {
        // A separator at the end of the content leaves an empty last piece.
        if (text.isEmpty())
            continue;
        const auto record = logRecord::parse(text);
        // Records A, B, C end up as C, B, A.
        m_records.prepend(record);
        const QString module = record->moduleName();
        if (!module.isEmpty() && !known.contains(module)) {
            known.insert(module);
            m_moduleNames << module;
        }
    }
}

} // namespace zuv
