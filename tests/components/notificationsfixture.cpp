/*
 * Swaps itself in as the handler of one notification origin and turns the actions routed to it
 * into a signal. listen() remembers the handler it displaces, and restore() puts that one back.
 */
#include "notificationsfixture.h"

#include "backend/notificationroutes.h"

notificationsFixture::notificationsFixture(zuv::notificationRoutes& routes, QObject* parent)
    : QObject(parent)
    , m_routes(routes)
{
}

void notificationsFixture::listen(int origin)
{
    // Without this, listening twice to one origin would save the fixture itself as the handler to
    // put back.
    restore();
    m_origin = zuv::NotificationOrigin::Enum(origin);
    m_feature = m_routes.handlerOf(m_origin);
    m_routes.add(m_origin, this);
}

void notificationsFixture::restore()
{
    if (m_origin == zuv::NotificationOrigin::None)
        return;
    m_routes.add(m_origin, m_feature);
    m_origin = zuv::NotificationOrigin::None;
    m_feature = nullptr;
}

void notificationsFixture::actOnNotification(zuv::NotificationOrigin::Enum origin, const QString& itemId,
                                             zuv::NotificationAction::Enum action, const QString& text)
{
    Q_EMIT acted(origin, itemId, action, text);
}
