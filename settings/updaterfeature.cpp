/*
 * Labels the release list with an object name at construction.
 */
#include "settings/updaterfeature.h"

namespace zuv {

updaterFeature::updaterFeature(QObject* parent)
    : QObject(parent)
{
    m_versions.setObjectName(QStringLiteral("versionsListModel"));
}

} // namespace zuv
