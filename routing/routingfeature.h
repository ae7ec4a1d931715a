#pragma once

#include "backend/featureservices.h"
#include "routing/automations.h"
#include "routing/callflowcontrol.h"
#include "routing/openinghours.h"
#include "routing/routingcontext.h"
#include "routing/soundfiles.h"

#include <QObject>
#include <QSharedPointer>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace zuv {

class settings;

// The company's call routing: the call-flow switches, the sound files, the
// opening-hours routings with their selections, and the managers of
// switches, automations, sound files and opening hours, all built from the
// shared services. It is the routing items' context. QML reaches it as the
// singleton ZUVRouting of the module zuv.routing:
//
//     import zuv.routing
//     ListView { model: ZUVRouting.cfc }
//     onClicked: ZUVRouting.selectedCfc = listItem
//
// The singleton is the instance the composition root hands to
// setQmlInstance() before an engine first reads it; engines never own it.
//
// A QML write of a selection hands in a raw pointer: the same pointer as the
// current one does nothing; otherwise the entry with that item's id is
// taken from the selection's list (null when none) and the notify signal
// fires.
class routingFeature : public QObject, public zuv::routingContext
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ZUVRouting)
    QML_SINGLETON
    Q_PROPERTY(zuv::list* cfc READ cfc CONSTANT)
    Q_PROPERTY(zuv::listItem* selectedCfc READ selectedCfc WRITE writeSelectedCfc NOTIFY selectedCfcChanged)
    Q_PROPERTY(zuv::list* soundFiles READ soundFiles CONSTANT)
    Q_PROPERTY(zuv::listItem* selectedSoundFile READ selectedSoundFile WRITE writeSelectedSoundFile NOTIFY selectedSoundFileChanged)
    Q_PROPERTY(zuv::list* timeBasedRoutings READ timeBasedRoutings CONSTANT)
    Q_PROPERTY(zuv::listItem* selectedTimeBasedRouting READ selectedTimeBasedRouting WRITE writeSelectedTimeBasedRouting NOTIFY selectedTimeBasedRoutingChanged)
    // Looked up in the calendar's routing exceptions.
    Q_PROPERTY(zuv::listItem* selectedTbrSchedule READ selectedTbrSchedule WRITE writeSelectedTbrSchedule NOTIFY selectedTbrScheduleChanged)
    Q_PROPERTY(zuv::callFlowControl* callFlowControlManager READ callFlowControlManager CONSTANT)
    Q_PROPERTY(zuv::automations* automationsManager READ automationsManager CONSTANT)
    // The sound files' search, voices and text-to-speech.
    Q_PROPERTY(zuv::soundFiles* soundFilesManager READ soundFilesManager CONSTANT)
    Q_PROPERTY(zuv::openingHours* openingHoursManager READ openingHoursManager CONSTANT)

public:
    // What the feature reads beside the shared services; any may be null:
    // nothing is found or granted there.
    struct neighbours
    {
        // The signed-in user's permission bits (sound files among them).
        zuv::permissions* acl = nullptr;
        // The account's machine-bound preferences (its automations).
        zuv::settings* store = nullptr;
        // The calendar that draws a routing's exceptions, and its list of them.
        zuv::scheduler* calendar = nullptr;
        zuv::list* routingSchedules = nullptr;
        // The call queues, which show the opening state of their routing.
        zuv::list* queues = nullptr;
    };

    routingFeature(const featureServices& shared, const neighbours& around, QObject* parent = nullptr);
    ~routingFeature() override;

    // The instance every engine's ZUVRouting is; null: none. A feature that
    // goes takes itself out.
    static void setQmlInstance(routingFeature* feature);
    static routingFeature* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    zuv::restAPIManager* rest() const override { return m_services.rest; }
    zuv::timeSource* time() const override { return m_services.time; }
    zuv::permissions* acl() const override { return m_around.acl; }
    QString cacheDir() const override { return m_services.cacheDir; }
    zuv::list* cfc() const override { return m_cfc; }
    zuv::list* soundFiles() const override { return m_soundFiles; }
    zuv::listProxy* visibleSoundFiles() const override { return m_visibleSoundFiles; }
    zuv::list* timeBasedRoutings() const override { return m_timeBasedRoutings; }
    zuv::listItem* selectedTimeBasedRouting() const override { return m_selectedTimeBasedRouting.data(); }
    zuv::list* routingSchedules() const override { return m_around.routingSchedules; }
    zuv::listItem* selectedTbrSchedule() const override { return m_selectedTbrSchedule.data(); }
    zuv::scheduler* calendar() const override { return m_around.calendar; }
    zuv::list* queues() const override { return m_around.queues; }
    zuvPref::user* localPreferences() const override;

    zuv::listItem* selectedCfc() const { return m_selectedCfc.data(); }
    zuv::listItem* selectedSoundFile() const { return m_selectedSoundFile.data(); }
    void writeSelectedCfc(zuv::listItem* value);
    void writeSelectedSoundFile(zuv::listItem* value);
    void writeSelectedTimeBasedRouting(zuv::listItem* value);
    void writeSelectedTbrSchedule(zuv::listItem* value);

    zuv::callFlowControl* callFlowControlManager() { return &m_callFlowControl; }
    zuv::automations* automationsManager() { return &m_automations; }
    zuv::soundFiles* soundFilesManager() { return &m_soundFilesManager; }
    zuv::openingHours* openingHoursManager() { return &m_openingHours; }

    // Drops the selections and empties the lists; the items hold the
    // feature, so they go first.
    void clear();

Q_SIGNALS:
    void selectedCfcChanged();
    void selectedSoundFileChanged();
    void selectedTimeBasedRoutingChanged();
    void selectedTbrScheduleChanged();

private:
    featureServices m_services;
    neighbours m_around;
    // Children, before the managers that read them when they are built.
    zuv::list* m_cfc;
    zuv::list* m_soundFiles;
    zuv::list* m_timeBasedRoutings;
    QSharedPointer<zuv::listItem> m_selectedCfc;
    QSharedPointer<zuv::listItem> m_selectedSoundFile;
    QSharedPointer<zuv::listItem> m_selectedTimeBasedRouting;
    QSharedPointer<zuv::listItem> m_selectedTbrSchedule;
    zuv::callFlowControl m_callFlowControl;
    zuv::automations m_automations;
    zuv::soundFiles m_soundFilesManager;
    zuv::openingHours m_openingHours;
    zuv::listProxy* m_visibleSoundFiles;
};

} // namespace zuv
