/*
 * Keeps one department's name and two view flags and carries them to and from JSON. The setters
 * announce dataChanged only when a value really changed, while parseFromJSON announces it once on
 * every call. Both ways of changing visibility go through showVisibility, so flag and icon stay in
 * step.
 */
#include "settings/department.h"

#include "settings/sectionjson.h"

#include <QSignalBlocker>

namespace zuvPref {

department::department()
{
    setDisplayIconName(QStringLiteral("visibility"));
}

void department::setName(const QString& name)
{
    if (assignIfChanged(m_name, name))
        Q_EMIT dataChanged();
}

void department::setVisible(bool visible)
{
    if (!assignIfChanged(m_visible, visible))
        return;
    // The icon comes first, so a slot run by dataChanged already reads the matching name.
    showVisibility();
    Q_EMIT dataChanged();
}

void department::setCollapsed(bool collapsed)
{
    if (assignIfChanged(m_collapsed, collapsed))
        Q_EMIT dataChanged();
}

bool department::parseFromJSON(const QJsonObject& object)
{
    readId(object);
    // Written straight into the fields, past the setters, so a load doesn't signal key by key.
    sectionJson::readText(object, QStringLiteral("name"), m_name);
    sectionJson::readBool(object, QStringLiteral("visible"), m_visible);
    sectionJson::readBool(object, QStringLiteral("collapsed"), m_collapsed);
    showVisibility();
    Q_EMIT dataChanged();
    return true;
}

bool department::update(QSharedPointer<zuv::listItem>)
{
    return true;
}

QJsonObject department::toJSON() const
{
    return {
        {QStringLiteral("id"), encoded(id())},
        {QStringLiteral("name"), encoded(m_name)},
        {QStringLiteral("visible"), m_visible},
        {QStringLiteral("collapsed"), m_collapsed},
    };
}

// Callers announce the change with their own single dataChanged.
void department::showVisibility()
{
    const QSignalBlocker quiet(this);
    setDisplayIconName(m_visible ? QStringLiteral("visibility.svg") : QStringLiteral("visibility_off.svg"));
}

} // namespace zuvPref
