/*
 * Collects the problems of one record as short texts and logs them joined in a single warning. The
 * record is held by reference, so it must outlive the check.
 */
#include "calls/recordcheck.h"

#include "app/base/logger.h"

#include <algorithm>

namespace zuv {

recordCheck::recordCheck(const QJsonObject& record)
    : m_record(record)
{
}

void recordCheck::require(const QString& key)
{
    if (!m_record.contains(key))
        m_problems.append(key + QStringLiteral(" missing"));
}

void recordCheck::expect(const QString& key, std::initializer_list<QJsonValue::Type> types)
{
    // An absent key is left to require, so requireAs notes one problem for it and not two.
    const auto found = m_record.constFind(key);
    if (found == m_record.constEnd())
        return;
    // A null gets its own wording, but only when types does not list Null.
    if (std::find(types.begin(), types.end(), found->type()) == types.end())
        m_problems.append(key + (found->isNull() ? QStringLiteral(" null") : QStringLiteral(" of a wrong type")));
}

void recordCheck::requireAs(const QString& key, std::initializer_list<QJsonValue::Type> types)
{
    require(key);
    expect(key, types);
}

void recordCheck::report(const QObject* item) const
{
    if (clean())
        return;
    logger::instance()->warning(logger::classModule(item), QStringLiteral("parseFromJSON: malformed record"),
                                m_problems.join(QStringLiteral(", ")));
}

} // namespace zuv
