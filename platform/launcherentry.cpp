/*
 * Broadcasts the badge count and urgent mark as a D-Bus signal that names the program by its
 * application URI; no answer is awaited.
 */
#include "platform/launcherentry.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace zuv {

launcherEntry::launcherEntry(const QString& desktopEntryName)
    : m_applicationUri(QStringLiteral("application://%1.desktop").arg(desktopEntryName))
{
}

void launcherEntry::update(uint count, bool urgent) const
{
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/com/canonical/unity/launcherentry/%1").arg(qHash(m_applicationUri)),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    // The count goes out as a 64-bit integer, the type launchers expect. Every update carries all
    // three properties, so none keeps an older value.
    const QVariantMap properties{
        {QStringLiteral("count"), QVariant::fromValue(qint64(count))},
        {QStringLiteral("count-visible"), count > 0},
        {QStringLiteral("urgent"), urgent},
    };
    signal << m_applicationUri << properties;
    QDBusConnection::sessionBus().send(signal);
}

} // namespace zuv
