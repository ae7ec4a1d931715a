/*
 * Gives preference sections their common helpers for setting and reading the list id without a
 * signal and for percent-encoding texts, plus an update that only checks for null.
 */
#include "settings/settingsitem.h"

#include "base/logger.h"
#include "base/utility.h"
#include "settings/sectionjson.h"

#include <QSignalBlocker>

using zuv::utility;

namespace zuvPref {

bool settingsItem::update(QSharedPointer<zuv::listItem> item)
{
    if (item)
        return true;
    zuv::logger::instance()->error(zuv::logger::classModule(this), "update: item pointer is null");
    return false;
}

void settingsItem::setIdQuietly(const QString& id)
{
    const QSignalBlocker quiet(this);
    setId(id);
}

void settingsItem::readId(const QJsonObject& object)
{
    // Starting from the current id keeps it when "id" is absent or unreadable.
    QString storedId = id();
    sectionJson::readText(object, QStringLiteral("id"), storedId);
    setIdQuietly(storedId);
}

QString settingsItem::encoded(const QString& text)
{
    return QString::fromLatin1(utility::escape(text));
}

} // namespace zuvPref
