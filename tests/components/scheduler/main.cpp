#include "app/application.h"
#include "base/appinfo.h"
#include "schedulerviewsfixture.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest/quicktest.h>

namespace {

// Gives every engine what the program's engine has, the demo user's
// calendar against the platform stand-in and the folder the cases write
// their pictures to (empty: none are written).
class schedulerViewsSetup : public QObject
{
    Q_OBJECT

public:
    explicit schedulerViewsSetup(zuv::application& app)
        : m_app(app)
    {
    }

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        m_app.prepareEngine(*engine);
        engine->rootContext()->setContextProperty("schedulerFixture", &m_fixture);
        engine->rootContext()->setContextProperty("screenshotDir", qEnvironmentVariable("ZUV_SCREENSHOT_DIR"));
    }

private:
    zuv::application& m_app;
    schedulerViewsFixture m_fixture;
};

} // namespace

int main(int argc, char** argv)
{
    zuv::application app(zuv::appInfo::instanceId, argc, argv);
    // A signed-in user's shared record: animations and shortcuts come from it.
    app.settings()->init(QStringLiteral("scheduler@test.invalid"), QString(), false);
    schedulerViewsSetup setup(app);
    return quick_test_main_with_setup(argc, argv, "schedulerviews", ZUV_SCHEDULER_VIEWS_DIR, &setup);
}

#include "main.moc"
