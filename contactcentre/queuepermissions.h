#pragma once

#include "base/listitem.h"

#include <QJsonObject>
#include <QSharedPointer>

namespace zuv {

// The signed-in user's rights in one queue, a plain member of the queue. The
// flags change only by parsing the queue's "access" object or by copying
// another queue's loaded rights.
class queuePermissions : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(bool canPickupCall READ canPickupCall CONSTANT)
    Q_PROPERTY(bool canPauseMembers READ canPauseMembers CONSTANT)
    Q_PROPERTY(bool canLogoutMembers READ canLogoutMembers CONSTANT)
    Q_PROPERTY(bool canLoginMembers READ canLoginMembers CONSTANT)

public:
    queuePermissions();

    bool canPickupCall() const { return m_canPickupCall; }
    bool canPauseMembers() const { return m_canPauseMembers; }
    bool canLogoutMembers() const { return m_canLogoutMembers; }
    bool canLoginMembers() const { return m_canLoginMembers; }
    // An "access" object has been parsed.
    bool loaded() const { return m_loaded; }

    // Reads the present flags leniently (a text is true unless "0" or
    // empty, a number unless 0) and marks the rights loaded.
    bool parseFromJSON(const QJsonObject& object) override;
    // Copies nothing: the queue takes loaded rights with copyFrom.
    bool update(QSharedPointer<zuv::listItem> other) override;
    // The four flags of other.
    void copyFrom(const zuv::queuePermissions& other);

private:
    bool m_canPickupCall = false;
    bool m_canPauseMembers = false;
    bool m_canLogoutMembers = false;
    bool m_canLoginMembers = false;
    bool m_loaded = false;
};

} // namespace zuv
