#include "companyfixture.h"

#include "platformrecorder.h"

#include "app/application.h"
#include "app/modules.h"
#include "backend/restapimanager.h"
#include "routing/cfc.h"
#include "routing/soundfile.h"
#include "routing/soundfiles.h"
#include "routing/ttslanguage.h"
#include "tests/routing/testroutingcontext.h"

#include <QFile>
#include <QJsonDocument>

// The test context over the program's own switch and sound-file lists,
// which the views read.
class companyFixture::context final : public testRoutingContext
{
public:
    explicit context(zuv::routingFeature& program)
        : m_program(program)
    {
    }

    zuv::list* cfc() const override { return m_program.cfc(); }
    zuv::list* soundFiles() const override { return m_program.soundFiles(); }

private:
    zuv::routingFeature& m_program;
};

companyFixture::companyFixture(zuv::application& app, QObject* parent)
    : QObject(parent)
    , m_app(app)
{
}

// The rows go before the context they hold.
companyFixture::~companyFixture()
{
    clear();
}

QObject* companyFixture::soundFiles()
{
    if (m_soundFiles)
        return m_soundFiles.get();
    m_platform = std::make_unique<platformRecorder>();
    connect(m_platform.get(), &platformRecorder::requestsChanged, this, &companyFixture::requestsChanged);
    // Requests build their addresses on the deployment's API address.
    qputenv("ZUV_API_URL", m_platform->url().toString().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_context = std::make_unique<context>(*m_app.modules()->routing());
    m_context->restManager = m_rest.get();
    m_context->cacheFolder = m_cache.path();
    m_soundFiles = std::make_unique<zuv::soundFiles>(*m_context);
    m_context->visibleSoundFileRows = m_soundFiles->visibleSoundFiles();
    return m_soundFiles.get();
}

QString companyFixture::cacheDir() const
{
    return m_cache.path();
}

QStringList companyFixture::requests() const
{
    return m_platform ? m_platform->requests() : QStringList();
}

QObject* companyFixture::addSwitch(const QJsonObject& record)
{
    soundFiles();
    auto item = QSharedPointer<zuv::cfc>::create(*m_context);
    item->parseFromJSON(record);
    m_app.modules()->routing()->cfc()->append(item);
    return item.data();
}

QObject* companyFixture::addSoundFile(const QJsonObject& record)
{
    soundFiles();
    auto item = QSharedPointer<zuv::soundFile>::create(*m_context);
    item->parseFromJSON(record);
    m_app.modules()->routing()->soundFiles()->append(item);
    return item.data();
}

void companyFixture::addVoice(const QJsonObject& record)
{
    auto item = QSharedPointer<zuv::ttsLanguage>::create();
    item->parseFromJSON(record);
    m_soundFiles->voices()->append(item);
}

QString companyFixture::sampleRecording()
{
    const QString path = m_cache.filePath(QStringLiteral("sample.wav"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("RIFF....WAVE") < 0)
        return QString();
    return path;
}

void companyFixture::setReply(const QString& verbAndPath, int status, const QJsonValue& json)
{
    soundFiles();
    const QJsonDocument body = json.isArray() ? QJsonDocument(json.toArray()) : QJsonDocument(json.toObject());
    m_platform->setReply(verbAndPath, status, body.toJson(QJsonDocument::Compact));
}

void companyFixture::clear()
{
    zuv::routingFeature* routing = m_app.modules()->routing();
    routing->writeSelectedCfc(nullptr);
    routing->cfc()->clear();
    routing->soundFiles()->clear();
    if (m_soundFiles) {
        m_soundFiles->voices()->clear();
        m_soundFiles->setSearchText(QString());
    }
    if (m_platform)
        m_platform->clear();
}
