/*
 * Adds time-based routings to the company fixture's routing feature and passes sound files,
 * replies and request records through to that fixture. No such state is kept here, so clear()
 * clears the company fixture as well, and requests() includes whatever else that fixture recorded.
 */
#include "openinghoursfixture.h"

#include "companyfixture.h"

#include "base/list.h"
#include "routing/routingfeature.h"
#include "routing/soundfile.h"
#include "routing/timebasedrouting.h"

openingHoursFixture::openingHoursFixture(companyFixture& company, QObject* parent)
    : QObject(parent)
    , m_company(company)
{
    // requests() reads the company fixture's list, so its change signal is passed on to keep
    // bindings on this object's property up to date.
    connect(&company, &companyFixture::requestsChanged, this, &openingHoursFixture::requestsChanged);
}

// The routings go before the feature they hold.
openingHoursFixture::~openingHoursFixture()
{
    clear();
}

QObject* openingHoursFixture::addRouting(const QJsonObject& record)
{
    zuv::routingFeature& routing = m_company.routing();
    auto made = QSharedPointer<zuv::timeBasedRouting>::create(routing);
    made->parseFromJSON(record);
    routing.timeBasedRoutings()->append(made);
    return made.data();
}

QObject* openingHoursFixture::addSoundFile(const QJsonObject& record)
{
    return m_company.addSoundFile(record);
}

QObject* openingHoursFixture::exception(int row) const
{
    return m_company.routing().routingSchedules()->qmlGetByIndex(row);
}

void openingHoursFixture::setReply(const QString& verbAndPath, int status, const QJsonValue& json)
{
    m_company.setReply(verbAndPath, status, json);
}

void openingHoursFixture::clear()
{
    zuv::routingFeature& routing = m_company.routing();
    // Selections are dropped before the lists are emptied, so none is left on a removed row.
    routing.writeSelectedTbrSchedule(nullptr);
    routing.writeSelectedTimeBasedRouting(nullptr);
    routing.routingSchedules()->clear();
    routing.timeBasedRoutings()->clear();
    m_company.clear();
}

QStringList openingHoursFixture::requests() const
{
    return m_company.requests();
}
