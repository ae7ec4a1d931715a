/*
 * Owns the lists of switches, sound files and routings, and keeps one shared pointer for each
 * selection. A selection write looks the item up in its list and stores that list's entry, so the
 * selected item stays alive even if the list drops it. Exceptions are looked up in the calendar's
 * list, which is handed in and may be null.
 */
#include "routing/routingcontext.h"

#include "base/selection.h"

#include <utility>

namespace zuv {

namespace {

// The entry of source with value's id; null without a list.
QSharedPointer<listItem> entryIn(const list* source, const listItem* value)
{
    return source ? selection::entryOf(*source, value) : nullptr;
}

} // namespace

routingContext::routingContext(featureServices shared, neighbours around, QObject* parent)
    : QObject(parent)
    , featureContext(std::move(shared))
    , m_around(std::move(around))
    , m_cfc(new list(this))
    , m_soundFiles(new list(this))
    , m_visibleSoundFiles(new listProxy(this))
    , m_timeBasedRoutings(new list(this))
{
    m_cfc->setObjectName(QStringLiteral("cfcListModel"));
    m_visibleSoundFiles->setSourceModel(m_soundFiles);
}

routingContext::~routingContext()
{
    // Runs before QObject deletes the child lists, so they can still be used here.
    clear();
}

const routingContext& routingContext::none()
{
    // Built on first use and shared by all callers; items created without a context refer to it.
    static const routingContext context({}, {});
    return context;
}

void routingContext::clear()
{
    // The selections share ownership of their items, so emptying the lists first would leave the
    // selected items alive.
    writeSelectedTbrSchedule(nullptr);
    writeSelectedTimeBasedRouting(nullptr);
    writeSelectedCfc(nullptr);
    writeSelectedSoundFile(nullptr);
    m_timeBasedRoutings->clear();
    // The calendar's exceptions are the routings' and hold the context too.
    if (m_around.routingSchedules)
        m_around.routingSchedules->clear();
    m_cfc->clear();
    m_soundFiles->clear();
}

void routingContext::writeSelectedCfc(listItem* value)
{
    selection::write(this, m_selectedCfc, value, entryIn(m_cfc, value), &routingContext::selectedCfcChanged);
}

void routingContext::writeSelectedSoundFile(listItem* value)
{
    selection::write(this, m_selectedSoundFile, value, entryIn(m_soundFiles, value),
                     &routingContext::selectedSoundFileChanged);
}

void routingContext::writeSelectedTimeBasedRouting(listItem* value)
{
    selection::write(this, m_selectedTimeBasedRouting, value, entryIn(m_timeBasedRoutings, value),
                     &routingContext::selectedTimeBasedRoutingChanged);
}

void routingContext::writeSelectedTbrSchedule(listItem* value)
{
    selection::write(this, m_selectedTbrSchedule, value, entryIn(m_around.routingSchedules, value),
                     &routingContext::selectedTbrScheduleChanged);
}

} // namespace zuv
