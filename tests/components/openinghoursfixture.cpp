#include "openinghoursfixture.h"

#include "platformrecorder.h"

#include "app/application.h"
#include "app/models.h"
#include "app/modules.h"
#include "backend/restapimanager.h"
#include "base/list.h"
#include "routing/soundfile.h"
#include "routing/timebasedrouting.h"

#include <QJsonDocument>

// The program's routing context with the fixture's REST layer.
class openingHoursFixture::context final : public zuv::routingContext
{
public:
    context(const zuv::routingContext& program, zuv::restAPIManager* rest)
        : m_program(program)
        , m_rest(rest)
    {
    }

    zuv::restAPIManager* rest() const override { return m_rest; }
    zuv::timeSource* time() const override { return m_program.time(); }
    zuv::permissions* acl() const override { return m_program.acl(); }
    QString cacheDir() const override { return m_program.cacheDir(); }
    zuv::list* cfc() const override { return m_program.cfc(); }
    zuv::list* soundFiles() const override { return m_program.soundFiles(); }
    zuv::listProxy* visibleSoundFiles() const override { return m_program.visibleSoundFiles(); }
    zuv::list* timeBasedRoutings() const override { return m_program.timeBasedRoutings(); }
    zuv::listItem* selectedTimeBasedRouting() const override { return m_program.selectedTimeBasedRouting(); }
    zuv::list* routingSchedules() const override { return m_program.routingSchedules(); }
    zuv::listItem* selectedTbrSchedule() const override { return m_program.selectedTbrSchedule(); }
    zuv::scheduler* calendar() const override { return m_program.calendar(); }
    zuv::list* queues() const override { return m_program.queues(); }
    zuvPref::user* localPreferences() const override { return m_program.localPreferences(); }

private:
    const zuv::routingContext& m_program;
    zuv::restAPIManager* m_rest;
};

openingHoursFixture::openingHoursFixture(zuv::application& app, QObject* parent)
    : QObject(parent)
    , m_app(app)
{
}

// The routings go before the context they hold.
openingHoursFixture::~openingHoursFixture()
{
    clear();
}

void openingHoursFixture::start()
{
    if (m_context)
        return;
    m_platform = std::make_unique<platformRecorder>();
    connect(m_platform.get(), &platformRecorder::requestsChanged, this, &openingHoursFixture::requestsChanged);
    // Requests build their addresses on the deployment's API address.
    qputenv("ZUV_API_URL", m_platform->url().toString().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_context = std::make_unique<context>(*m_app.modules()->routing(), m_rest.get());
}

QObject* openingHoursFixture::addRouting(const QJsonObject& record)
{
    start();
    auto routing = QSharedPointer<zuv::timeBasedRouting>::create(*m_context);
    routing->parseFromJSON(record);
    m_app.modules()->routing()->timeBasedRoutings()->append(routing);
    return routing.data();
}

QObject* openingHoursFixture::addSoundFile(const QJsonObject& record)
{
    start();
    auto file = QSharedPointer<zuv::soundFile>::create(*m_context);
    file->parseFromJSON(record);
    m_app.modules()->routing()->soundFiles()->append(file);
    return file.data();
}

QObject* openingHoursFixture::exception(int row) const
{
    return m_app.models()->routingSchedules()->qmlGetByIndex(row);
}

void openingHoursFixture::setReply(const QString& verbAndPath, int status, const QJsonValue& json)
{
    start();
    const QJsonDocument body = json.isArray() ? QJsonDocument(json.toArray()) : QJsonDocument(json.toObject());
    m_platform->setReply(verbAndPath, status, body.toJson(QJsonDocument::Compact));
}

void openingHoursFixture::clear()
{
    zuv::routingFeature* routing = m_app.modules()->routing();
    routing->writeSelectedTbrSchedule(nullptr);
    routing->writeSelectedTimeBasedRouting(nullptr);
    m_app.models()->routingSchedules()->clear();
    routing->timeBasedRoutings()->clear();
    routing->soundFiles()->clear();
    if (m_platform)
        m_platform->clear();
}

QStringList openingHoursFixture::requests() const
{
    return m_platform ? m_platform->requests() : QStringList();
}
