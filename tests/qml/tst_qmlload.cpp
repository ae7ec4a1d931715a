#include "base/appinfo.h"
#include "base/logrecord.h"
#include "base/utility.h"
#include "app/application.h"
#include "media/player.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QHash>

#include <functional>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using zuv::application;

namespace {

// Warnings and errors written by the documents themselves (console.warn,
// console.error) reach Qt's message handler, not the engine's warnings.
QStringList consoleMessages;
QtMessageHandler previousHandler = nullptr;

void captureConsole(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QByteArray file(context.file);
    if ((type == QtWarningMsg || type == QtCriticalMsg)
        && (file.startsWith("qrc:/ui/") || file.startsWith("qrc:/Styles/") || file.startsWith("file:")))
        consoleMessages << QString::fromUtf8(context.file) + ": " + message;
    if (previousHandler)
        previousHandler(type, context, message);
}

// A tray notification card as the notification module makes one.
QVariantMap trayNotification(QObject*)
{
    return {{"notificationId", QStringLiteral("1")},
            {"entryTimeout", 0},
            {"entryData", QVariantMap{{"headerText", QStringLiteral("Header")}}}};
}

// Documents with required properties get them as a view would give them.
QVariantMap requiredProperties(const QString& url, QObject* page)
{
    static const QHash<QString, std::function<QVariantMap(QObject*)>> table = {
        {"qrc:/ui/Components/NotificationWindow.qml", [](QObject*) {
             return QVariantMap{{"qScreen", QVariant::fromValue<QObject*>(QGuiApplication::primaryScreen())}};
         }},
        {"qrc:/ui/ModuleSpecificComponents/TrayNotifications/Notification.qml", trayNotification},
        {"qrc:/ui/ModuleSpecificComponents/TrayNotifications/Default.qml", trayNotification},
        {"qrc:/ui/ModuleSpecificComponents/TrayNotifications/WithCall.qml", trayNotification},
        {"qrc:/ui/ModuleSpecificComponents/TrayNotifications/WithTextInput.qml", trayNotification},
        {"qrc:/ui/Components/ModuleBase.qml", [](QObject* parent) { return QVariantMap{{"fadeAnimationTarget", QVariant::fromValue(parent)}}; }},
        {"qrc:/ui/ModuleSpecificComponents/Logger/RecordDelegate.qml", [](QObject*) {
             static const auto record = zuv::logRecord::parse("01-12-2026 08:00:00\x1f 1\x1f 7\x1f m\x1f d\x1f ");
             return QVariantMap{{"index", 0}, {"listItem", QVariant::fromValue<QObject*>(record.data())}};
         }},
        {"qrc:/ui/Components/MediaBar.qml", [](QObject* parent) {
             return QVariantMap{{"player", QVariant::fromValue<QObject*>(new zuv::player(qobject_cast<QQuickItem*>(parent)))}};
         }},
    };
    const auto found = table.constFind(url);
    return found == table.constEnd() ? QVariantMap() : (*found)(page);
}

// The engine's disk cache, where it keeps what it compiled at run time; a
// folder of the test's own (QML_DISK_CACHE_PATH, set before the engine).
QTemporaryDir diskCache;

// Whether the engine compiled the document at run time: it then stores the
// result in its disk cache, under the SHA-1 of the document's path. A
// document compiled ahead of time is found in the program and never stored.
bool compiledAtRunTime(const QUrl& url)
{
    const QString path = url.scheme() == "qrc" ? ':' + url.path() : url.toLocalFile();
    const QByteArray name = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QFile::exists(diskCache.filePath(QString::fromLatin1(name) + ".qmlc"));
}

// A singleton is created by its module only, never as a document of its own.
bool isSingleton(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readLine().trimmed() == "pragma Singleton";
}

} // namespace

// Creates every QML document of the interface, of the style module and of the
// installed style documents through the application's engine, so that a fault
// in a rarely opened view fails here and not in a user's hands.
class tst_qmlload : public QObject
{
    Q_OBJECT

public:
    explicit tst_qmlload(application& app) : m_app(app) {}

private Q_SLOTS:
    void initTestCase();
    void mainDocument();
    void document_data();
    void document();
    void styleSingleton();

private:
    QStringList takeWarnings()
    {
        QStringList taken;
        taken.swap(m_warnings);
        taken += consoleMessages;
        consoleMessages.clear();
        return taken;
    }

    // The context a document is created in: the interface's documents need
    // the ids of the root document, which the component tests' root provides.
    QQmlContext* contextFor(const QString& url) const
    {
        return url.startsWith("qrc:/ui/") ? qmlContext(m_componentRoot.get()) : m_app.engine().rootContext();
    }

    application& m_app;
    QStringList m_warnings;
    QQuickWindow m_window;
    std::unique_ptr<QObject> m_componentRoot;
};

void tst_qmlload::initTestCase()
{
    connect(&m_app.engine(), &QQmlEngine::warnings, this, [this](const QList<QQmlError>& warnings) {
        for (const QQmlError& warning : warnings)
            m_warnings << warning.toString();
    });
    previousHandler = qInstallMessageHandler(captureConsole);
    m_app.start();
    const QString root = qEnvironmentVariable("ZUV_TEST_SOURCE_DIR") + "/tests/components/ComponentRoot.qml";
    QQmlComponent component(&m_app.engine(), QUrl::fromLocalFile(root));
    m_componentRoot.reset(component.create());
    QVERIFY2(m_componentRoot, qPrintable(component.errorString()));
    qobject_cast<QQuickItem*>(m_componentRoot.get())->setParentItem(m_window.contentItem());
}

void tst_qmlload::mainDocument()
{
    QVERIFY(m_app.rootWindow());
    QCOMPARE(m_app.engine().rootObjects().size(), 1);
    // Nothing looks for variants of each document the interface loads.
    QVERIFY(m_app.engine().urlInterceptors().isEmpty());
    QVERIFY2(!compiledAtRunTime(QUrl("qrc:/ui/main.qml")), "the main document was compiled at run time");
    QCoreApplication::processEvents();
    const QStringList warnings = takeWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

void tst_qmlload::document_data()
{
    QTest::addColumn<QString>("url");
    for (const char* folder : {":/ui", ":/Styles/Styles"}) {
        QDirIterator it(folder, {"*.qml"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The main document is loaded by start(); a singleton only through its module;
            // the tray icon only where the desktop has a tray, which the test's has not.
            if (path != ":/ui/main.qml" && path != ":/ui/ModuleSpecificComponents/AppWindow/TrayIcon.qml"
                && !isSingleton(path))
                QTest::newRow(qPrintable(path)) << "qrc" + path;
        }
    }
    const QString styles = zuv::utility::assetsDir() + "/styles";
    for (const char* name : {"Light.qml", "Dark.qml"})
        QTest::newRow(name) << QUrl::fromLocalFile(styles + '/' + name).toString();
}

void tst_qmlload::document()
{
    QFETCH(QString, url);
    QQmlComponent component(&m_app.engine(), QUrl(url));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    std::unique_ptr<QObject> object(component.beginCreate(contextFor(url)));
    QVERIFY2(object, qPrintable(component.errorString()));
    // Placed in the page as a view would place it, before its bindings run.
    QQuickItem* page = m_componentRoot->findChild<QQuickItem*>("rootPage");
    if (auto* item = qobject_cast<QQuickItem*>(object.get()))
        item->setParentItem(page);
    else if (object->metaObject()->indexOfProperty("parent") >= 0 && !object->isWindowType())
        object->setProperty("parent", QVariant::fromValue(page));
    component.setInitialProperties(object.get(), requiredProperties(url, page));
    component.completeCreate();
    QCoreApplication::processEvents();
    const QStringList warnings = takeWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    // The program's documents are compiled ahead of time; the installed
    // styles, files beside the program, only at run time.
    if (url.startsWith("qrc:"))
        QVERIFY2(!compiledAtRunTime(QUrl(url)), "compiled at run time: a document outside the modules compiled ahead of time");
    else
        QVERIFY(compiledAtRunTime(QUrl(url)));
}

void tst_qmlload::styleSingleton()
{
    QQmlComponent component(&m_app.engine());
    component.setData("import QtQml\nimport Styles\nQtObject { property QtObject style: CurrentStyle.object }\n",
                      QUrl("qrc:/tests/styleSingleton.qml"));
    std::unique_ptr<QObject> object(component.create(m_app.engine().rootContext()));
    QVERIFY2(object, qPrintable(component.errorString()));
    QVERIFY(object->property("style").value<QObject*>());
    QCoreApplication::processEvents();
    const QStringList warnings = takeWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

int main(int argc, char** argv)
{
    qputenv("QML_DISK_CACHE_PATH", diskCache.path().toLocal8Bit());
    application app(zuv::appInfo::instanceId, argc, argv);
    tst_qmlload test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qmlload.moc"
