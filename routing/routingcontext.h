#pragma once

#include "backend/featurecontext.h"
#include "base/list.h"
#include "base/listitem.h"
#include "base/listproxy.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zuvPref {
class user;
} // namespace zuvPref

namespace zuv {

class permissions;
class restAPIManager;
class scheduler;
class timeSource;

// The routing feature's collections and selections, and what its switches,
// sound files, opening hours and automations reach outside their layer:
// the shared services and the calendar and queues beside it, handed in.
// The context must outlive the items that hold it.
//
// A QML write of a selection hands in a raw pointer: the same pointer as
// the current one does nothing; otherwise the entry with that item's id is
// taken from the selection's list (null when none) and the notify signal
// fires.
class routingContext : public QObject, public zuv::featureContext
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(zuv::list* cfc READ cfc CONSTANT)
    Q_PROPERTY(zuv::listItem* selectedCfc READ selectedCfc WRITE writeSelectedCfc NOTIFY selectedCfcChanged)
    Q_PROPERTY(zuv::list* soundFiles READ soundFiles CONSTANT)
    Q_PROPERTY(zuv::listItem* selectedSoundFile READ selectedSoundFile WRITE writeSelectedSoundFile NOTIFY selectedSoundFileChanged)
    Q_PROPERTY(zuv::list* timeBasedRoutings READ timeBasedRoutings CONSTANT)
    Q_PROPERTY(zuv::listItem* selectedTimeBasedRouting READ selectedTimeBasedRouting WRITE writeSelectedTimeBasedRouting NOTIFY selectedTimeBasedRoutingChanged)
    // Looked up in the calendar's routing exceptions.
    Q_PROPERTY(zuv::listItem* selectedTbrSchedule READ selectedTbrSchedule WRITE writeSelectedTbrSchedule NOTIFY selectedTbrScheduleChanged)

public:
    // What the feature reads from the layers below beside the shared
    // services; any may be null: nothing is found there.
    struct neighbours
    {
        // The calendar that draws a routing's exceptions, and its list of them.
        zuv::scheduler* calendar = nullptr;
        zuv::list* routingSchedules = nullptr;
        // The call queues, which show the opening state of their routing.
        zuv::list* queues = nullptr;
    };

    routingContext(featureServices shared, neighbours around, QObject* parent = nullptr);
    ~routingContext() override;

    // A context without any service: no requests, empty lists, the system
    // clock, no permission.
    static const routingContext& none();

    // The signed-in user's permission bits (sound files among them).
    zuv::permissions* acl() const { return services().acl; }
    zuv::scheduler* calendar() const { return m_around.calendar; }
    // The calendar's exceptions of the routing that asked last.
    zuv::list* routingSchedules() const { return m_around.routingSchedules; }
    zuv::list* queues() const { return m_around.queues; }

    zuv::list* cfc() const { return m_cfc; }
    zuv::list* soundFiles() const { return m_soundFiles; }
    // The sound files the sound-file manager's search leaves visible.
    zuv::listProxy* visibleSoundFiles() const { return m_visibleSoundFiles; }
    zuv::list* timeBasedRoutings() const { return m_timeBasedRoutings; }

    zuv::listItem* selectedCfc() const { return m_selectedCfc.data(); }
    zuv::listItem* selectedSoundFile() const { return m_selectedSoundFile.data(); }
    zuv::listItem* selectedTimeBasedRouting() const { return m_selectedTimeBasedRouting.data(); }
    zuv::listItem* selectedTbrSchedule() const { return m_selectedTbrSchedule.data(); }
    void writeSelectedCfc(zuv::listItem* value);
    void writeSelectedSoundFile(zuv::listItem* value);
    void writeSelectedTimeBasedRouting(zuv::listItem* value);
    void writeSelectedTbrSchedule(zuv::listItem* value);

    // Drops the selections and empties the lists; the items hold the
    // context, so they go first.
    void clear();

Q_SIGNALS:
    void selectedCfcChanged();
    void selectedSoundFileChanged();
    void selectedTimeBasedRoutingChanged();
    void selectedTbrScheduleChanged();

private:
    neighbours m_around;
    // Children, so that a QML read never takes them over.
    zuv::list* m_cfc;
    zuv::list* m_soundFiles;
    zuv::listProxy* m_visibleSoundFiles;
    zuv::list* m_timeBasedRoutings;
    QSharedPointer<zuv::listItem> m_selectedCfc;
    QSharedPointer<zuv::listItem> m_selectedSoundFile;
    QSharedPointer<zuv::listItem> m_selectedTimeBasedRouting;
    QSharedPointer<zuv::listItem> m_selectedTbrSchedule;
};

} // namespace zuv
