/*
 * Gives the company and opening-hours views a routing feature whose lists the cases fill from JSON
 * records and whose requests end in a recorder. It is built on a copy of the program's services
 * with its own REST layer and cache folder, and takes the calendar, schedules and queues from the
 * program's routing feature. Later access goes through routing(), which first points the
 * process-wide ZUV_API_URL at this recorder, because another fixture may have moved it since.
 */
#include "companyfixture.h"

#include "platformrecorder.h"

#include "app/application.h"
#include "app/modules.h"
#include "backend/restapimanager.h"
#include "routing/cfc.h"
#include "routing/soundfile.h"
#include "routing/ttslanguage.h"
#include "backend/featureservices.h"
#include "routing/routingfeature.h"

#include <QFile>
#include <QJsonDocument>

companyFixture::companyFixture(zuv::application& app, QObject* parent)
    : QObject(parent)
    , m_platform(std::make_unique<platformRecorder>())
{
    connect(m_platform.get(), &platformRecorder::requestsChanged, this, &companyFixture::requestsChanged);
    // The REST layer takes its base from the recorder; the cases of other
    // views keep the address they had until the fixture is used.
    const bool apiUrlSet = qEnvironmentVariableIsSet("ZUV_API_URL");
    // An unset variable and an empty one both read as an empty array here, so the flag taken above
    // is what lets the code below unset the variable again instead of leaving it empty.
    const QByteArray apiUrl = qgetenv("ZUV_API_URL");
    useRecorder();
    m_rest = std::make_unique<zuv::restAPIManager>();
    if (apiUrlSet)
        qputenv("ZUV_API_URL", apiUrl);
    else
        qunsetenv("ZUV_API_URL");
    // The null is the shell: this feature gets no window of its own for notices or navigation.
    zuv::featureServices shared = zuv::featureServices::of(*app.services(), nullptr);
    shared.rest = m_rest.get();
    shared.events = nullptr;
    // The folder is a member declared before the feature, so it is removed only after the feature
    // is gone.
    shared.cacheDir = m_cache.path();
    const zuv::routingFeature& program = *app.modules()->routing();
    m_feature = std::make_unique<zuv::routingFeature>(
        shared, zuv::routingContext::neighbours{program.calendar(), program.routingSchedules(), program.queues()});
    // The area's visibility as the program's manager follows it.
    zuv::openingHours* programHours = app.modules()->routing()->openingHoursManager();
    zuv::openingHours* hours = m_feature->openingHoursManager();
    // The fixture's manager is the context object, so the connection ends with it although the
    // program's manager lives on.
    connect(programHours, &zuv::openingHours::isModuleVisibleChanged, hours,
            [programHours, hours] { hours->setIsModuleVisible(programHours->isModuleVisible()); });
    zuv::routingFeature::setQmlInstance(m_feature.get());
}

// The rows go before the context they hold.
companyFixture::~companyFixture()
{
    clear();
}

// Requests build their addresses on the deployment's API address, which
// the other fixtures point at their own recorders when they start.
void companyFixture::useRecorder()
{
    qputenv("ZUV_API_URL", m_platform->url().toString().toUtf8());
}

zuv::routingFeature& companyFixture::routing()
{
    // This accessor has a side effect that others rely on: soundFiles(), addSwitch() and
    // addSoundFile() reach the feature through it and so set the address too.
    useRecorder();
    return *m_feature;
}

QObject* companyFixture::soundFiles()
{
    return routing().soundFilesManager();
}

QString companyFixture::cacheDir() const
{
    return m_cache.path();
}

QStringList companyFixture::requests() const
{
    return m_platform->requests();
}

QObject* companyFixture::addSwitch(const QJsonObject& record)
{
    // Calling routing() here sets the address before the record is parsed, so sounds asked for on
    // behalf of the switch go to the recorder. The lines below can then use m_feature directly.
    auto item = QSharedPointer<zuv::cfc>::create(routing());
    item->parseFromJSON(record);
    m_feature->cfc()->append(item);
    return item.data();
}

QObject* companyFixture::addSoundFile(const QJsonObject& record)
{
    auto item = QSharedPointer<zuv::soundFile>::create(routing());
    item->parseFromJSON(record);
    m_feature->soundFiles()->append(item);
    return item.data();
}

void companyFixture::addVoice(const QJsonObject& record)
{
    // A voice is created without the feature, so this path leaves the API address as it is.
    auto item = QSharedPointer<zuv::ttsLanguage>::create();
    item->parseFromJSON(record);
    m_feature->soundFilesManager()->voices()->append(item);
}

QString companyFixture::sampleRecording()
{
    const QString path = m_cache.filePath(QStringLiteral("sample.wav"));
    QFile file(path);
    // Twelve bytes that only look like the start of a sound file; there is no audio in them.
    // WriteOnly truncates, so calling again rewrites the same file. If opening or writing fails,
    // the path comes back empty.
    if (!file.open(QIODevice::WriteOnly) || file.write("RIFF....WAVE") < 0)
        return QString();
    return path;
}

void companyFixture::setReply(const QString& verbAndPath, int status, const QJsonValue& json)
{
    useRecorder();
    // An array stays an array, so [{id: "s1"}] is sent as a list. Everything else goes through
    // toObject(), which turns a value that is no object, such as null or 5, into {}.
    const QJsonDocument body = json.isArray() ? QJsonDocument(json.toArray()) : QJsonDocument(json.toObject());
    m_platform->setReply(verbAndPath, status, body.toJson(QJsonDocument::Compact));
}

void companyFixture::clear()
{
    // The selection is dropped before the switches, and the recorder is cleared last, so requests
    // recorded during these steps are forgotten too.
    m_feature->writeSelectedCfc(nullptr);
    m_feature->cfc()->clear();
    m_feature->soundFiles()->clear();
    m_feature->soundFilesManager()->voices()->clear();
    m_feature->soundFilesManager()->setSearchText(QString());
    m_platform->clear();
}
