/*
 * Runs the QML component tests inside a real application object. main() builds the application,
 * gives its settings a test user, loads the list of languages if asked to, then hands Qt Quick
 * Test a setup object whose fixtures hold references into that application. Qt Quick Test calls
 * the setup's slot for the engines it creates, and the slot publishes the fixtures as context
 * properties, so the QML cases reach them by name. One set of fixtures serves the whole run, so
 * state left behind by one test file is still there for the next unless it is cleared.
 */
#include "app/application.h"
#include "assistantfixture.h"
#include "audiodevicesfixture.h"
#include "callsfixture.h"
#include "chatsfixture.h"
#include "contactcentrerig.h"
#include "voicemailsfixture.h"
#include "smsfixture.h"
#include "contactsfixture.h"
#include "directoryviewsfixture.h"
#include "webchatfixture.h"
#include "queueviewsfixture.h"
#include "queuesmodulefixture.h"
#include "transcriptionsfixture.h"
#include "historyfixture.h"
#include "automationsfixture.h"
#include "companyfixture.h"
#include "openinghoursfixture.h"
#include "notificationsfixture.h"
#include "app/modules.h"
#include "base/appinfo.h"
#include "base/languageloader.h"
#include "base/utility.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTranslator>
#include <QtQuickTest/quicktest.h>

namespace {

// Gives every engine of the test run what the program's engine has, the
// folder the gallery writes its pictures to (empty: none are written), the
// filler of the audio device lists, the calls of the call views and the
// directory of the contacts views.
class componentsSetup : public QObject
{
    Q_OBJECT

public:
    // Members are initialised in the order they are declared, not the order written here. A
    // fixture that takes another by reference, such as m_openingHours with m_company, must
    // therefore be declared after it.
    explicit componentsSetup(zuv::application& app)
        : m_app(app)
        , m_calls(*app.modules()->callsFeature(), *app.settings())
        , m_contacts(*app.models(), *app.modules()->callsFeature(), *app.modules()->directory())
        , m_directoryViews(*app.modules()->directory())
        , m_contactCentre(app)
        , m_webchat(m_contactCentre)
        , m_queueViews(m_contactCentre)
        , m_queuesModule(app, m_contactCentre)
        , m_chats(app)
        , m_voicemails(app, m_chats)
        , m_sms(app, m_chats)
        , m_transcriptions(m_chats)
        , m_history(app, m_chats)
        , m_automations(*app.modules()->callsFeature())
        , m_company(app)
        , m_openingHours(m_company)
        , m_notifications(app.notificationRoutes())
        , m_assistant(*app.modules()->ai())
    {
    }

public Q_SLOTS:
    // Qt Quick Test finds this slot by name through the meta-object system, so renaming it would
    // leave the fixtures unpublished without a compile error.
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        m_app.prepareEngine(*engine);
        engine->rootContext()->setContextProperty("galleryScreenshotDir",
                                                  qEnvironmentVariable("ZUV_SCREENSHOT_DIR"));
        // The engine gets bare pointers and does not own the fixtures. The test files use the
        // quoted names, so a mismatch shows up at run time, not when compiling.
        engine->rootContext()->setContextProperty("audioDevicesFixture", &m_audioDevices);
        engine->rootContext()->setContextProperty("callsFixture", &m_calls);
        engine->rootContext()->setContextProperty("contactsFixture", &m_contacts);
        engine->rootContext()->setContextProperty("directoryViewsFixture", &m_directoryViews);
        engine->rootContext()->setContextProperty("webchatFixture", &m_webchat);
        engine->rootContext()->setContextProperty("queueViewsFixture", &m_queueViews);
        engine->rootContext()->setContextProperty("queuesModuleFixture", &m_queuesModule);
        engine->rootContext()->setContextProperty("chatsFixture", &m_chats);
        engine->rootContext()->setContextProperty("voicemailsFixture", &m_voicemails);
        engine->rootContext()->setContextProperty("smsFixture", &m_sms);
        engine->rootContext()->setContextProperty("transcriptionsFixture", &m_transcriptions);
        engine->rootContext()->setContextProperty("historyFixture", &m_history);
        engine->rootContext()->setContextProperty("automationsFixture", &m_automations);
        engine->rootContext()->setContextProperty("companyFixture", &m_company);
        engine->rootContext()->setContextProperty("openingHoursFixture", &m_openingHours);
        engine->rootContext()->setContextProperty("notificationsFixture", &m_notifications);
        engine->rootContext()->setContextProperty("assistantFixture", &m_assistant);
    }

private:
    // Destruction runs from the bottom up: the fixtures built on m_contactCentre, m_chats and
    // m_company go before them, so their destructors can still clear lists through these.
    zuv::application& m_app;
    audioDevicesFixture m_audioDevices;
    callsFixture m_calls;
    contactsFixture m_contacts;
    directoryViewsFixture m_directoryViews;
    contactCentreRig m_contactCentre;
    webchatFixture m_webchat;
    queueViewsFixture m_queueViews;
    queuesModuleFixture m_queuesModule;
    chatsFixture m_chats;
    voicemailsFixture m_voicemails;
    smsFixture m_sms;
    transcriptionsFixture m_transcriptions;
    historyFixture m_history;
    automationsFixture m_automations;
    companyFixture m_company;
    openingHoursFixture m_openingHours;
    notificationsFixture m_notifications;
    assistantFixture m_assistant;
};

} // namespace

int main(int argc, char** argv)
{
    // Declared first and so destroyed last, since the setup below keeps references to its features
    // and settings.
    zuv::application app(zuv::appInfo::instanceId, argc, argv);
    // A signed-in user's shared record: animations and shortcuts come from it.
    app.settings()->init(QStringLiteral("gallery@test.invalid"), QString(), false);
    // The language choice's cases list the translation files as the program
    // does at start; the other groups keep the list empty.
    QTranslator translator;
    // The value is not read, just whether the variable exists, so setting it to 0 turns this on as
    // well.
    if (qEnvironmentVariableIsSet("ZUV_TEST_LIST_LANGUAGES")) {
        zuv::preferencesFeature* preferences = app.modules()->preferences();
        // The loader ends with this block, while the translator it is given lives until main()
        // returns.
        zuv::languageLoader loader(*preferences->languages(), translator, QStringLiteral("tests"));
        preferences->setSelectedLanguage(
            loader.load(zuv::utility::assetsDir() + "/languages", QStringLiteral("English"), QString()));
    }
    componentsSetup setup(app);
    // The directory is where Qt Quick Test looks for the tst_*.qml files unless the command line
    // names another with -input.
    return quick_test_main_with_setup(argc, argv, "components", ZUV_COMPONENTS_DIR, &setup);
}

#include "main.moc"
