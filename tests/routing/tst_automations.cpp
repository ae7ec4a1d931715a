// The automations editor over the account's local list: a saved new record
// is the list's own, an edit works on a copy until saved and then updates
// the same row, removal by selection and by row, rows outside the list,
// the warnings without a signed-in account, ids and automations kept over a
// real restart of the program (a second process on the same settings
// files), and the call runner firing the edited automation on a call.
#include "base/list.h"
#include "base/logger.h"
#include "base/logrecord.h"
#include "calls/call.h"
#include "calls/callscontext.h"
#include "calls/channel.h"
#include "routing/automations.h"
#include "settings/autom.h"
#include "settings/settings.h"
#include "settings/user.h"
#include "tests/routing/testroutingcontext.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using automPtr = QSharedPointer<zuvPref::autom>;
using operation = std::function<void(zuv::automations&)>;

const QString account = QStringLiteral("demo@example.com");
// The argument that makes this program the next start of the client.
const char nextStartArgument[] = "--next-start";

automPtr stored(const QString& name)
{
    auto rule = automPtr::create();
    rule->setName(name);
    return rule;
}

// Every value the editor sets, all different from a new record's.
void editEverything(zuvPref::autom& rule)
{
    rule.setName(QStringLiteral("Open the CRM"));
    rule.setActionType(1);
    rule.setActionTarget(QStringLiteral("https://crm.example.com/?q=$(REMOTE_NUMBER)"));
    rule.setActionTargetArgs(QStringLiteral("--new-window"));
    rule.setClipboardContentTemplate(QStringLiteral("$(REMOTE_NAME)"));
    rule.setTriggerOnIncomingCall(true);
    rule.setTriggerOnOutgoingCall(true);
    rule.setTriggerOnIncomingCallAnswer(true);
    rule.setTriggerOnOutgoingCallAnswer(true);
    rule.setTriggerOnHangupCall(true);
    rule.setTriggerOnAllPhoneDevices(true);
    rule.addPhoneDeviceId(QStringLiteral("desk-1"));
}

// What a user can see of a rule, id included.
QJsonObject valuesOf(const zuvPref::autom& rule)
{
    return rule.toJSON();
}

QSharedPointer<zuv::logRecord> lastLogRecord()
{
    QCoreApplication::processEvents();
    return zuv::logger::instance()->visibleRecords()->getAt(0).dynamicCast<zuv::logRecord>();
}

qulonglong numberOf(const QString& id)
{
    bool isNumber = false;
    const qulonglong number = id.toULongLong(&isNumber);
    return isNumber ? number : 0;
}

// The client's next start: reads the settings files, adds one automation
// through the editor and writes them again.
int nextStart()
{
    zuv::settings store;
    store.selectUserLocal(account);
    testRoutingContext context;
    context.localUser = store.selectedLocalRecord();
    if (!context.localUser)
        return 2;
    zuv::automations editor(context.made());
    editor.qmlCreateAutomation();
    editor.selectedAutomation()->setName(QStringLiteral("after restart"));
    editor.qmlSaveSelectedAutomation();
    store.save();
    return 0;
}

} // namespace

Q_DECLARE_METATYPE(operation)

class tst_automations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void createAndSave();
    void editWithoutSaveLeavesRow();
    void editAndSaveUpdatesRow();
    void selectStoredAutomation();
    void removeSelected();
    void removeByRow();
    void rowsOutsideTheList_data();
    void rowsOutsideTheList();
    void noLocalUser_data();
    void noLocalUser();
    void restartKeepsIdsAndAutomations();
    void runnerFiresEditedAutomation();

private:
    zuv::list& rows() { return *m_context->preferences.automations(); }
    automPtr row(int index) { return rows().getAt(index).objectCast<zuvPref::autom>(); }

    std::unique_ptr<testRoutingContext> m_context;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<zuv::automations> m_editor;
};

void tst_automations::init()
{
    m_editor.reset();
    m_tester.reset();
    m_context = std::make_unique<testRoutingContext>();
    for (const char* name : {"first", "second", "third"})
        rows().append(stored(name));
    m_tester = std::make_unique<QAbstractItemModelTester>(&rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_editor = std::make_unique<zuv::automations>(m_context->made());
}

// A new record has the defaults; once saved the list holds that very
// record, and saving it again changes it in place.
void tst_automations::createAndSave()
{
    QSignalSpy changed(m_editor.get(), &zuv::automations::selectedAutomationChanged);
    m_editor->qmlCreateAutomation();
    QCOMPARE(changed.size(), 1);
    zuvPref::autom* created = m_editor->selectedAutomation();
    QVERIFY(created);
    QVERIFY(created->name().isEmpty());
    QCOMPARE(created->actionType(), 0);
    QCOMPARE(created->clipboardContentTemplate(), QString("$(REMOTE_NUMBER)"));
    QVERIFY(!created->triggerOnIncomingCall() && !created->triggerOnHangupCall()
            && !created->triggerOnAllPhoneDevices());
    QVERIFY(created->phoneDevicesIds().isEmpty());
    QVERIFY(!rows().contains(created->id()));

    created->setName(QStringLiteral("fourth"));
    m_editor->qmlSaveSelectedAutomation();
    QCOMPARE(rows().count(), 4);
    QCOMPARE(row(3).data(), created);
    QCOMPARE(changed.size(), 1);

    created->setName(QStringLiteral("fourth, renamed"));
    m_editor->qmlSaveSelectedAutomation();
    QCOMPARE(rows().count(), 4);
    QCOMPARE(row(3)->name(), QString("fourth, renamed"));
}

void tst_automations::editWithoutSaveLeavesRow()
{
    const QJsonObject before = valuesOf(*row(2));
    QSignalSpy changed(m_editor.get(), &zuv::automations::selectedAutomationChanged);
    m_editor->qmlEditAutomation(2);
    QCOMPARE(changed.size(), 1);
    zuvPref::autom* copy = m_editor->selectedAutomation();
    QVERIFY(copy != row(2).data());
    QCOMPARE(valuesOf(*copy), before);

    editEverything(*copy);
    QCOMPARE(valuesOf(*row(2)), before);
    // Another edit throws the changes away.
    m_editor->qmlEditAutomation(2);
    QCOMPARE(m_editor->selectedAutomation()->name(), QString("third"));
}

void tst_automations::editAndSaveUpdatesRow()
{
    const automPtr kept = row(2);
    const QString id = kept->id();
    m_editor->qmlEditAutomation(2);
    editEverything(*m_editor->selectedAutomation());
    m_editor->qmlSaveSelectedAutomation();

    QCOMPARE(rows().count(), 3);
    QCOMPARE(row(2), kept);
    QCOMPARE(kept->id(), id);
    QCOMPARE(valuesOf(*kept), valuesOf(*m_editor->selectedAutomation()));
    QCOMPARE(kept->actionTarget(), QString("https://crm.example.com/?q=$(REMOTE_NUMBER)"));
    QCOMPARE(kept->phoneDevicesIds(), QStringList{"desk-1"});
    // The selection stays a copy: later input is not saved by itself.
    QVERIFY(m_editor->selectedAutomation() != kept.data());
    QCOMPARE(row(0)->name(), QString("first"));
    QCOMPARE(row(1)->name(), QString("second"));
}

// Writing the selection picks the stored automation with that id, as a
// copy; an unknown or null record changes nothing.
void tst_automations::selectStoredAutomation()
{
    QSignalSpy changed(m_editor.get(), &zuv::automations::selectedAutomationChanged);
    m_editor->qmlSetSelectedAutomation(row(1).data());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m_editor->selectedAutomation()->id(), row(1)->id());
    QVERIFY(m_editor->selectedAutomation() != row(1).data());

    zuvPref::autom* selected = m_editor->selectedAutomation();
    zuvPref::autom unknown;
    QCoreApplication::processEvents();
    const int records = zuv::logger::instance()->visibleRecords()->count();
    m_editor->qmlSetSelectedAutomation(&unknown);
    m_editor->qmlSetSelectedAutomation(nullptr);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m_editor->selectedAutomation(), selected);
    QCoreApplication::processEvents();
    QCOMPARE(zuv::logger::instance()->visibleRecords()->count(), records);
}

void tst_automations::removeSelected()
{
    const QString id = row(1)->id();
    m_editor->qmlEditAutomation(1);
    zuvPref::autom* selected = m_editor->selectedAutomation();
    m_editor->qmlRemoveSelectedAutomation();
    QCOMPARE(rows().count(), 2);
    QVERIFY(!rows().contains(id));
    QCOMPARE(m_editor->selectedAutomation(), selected);
    // Gone already: nothing else goes.
    m_editor->qmlRemoveSelectedAutomation();
    QCOMPARE(rows().count(), 2);
    // A new record is in no list.
    m_editor->qmlCreateAutomation();
    m_editor->qmlRemoveSelectedAutomation();
    QCOMPARE(rows().count(), 2);
}

void tst_automations::removeByRow()
{
    m_editor->qmlRemoveAutomation(0);
    QCOMPARE(rows().count(), 2);
    QCOMPARE(row(0)->name(), QString("second"));
    QCOMPARE(row(1)->name(), QString("third"));
}

void tst_automations::rowsOutsideTheList_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("before the first") << -1;
    QTest::newRow("just past the last") << 3;
    QTest::newRow("far past the last") << 1000;
}

void tst_automations::rowsOutsideTheList()
{
    QFETCH(int, index);
    zuvPref::autom* selected = m_editor->selectedAutomation();
    QSignalSpy changed(m_editor.get(), &zuv::automations::selectedAutomationChanged);
    m_editor->qmlEditAutomation(index);
    m_editor->qmlRemoveAutomation(index);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(m_editor->selectedAutomation(), selected);
    QCOMPARE(rows().count(), 3);
}

void tst_automations::noLocalUser_data()
{
    QTest::addColumn<operation>("run");
    QTest::addColumn<QString>("description");
    QTest::newRow("edit") << operation([](zuv::automations& e) { e.qmlEditAutomation(0); })
                          << "qmlEditAutomation: no local user";
    QTest::newRow("select") << operation([](zuv::automations& e) {
        zuvPref::autom other;
        e.qmlSetSelectedAutomation(&other);
    }) << "qmlSetSelectedAutomation: no local user";
    QTest::newRow("save") << operation([](zuv::automations& e) { e.qmlSaveSelectedAutomation(); })
                          << "qmlSaveSelectedAutomation: no local user";
    QTest::newRow("remove selected") << operation([](zuv::automations& e) { e.qmlRemoveSelectedAutomation(); })
                                     << "qmlRemoveSelectedAutomation: no local user";
    QTest::newRow("remove row") << operation([](zuv::automations& e) { e.qmlRemoveAutomation(0); })
                                << "qmlRemoveAutomation: no local user";
}

// Signed out: each operation only says so; the list of the account that
// was signed in is left alone, and a new record can still be made.
void tst_automations::noLocalUser()
{
    QFETCH(operation, run);
    QFETCH(QString, description);
    m_context->localUser = nullptr;
    m_editor->qmlCreateAutomation();
    zuvPref::autom* selected = m_editor->selectedAutomation();
    QSignalSpy changed(m_editor.get(), &zuv::automations::selectedAutomationChanged);

    run(*m_editor);
    const auto record = lastLogRecord();
    QVERIFY(record);
    QCOMPARE(record->type(), QString("warning"));
    QCOMPARE(record->moduleName(), QString("class zuv::automations"));
    QCOMPARE(record->description(), description);
    QVERIFY(record->data().isEmpty());
    QCOMPARE(changed.size(), 0);
    QCOMPARE(m_editor->selectedAutomation(), selected);
    QCOMPARE(rows().count(), 3);
}

// Automations made in the editor are in the settings file; the next start
// of the program reads them with their ids and gives the one it adds an id
// above all of them, so none is overwritten.
void tst_automations::restartKeepsIdsAndAutomations()
{
    QList<QJsonObject> before;
    {
        zuv::settings store;
        store.init(account, QString(), false);
        m_context->localUser = store.selectedLocalRecord();
        QVERIFY(m_context->localUser);
        for (const char* name : {"dial-in", "crm", "hang-up"}) {
            m_editor->qmlCreateAutomation();
            m_editor->selectedAutomation()->setName(QString::fromLatin1(name));
            m_editor->selectedAutomation()->setTriggerOnHangupCall(true);
            m_editor->qmlSaveSelectedAutomation();
        }
        // The last one made is removed, so the largest id is not the last row's.
        m_editor->qmlEditAutomation(1);
        editEverything(*m_editor->selectedAutomation());
        m_editor->qmlSaveSelectedAutomation();
        m_editor->qmlRemoveAutomation(2);
        zuv::list* saved = m_context->localUser->automations();
        for (int index = 0; index < saved->count(); ++index)
            before.append(valuesOf(*saved->getAt(index).objectCast<zuvPref::autom>()));
        m_context->localUser = nullptr;
        store.save();
    }

    QProcess next;
    next.setProcessChannelMode(QProcess::ForwardedChannels);
    next.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(nextStartArgument)});
    QVERIFY(next.waitForFinished(scaledMs(30000)));
    QCOMPARE(next.exitStatus(), QProcess::NormalExit);
    QCOMPARE(next.exitCode(), 0);

    zuv::settings again;
    again.selectUserLocal(account);
    QVERIFY(again.selectedLocalRecord());
    const zuv::list* read = again.selectedLocalRecord()->automations();
    QCOMPARE(read->count(), before.size() + 1);
    qulonglong largest = 0;
    for (int index = 0; index < before.size(); ++index) {
        QCOMPARE(valuesOf(*read->getAt(index).objectCast<zuvPref::autom>()), before.at(index));
        largest = std::max(largest, numberOf(before.at(index).value("id").toString()));
    }
    QVERIFY(largest > 0);
    const auto added = read->getAt(before.size()).objectCast<zuvPref::autom>();
    QCOMPARE(added->name(), QString("after restart"));
    QVERIFY2(numberOf(added->id()) > largest, qPrintable(added->id()));
}

// The calls layer runs what the editor saved: a rule changed in the editor
// acts with its new values on the next call.
void tst_automations::runnerFiresEditedAutomation()
{
    rows().clear();
    m_editor->qmlCreateAutomation();
    m_editor->selectedAutomation()->setActionType(2);
    m_editor->selectedAutomation()->setClipboardContentTemplate(QStringLiteral("before the edit"));
    m_editor->qmlSaveSelectedAutomation();
    m_editor->qmlEditAutomation(0);
    zuvPref::autom* edited = m_editor->selectedAutomation();
    edited->setClipboardContentTemplate(QStringLiteral("caller $(REMOTE_NUMBER)"));
    edited->setTriggerOnIncomingCall(true);
    edited->addPhoneDeviceId(QStringLiteral("desk-1"));
    m_editor->qmlSaveSelectedAutomation();

    zuv::callsContext callsContext({}, {});
    auto device = QSharedPointer<zuv::phoneDevice>::create();
    device->parseFromJSON({{"id", "desk-1"}});
    callsContext.phoneDevices()->append(device);
    callsContext.services().localPreferences = [this] { return m_context->localUser; };
    QStringList copied;
    const QMetaObject::Connection watch = connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
                                                  [&copied] { copied.append(QGuiApplication::clipboard()->text()); });

    auto ringing = QSharedPointer<zuv::call>::create(&callsContext);
    ringing->setCallGuid(QStringLiteral("demo-1"));
    ringing->parseFromJSON({{"direction", "IN"},
                            {"did", "0800"},
                            {"local", QJsonArray{QJsonObject{{"id", "ch-1"},
                                                             {"state", zuv::ChannelStatus::Ring},
                                                             {"answer", 1},
                                                             {"pbx_account_id", "desk-1"}}}},
                            {"remote", QJsonArray{QJsonObject{{"name", "Ada"}, {"number", "0701"}}}}});
    callsContext.calls()->append(ringing);
    ringing->connectSignals();
    QCOMPARE(copied, QStringList{"caller 0701"});
    disconnect(watch);
    callsContext.calls()->clear();
}

// The program's next start runs in a process of its own; otherwise the tests.
int main(int argc, char** argv)
{
    // No credential store answers here, whatever the machine runs: the
    // settings keep secrets in their user-only file.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zuv-no-bus");
    QGuiApplication app(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], nextStartArgument) == 0)
        return nextStart();
    tst_automations tests;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_automations.moc"
