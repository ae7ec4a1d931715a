#include "app/application.h"
#include "app/base/appinfo.h"
#include "app/base/language.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest/quicktest.h>

namespace {

// Gives every engine of the test run what the program's engine has, and the
// folder the gallery writes its pictures to (empty: none are written).
class componentsSetup : public QObject
{
    Q_OBJECT

public:
    explicit componentsSetup(zuv::application& app) : m_app(app) {}

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        m_app.prepareEngine(*engine);
        engine->rootContext()->setContextProperty("galleryScreenshotDir",
                                                  qEnvironmentVariable("ZUV_SCREENSHOT_DIR"));
    }

private:
    zuv::application& m_app;
};

} // namespace

int main(int argc, char** argv)
{
    zuv::application app(zuv::appInfo::instanceId, argc, argv);
    // A signed-in user's shared record: animations and shortcuts come from it.
    app.settings()->init(QStringLiteral("gallery@test.invalid"), QString(), false);
    // The program lists its languages from its translation files at start;
    // the preference pages choose among them.
    for (const QString& name : {QStringLiteral("English"), QStringLiteral("Swedish")}) {
        auto item = QSharedPointer<zuv::language>::create();
        item->setName(name);
        app.models()->languages()->append(item);
    }
    componentsSetup setup(app);
    return quick_test_main_with_setup(argc, argv, "components", ZUV_COMPONENTS_DIR, &setup);
}

#include "main.moc"
