#include "settings/settings.h"
#include "settings/user.h"
#include "tests/app/platformapp.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTest>

#include <memory>

using zuv::application;

namespace {

// A view as the interface's views use the script: each instance keeps its own
// time of the last event.
constexpr auto viewDocument = R"(import QtQml
import "qrc:/ui/Diagnostics.js" as Diagnostics
QtObject { function send(text) { Diagnostics.sendDiagnosticsText(text) } }
)";

} // namespace

// Usage events of the views reach the platform's "/user/log/stats" as the
// form body "text=..." with the account's layout prefix.
class tst_diagnostics : public QObject
{
    Q_OBJECT

public:
    tst_diagnostics(application& app, fakePlatformProcess& platform) : m_app(app), m_platform(platform) {}

private Q_SLOTS:
    void initTestCase();
    void onePerSecondPerView();

private:
    std::unique_ptr<QObject> makeView();
    static void send(QObject* view, const QString& text);
    QStringList bodiesAfterRoundTrip();

    application& m_app;
    fakePlatformProcess& m_platform;
    QQmlEngine m_engine;
};

void tst_diagnostics::initTestCase()
{
    m_app.prepareEngine(m_engine);
}

std::unique_ptr<QObject> tst_diagnostics::makeView()
{
    QQmlComponent component(&m_engine);
    component.setData(viewDocument, QUrl("qrc:/tests/diagnosticsView.qml"));
    std::unique_ptr<QObject> view(component.create(m_engine.rootContext()));
    if (!view)
        qWarning("%s", qPrintable(component.errorString()));
    return view;
}

void tst_diagnostics::send(QObject* view, const QString& text)
{
    QVERIFY(QMetaObject::invokeMethod(view, "send", Q_ARG(QVariant, text)));
}

// A request sent straight after the events arrives after them: by then the
// stand-in holds every event the views sent.
QStringList tst_diagnostics::bodiesAfterRoundTrip()
{
    const QString path = QUrl(m_platform.apiUrl() + "/user/log/stats").path();
    const int before = int(m_platform.requestsTo("POST", path).size());
    m_app.restAPIManager()->sendLog("roundTrip");
    QStringList bodies;
    const auto collect = [&] {
        bodies.clear();
        for (const QJsonValue& request : m_platform.requestsTo("POST", path))
            bodies << request.toObject().value("body").toString();
        return bodies.contains("text=roundTrip");
    };
    if (!QTest::qWaitFor(collect, scaledMs(10000)))
        qWarning("the round trip did not arrive (%d requests before)", before);
    bodies.removeAll("text=roundTrip");
    bodies.sort();
    if (!m_platform.reset())
        qWarning("the stand-in was not reset");
    return bodies;
}

// The second event of a view within a second is dropped; another view's
// event is not; the fullscreen layout has its own prefix.
void tst_diagnostics::onePerSecondPerView()
{
    m_app.settings()->init(QStringLiteral("diagnostics@test.invalid"), QString(), false);
    m_app.settings()->selectedUserShared()->setFullscreenMode(false);
    const auto first = makeView();
    const auto second = makeView();
    QVERIFY(first && second);

    send(first.get(), "tabButton_chat");
    send(first.get(), "tabButton_queues");
    m_app.settings()->selectedUserShared()->setFullscreenMode(true);
    send(second.get(), "settings_system_showLogsReader");
    QCOMPARE(bodiesAfterRoundTrip(), (QStringList{"text=diagnostic_desktop_rarederave_settings_system_showLogsReader",
                                                  "text=diagnostic_desktop_tabButton_chat"}));
}

int main(int argc, char** argv)
{
    return runWithPlatform<tst_diagnostics>(argc, argv);
}

#include "tst_diagnostics.moc"
