/*
 * Fills a release download entry from JSON and gives the release items a shared null check for
 * update().
 */
#include "settings/platform.h"

#include "base/logger.h"
#include "base/utility.h"

namespace zuv {

bool platform::parseFromJSON(const QJsonObject& object)
{
    // A missing key leaves the member unchanged, so parsing a partial object keeps earlier values.
    const auto readText = [&object](const char* key, QString& member) {
        if (object.contains(QLatin1String(key)))
            member = utility::parseString(object.value(QLatin1String(key)));
    };
    readText("url", m_url);
    readText("platform", m_platform);
    readText("sha1", m_sha1);
    if (object.contains(QLatin1String("length")))
        m_length = utility::parseInt(object.value(QLatin1String("length")), -1);
    // Must follow the reads, since it joins their results: "Q_OS_LINUX" and "u" give
    // "Q_OS_LINUXu".
    setId(m_platform + m_url);
    Q_EMIT dataChanged();
    return true;
}

bool platform::update(QSharedPointer<zuv::listItem> other)
{
    return updateSourceExists(*this, other);
}

bool updateSourceExists(const listItem& item, const QSharedPointer<zuv::listItem>& other)
{
    if (!other)
        logger::instance()->error(logger::classModule(&item), "update: item pointer is null");
    return !other.isNull();
}

} // namespace zuv
