#include "routing/routingfeature.h"

#include "base/qmlinstance.h"
#include "base/selection.h"
#include "settings/settings.h"

namespace zuv {

namespace {

// The entry of source with value's id; null without a list.
QSharedPointer<listItem> entryIn(const list* source, const listItem* value)
{
    return source ? selection::entryOf(*source, value) : nullptr;
}

} // namespace

routingFeature::routingFeature(const featureServices& shared, const neighbours& around, QObject* parent)
    : QObject(parent)
    , m_services(shared)
    , m_around(around)
    , m_cfc(new list(this))
    , m_soundFiles(new list(this))
    , m_timeBasedRoutings(new list(this))
    , m_callFlowControl(*this, shared.events)
    , m_automations(*this)
    , m_soundFilesManager(*this)
    , m_openingHours(*this, shared.events)
    , m_visibleSoundFiles(m_soundFilesManager.visibleSoundFiles())
{
    m_cfc->setObjectName(QStringLiteral("cfcListModel"));
}

routingFeature::~routingFeature()
{
    clear();
}

void routingFeature::clear()
{
    writeSelectedTbrSchedule(nullptr);
    writeSelectedTimeBasedRouting(nullptr);
    writeSelectedCfc(nullptr);
    writeSelectedSoundFile(nullptr);
    m_timeBasedRoutings->clear();
    // The calendar's exceptions are the routings' and hold the feature too.
    if (m_around.routingSchedules)
        m_around.routingSchedules->clear();
    m_cfc->clear();
    m_soundFiles->clear();
}

void routingFeature::setQmlInstance(routingFeature* feature)
{
    qmlInstance<routingFeature>::set(feature);
}

routingFeature* routingFeature::create(QQmlEngine*, QJSEngine*)
{
    return qmlInstance<routingFeature>::get();
}

zuvPref::user* routingFeature::localPreferences() const
{
    return m_around.store ? m_around.store->selectedUserLocal() : nullptr;
}

void routingFeature::writeSelectedCfc(listItem* value)
{
    selection::write(this, m_selectedCfc, value, entryIn(m_cfc, value), &routingFeature::selectedCfcChanged);
}

void routingFeature::writeSelectedSoundFile(listItem* value)
{
    selection::write(this, m_selectedSoundFile, value, entryIn(m_soundFiles, value),
                     &routingFeature::selectedSoundFileChanged);
}

void routingFeature::writeSelectedTimeBasedRouting(listItem* value)
{
    selection::write(this, m_selectedTimeBasedRouting, value, entryIn(m_timeBasedRoutings, value),
                     &routingFeature::selectedTimeBasedRoutingChanged);
}

void routingFeature::writeSelectedTbrSchedule(listItem* value)
{
    selection::write(this, m_selectedTbrSchedule, value, entryIn(m_around.routingSchedules, value),
                     &routingFeature::selectedTbrScheduleChanged);
}

} // namespace zuv
