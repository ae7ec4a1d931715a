#pragma once

#include "contacts/contactsmodel.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/directorycontextdouble.h"
#include "tests/support/manualclock.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace zuv {
class list;
class restAPIManager;
class scheduler;
class websocket;
} // namespace zuv

// The planned-presence calendar of the stand-in's demo user for the
// scheduler views' cases: a real scheduler with a fixed clock (Wednesday
// 7 January 2026, 12:00 in Berlin), the demo user's profiles from the
// stand-in and the stand-in's schedule events, so that a save reaches the
// stand-in and comes back into the week.
//
//     tryVerify(() => schedulerFixture.ready)      // after start()
//     view.scheduler = schedulerFixture.scheduler
//     compare(schedulerFixture.scheduleChanges(), ["POST /v1/calendar/.../schedule repeat=weekly ..."])
class schedulerViewsFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* scheduler READ scheduler CONSTANT)
    // The hub's profiles as the editor finds a schedule's profile in them.
    Q_PROPERTY(QObject* profiles READ profiles CONSTANT)
    // The stand-in runs, the event channel is signed in and the profiles are read.
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    // Notifications the directory showed (a refused save is one).
    Q_PROPERTY(int notificationCount READ notificationCount)

public:
    explicit schedulerViewsFixture(QObject* parent = nullptr);
    ~schedulerViewsFixture() override;

    QObject* scheduler() const;
    QObject* profiles() const;
    bool ready() const { return m_ready; }
    int notificationCount() const { return m_context.notifications.size(); }

    // Starts the stand-in and the event channel and reads the demo user's
    // profiles; ready follows. A second call does nothing.
    Q_INVOKABLE void start();
    // The stand-in's creates and deletes of schedules since the last
    // clearRequests(): "VERB /path" and, for a create, its form fields
    // "repeat=..., repeat_every=..., start=..., end=...".
    Q_INVOKABLE QStringList scheduleChanges();
    Q_INVOKABLE void clearRequests();
    // The next schedule create is refused with status (0: no more refusals).
    Q_INVOKABLE void refuseCreates(int status);

Q_SIGNALS:
    void readyChanged();

private:
    void readProfiles();
    void setReady();

    directoryContextDouble m_context;
    zuv::contactsModel m_directory;
    manualClock m_clock;
    fakePlatformProcess m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    std::unique_ptr<zuv::websocket> m_events;
    std::unique_ptr<zuv::scheduler> m_scheduler;
    bool m_profilesRead = false;
    bool m_ready = false;
};
