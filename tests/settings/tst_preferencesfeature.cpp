// The settings, the permissions and the preferences feature as QML reaches
// them: each singleton of a fresh engine is the instance handed in, never
// owned by the engine, and null without one; the feature's lists, language
// choice and device views.
#include "base/language.h"
#include "backend/connectionmanager.h"
#include "backend/featureservices.h"
#include "backend/permissions.h"
#include "settings/qmlsettingsstore.h"
#include "settings/settings.h"
#include "sip/audiodevice.h"
#include "sip/preferencesfeature.h"
#include "tests/support/callselectiondouble.h"
#include "tests/support/fakesipfacade.h"

#include <QFile>
#include <QMetaProperty>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace zuv;

// The fake facade, the store and the connection are built once in initTestCase and shared by the
// tests, while each test makes its own feature as a local. A feature therefore goes before the
// objects it was given. Members are destroyed in reverse order of declaration, so the connection
// also goes before the store it points to.
class tst_preferencesfeature : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void singletonsAreTheHandedInInstances_data();
    void singletonsAreTheHandedInInstances();
    void qmlFace_data();
    void qmlFace();
    void languageChoiceSignalsOnlyOnChange();
    void deviceViewsFollowTheDevices();

private:
    // Its path forms the socket name of a bus that does not exist, and the folder is removed along
    // with the fixture.
    QTemporaryDir m_systemConfig;
    std::unique_ptr<fakeSipFacade> m_fake;
    std::unique_ptr<settings> m_store;
    std::unique_ptr<connectionManager> m_connection;
    callSelectionDouble m_selection;

    std::unique_ptr<preferencesFeature> makeFeature()
    {
        // The feature gets plain pointers into the fixture and default-made services, so it may
        // only be made after initTestCase has filled the members and must not outlive them. Every
        // call gives a new feature, so entries added in one test do not reach another.
        return std::make_unique<preferencesFeature>(featureServices{}, m_store.get(), m_connection.get(),
                                                    m_fake->facade(), m_selection);
    }
};

namespace {

// A document of a fresh engine that holds what it reads of its imports.
std::unique_ptr<QObject> readInQml(QQmlEngine& engine, const QByteArray& imports, const QByteArray& body)
{
    // The component is tied to this engine, and the engine is what resolves the imports and asks
    // for the singletons.
    QQmlComponent component(&engine);
    // The source is given as text, so the imports stand on a line of their own before the root
    // object. The URL only names the document in error messages and as a base; nothing is loaded
    // from it.
    component.setData("import QtQml\n" + imports + "\nQtObject { " + body + " }", QUrl("qrc:/tests/entry.qml"));
    // The object from create() belongs to the caller, hence the unique_ptr. The caller must let it
    // go before the engine, which the test does by declaring it after the engine.
    std::unique_ptr<QObject> made(component.create());
    if (!made)
        qWarning() << component.errorString();
    // A document that does not compile gives null, with the QML errors already in the log; the
    // caller has to check.
    return made;
}

// The ids come in row order, so a comparison with a fixed list checks the order of the view as
// well as its members.
QStringList idsOf(const listProxy& view)
{
    QStringList ids;
    for (int row = 0; row < view.count(); ++row)
        ids.append(view.getAt(row)->id());
    return ids;
}

// Input and output are independent flags: a device may be both, one or neither, and the view test
// uses all four combinations.
QSharedPointer<audioDevice> device(const QString& id, bool input, bool output)
{
    auto item = QSharedPointer<audioDevice>::create();
    item->setId(id);
    item->setIsInput(input);
    item->setIsOutput(output);
    return item;
}

// One singleton: its module, its QML name, how an instance is made, how the
// composition hands it in, and what an engine would be given now.
struct singletonCase
{
    QByteArray module;
    QByteArray name;
    // Called in the test body and not while the rows are built, because the test first checks that
    // nothing is given.
    std::function<std::unique_ptr<QObject>()> make;
    // Takes a plain QObject so that one table can hold different classes; entryOf casts it back to
    // the right one.
    std::function<void(QObject*)> handIn;
    // Asks the registration directly, without an engine, so null can be checked without QML
    // reporting an error.
    std::function<QObject*()> given;
};

// Registration is the class whose create() the engine calls. It is T itself unless the QML type is
// registered through another class, as settings is through qmlSettingsStore.
template <typename T, typename Registration = T>
singletonCase entryOf(const QByteArray& module, const QByteArray& name, std::function<std::unique_ptr<QObject>()> make)
{
    // Neither function captures anything: the instance lives in static state behind
    // T::setQmlInstance, which is why a row must leave that state empty for the next one.
    return {module, name, std::move(make), [](QObject* instance) { T::setQmlInstance(qobject_cast<T*>(instance)); },
            [] { return Registration::create(nullptr, nullptr); }};
}

} // namespace

// Lets a QVariant hold the struct, as the test column and QFETCH need. The macro has to stand
// outside any namespace and after the full definition of the type.
Q_DECLARE_METATYPE(singletonCase)

void tst_preferencesfeature::initTestCase()
{
    // No credential store answers here, whatever the machine runs.
    qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName("unix:path=" + m_systemConfig.path() + "/no-bus"));
    QVERIFY(m_systemConfig.isValid());
    m_fake = std::make_unique<fakeSipFacade>();
    m_store = std::make_unique<settings>();
    // The connection receives the raw pointer of the store, so the store has to be made first.
    m_connection = std::make_unique<connectionManager>(nullptr, nullptr, nullptr, m_store.get(), nullptr);
}

void tst_preferencesfeature::singletonsAreTheHandedInInstances_data()
{
    QTest::addColumn<singletonCase>("entry");
    QTest::newRow("settings") << entryOf<settings, qmlSettingsStore>("import zuv.settings", "ZUVSettings", [] {
        return std::make_unique<settings>();
    });
    QTest::newRow("permissions") << entryOf<permissions>("import zuv.backend", "ZUVPermissions", [] {
        return std::make_unique<permissions>(nullptr);
    });
    // Captures the fixture, since a feature needs its facade, store and connection; these exist by
    // the time the rows are built.
    QTest::newRow("preferences") << entryOf<preferencesFeature>("import zuv.sip", "ZUVPreferences",
                                                                [this] { return makeFeature(); });
}

// An engine asks for a singleton once the composition has handed it in.
void tst_preferencesfeature::singletonsAreTheHandedInInstances()
{
    QFETCH(singletonCase, entry);
    // For the settings row, m_store already exists at this point, so null also shows that building
    // an instance does not hand it in.
    QCOMPARE(entry.given(), nullptr);
    std::unique_ptr<QObject> instance = entry.make();
    QPointer<QObject> alive(instance.get());
    entry.handIn(instance.get());
    // The second round needs a new engine to get the same instance after the first engine was
    // destroyed. An engine that owned the instance would have deleted it by then.
    for (int round = 0; round < 2; ++round) {
        QQmlEngine engine;
        auto made = readInQml(engine, entry.module, "property QtObject entry: " + entry.name);
        QVERIFY(made);
        QCOMPARE(made->property("entry").value<QObject*>(), instance.get());
    }
    // The engines have gone; the instance stays the composition's.
    QVERIFY(alive);
    // A destroyed instance is never handed out.
    instance.reset();
    // This also leaves the static state empty, so the null check at the start of the next row
    // holds.
    QCOMPARE(entry.given(), nullptr);
}

// The feature's properties in order: name, type, whether constant, and for
// lists the object name ("" for a view, which has none).
void tst_preferencesfeature::qmlFace_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("constant");
    QTest::addColumn<QString>("objectName");
    struct row
    {
        const char* name;
        const char* type;
        bool constant;
        // Null and "" differ here: null becomes a null QString and skips the name check, while ""
        // becomes an empty but non-null one and demands an empty object name.
        const char* objectName;
    };
    const QList<row> rows{
        {"languages", "zuv::list*", true, "languagesListModel"},
        {"selectedLanguage", "zuv::listItem*", false, nullptr},
        {"audioDevices", "zuv::list*", true, "audioDevicesListModel"},
        {"inputAudioDevices", "zuv::listProxy*", true, ""},
        {"outputAudioDevices", "zuv::listProxy*", true, ""},
        {"ringAudioDevices", "zuv::listProxy*", true, ""},
        {"qtRingAudioDevices", "zuv::list*", true, "qtRingAudioDevicesListModel"},
        {"versions", "zuv::list*", true, "versionsListModel"},
        {"updaterManager", "zuv::updater*", true, nullptr},
        {"audioPreferencesManager", "zuv::audioPreferences*", true, nullptr},
    };
    for (int i = 0; i < rows.size(); ++i)
        QTest::newRow(rows[i].name) << i << QByteArray(rows[i].type) << rows[i].constant
                                    << (rows[i].objectName ? QString(rows[i].objectName) : QString());
    // The closing row has an index one past the last property, 10 for the ten rows above, and an
    // empty type as its mark. It fails as soon as a property is added without a row.
    QTest::newRow("no more") << int(rows.size()) << QByteArray() << false << QString();
}

void tst_preferencesfeature::qmlFace()
{
    QFETCH(int, index);
    QFETCH(QByteArray, type);
    QFETCH(bool, constant);
    QFETCH(QString, objectName);
    auto feature = makeFeature();
    const QMetaObject* meta = feature->metaObject();
    // propertyOffset() skips the inherited properties, so index 0 is the first one the feature
    // itself declares.
    const int position = meta->propertyOffset() + index;
    if (type.isEmpty()) {
        // With ten properties, the total count must be the offset plus 10, which is the position
        // of the closing row.
        QCOMPARE(meta->propertyCount(), position);
        return;
    }
    const QMetaProperty property = meta->property(position);
    QCOMPARE(property.name(), QTest::currentDataTag());
    QCOMPARE(property.typeName(), type);
    QCOMPARE(property.isConstant(), constant);
    QVERIFY(!property.isWritable());
    const QObject* value = property.read(feature.get()).value<QObject*>();
    // The one property that is not constant is selectedLanguage. It may be null in a fresh
    // feature, so only its signal name is checked: selectedLanguageChanged().
    if (!constant) {
        QCOMPARE(property.notifySignal().methodSignature(), property.name() + QByteArray("Changed()"));
        return;
    }
    // A constant property has no signal to announce a later value, so it must hold its object from
    // the start.
    QVERIFY(value);
    if (!objectName.isNull())
        QCOMPARE(value->objectName(), objectName);
}

void tst_preferencesfeature::languageChoiceSignalsOnlyOnChange()
{
    auto feature = makeFeature();
    const auto english = QSharedPointer<language>::create();
    // Only the name is set, and selectLanguage finds the entry by that text.
    english->setName("English");
    feature->languages()->append(english);
    QSignalSpy changed(feature.get(), &preferencesFeature::selectedLanguageChanged);
    feature->selectLanguage("English");
    // The same choice again must be silent, so the count below stays at 1.
    feature->selectLanguage("English");
    QCOMPARE(feature->selectedLanguage(), english.data());
    QCOMPARE(changed.size(), 1);
    // An unknown id selects none.
    feature->selectLanguage("xx");
    QCOMPARE(feature->selectedLanguage(), nullptr);
    QCOMPARE(changed.size(), 2);
}

void tst_preferencesfeature::deviceViewsFollowTheDevices()
{
    auto feature = makeFeature();
    const auto silent = device("none", false, false);
    const auto both = device("both", true, true);
    // The insertion order is mic, speaker, both, silent. The views keep this order, and silent
    // shows up in none of them at first.
    feature->audioDevices()->insert(0, {device("mic", true, false), device("speaker", false, true), both, silent});
    QCOMPARE(idsOf(*feature->inputAudioDevices()), (QStringList{"mic", "both"}));
    QCOMPARE(idsOf(*feature->outputAudioDevices()), (QStringList{"speaker", "both"}));
    QCOMPARE(idsOf(*feature->ringAudioDevices()), (QStringList{"speaker", "both"}));

    // A device that changes is placed again.
    silent->setIsOutput(true);
    // Nothing asks the views to refresh; the two setters must be enough. "both" leaves and "none"
    // enters after "speaker", its place in the device list.
    both->setIsOutput(false);
    QCOMPARE(idsOf(*feature->outputAudioDevices()), (QStringList{"speaker", "none"}));
    QCOMPARE(idsOf(*feature->ringAudioDevices()), (QStringList{"speaker", "none"}));
}

// Starts the test with a GUI-capable application object, unlike the other two test programs. The
// moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_preferencesfeature)
#include "tst_preferencesfeature.moc"
