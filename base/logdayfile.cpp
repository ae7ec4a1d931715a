/*
 * Cuts a day file's text into records and walks them from the end, so that the limits keep the
 * newest. A second walk over the kept ones, oldest first, gathers the module names.
 */
#include "base/logdayfile.h"

#include "base/logrecord.h"

#include <QSet>

namespace zuv {

logDayFile::logDayFile(const QByteArray& content, int maxRecords, qsizetype maxCharacters)
{
    const QStringList texts = QString::fromUtf8(content).split(QStringLiteral("\x1e\n"));
    QList<QSharedPointer<logRecord>> newestFirst;
    for (auto text = texts.crbegin(); text != texts.crend() && newestFirst.size() < maxRecords; ++text) {
        if (text->isEmpty())
            continue;
        const auto record = logRecord::parse(*text);
        const qsizetype size = record->textSize();
        // The first record that does not fit ends the walk, even if an older one would: with room
        // for 100, sizes 60, 30, 20 and 5 keep two.
        if (!newestFirst.isEmpty() && m_characters + size > maxCharacters)
            break;
        m_characters += size;
        newestFirst << record;
    }
    QSet<QString> known;
    for (auto record = newestFirst.crbegin(); record != newestFirst.crend(); ++record) {
        const QString module = (*record)->moduleName();
        if (!module.isEmpty() && !known.contains(module)) {
            known.insert(module);
            m_moduleNames << module;
        }
    }
    m_records.reserve(newestFirst.size());
    for (const auto& record : std::as_const(newestFirst))
        m_records << record;
}

} // namespace zuv
