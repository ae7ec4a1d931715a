#include "base/logger.h"
#include "base/utility.h"
#include "platform/registry.h"
#include "sectiontables.h"
#include "settings/autom.h"
#include "settings/settings.h"
#include "settingsfiles.h"
#include "userkeys.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <memory>

using zuv::settings;

using namespace settingsFiles;

namespace {

QJsonObject jsonOf(const QString& path)
{
    return QJsonDocument::fromJson(bytesOf(path)).object();
}

QJsonObject firstUser(const QString& path)
{
    return jsonOf(path).value("users").toArray().at(0).toObject();
}

// Both files holding the same one record.
void writeRecord(const QJsonObject& record, const QString& lastSelectedLogin)
{
    writeJson(sharedFile(), {{"users", QJsonArray{record}}, {"lastSelectedLogin", lastSelectedLogin}});
    writeJson(localFile(), {{"users", QJsonArray{record}}});
}

QJsonArray usersWithLogins(const QStringList& logins)
{
    QJsonArray users;
    for (const QString& login : logins)
        users.append(QJsonObject{{"login", login}});
    return users;
}

QStringList loginsIn(const QString& path)
{
    QStringList logins;
    for (const QJsonValue& user : jsonOf(path).value("users").toArray())
        logins.append(zuv::utility::parseString(user.toObject().value("login")));
    return logins;
}

// What the log file gained since a mark taken with logSize().
qint64 logSize()
{
    zuv::logger::instance()->flush();
    return QFileInfo(zuv::logger::instance()->logFileName()).size();
}

QByteArray logSince(qint64 mark)
{
    zuv::logger::instance()->flush();
    return bytesOf(zuv::logger::instance()->logFileName()).mid(mark);
}

QByteArray allFilesIn(const QString& path)
{
    QByteArray content;
    QDir dir(path);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        content += entry.isDir() ? allFilesIn(entry.filePath()) : bytesOf(entry.filePath());
    }
    return content;
}

int modeOf(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// The object a key of the user-key table lives on in a record.
QObject* holderOf(zuvPref::user* record, const userKeys::key& key)
{
    if (key.place.isEmpty())
        return record;
    if (key.place == "audio")
        return record->audio();
    zuv::list* elements = key.place == "departments[]" ? record->departments() : record->shortcuts();
    return elements->getAt(0).data();
}

// The object a row of the section tables lives on in a record; automations
// get one rule, made when asked for with create.
QObject* sectionOf(zuvPref::user* record, const QString& name, bool create)
{
    if (name != "autom")
        return record->property(name.toLatin1()).value<QObject*>();
    if (create)
        record->automations()->append(QSharedPointer<zuvPref::autom>::create());
    return record->automations()->getAt(0).data();
}

QVariant sectionValue(const QObject* section, const sectionTables::keyRow& row)
{
    const QVariant value = section->property(row.property.toLatin1());
    switch (row.type) {
    case sectionTables::kind::flag:
        return value.toBool();
    case sectionTables::kind::number:
        return value.toInt();
    case sectionTables::kind::text:
        return value.toString();
    case sectionTables::kind::texts:
        return value.toStringList();
    }
    return {};
}

void setSectionValue(QObject* section, const sectionTables::keyRow& row)
{
    const QMetaObject* meta = section->metaObject();
    const QMetaProperty property = meta->property(meta->indexOfProperty(row.property.toLatin1()));
    if (property.isWritable()) {
        QVERIFY(property.write(section, row.otherValue));
        return;
    }
    // A rule's device list changes only through its invokable.
    for (const QString& id : row.otherValue.toStringList())
        QVERIFY(QMetaObject::invokeMethod(section, "addPhoneDeviceId", Q_ARG(QString, id)));
}

// The two generations the crash test's child reports: the local and the
// shared file's, -1 for a file that does not hold a whole generation.
std::pair<int, int> generations(const QByteArray& loadedLine)
{
    const QList<QByteArray> parts = loadedLine.trimmed().split(' ');
    if (parts.size() != 3 || parts.at(0) != "loaded")
        return {-1, -1};
    return {parts.at(1).toInt(), parts.at(2).toInt()};
}

// Neither settings file nor the log holds the secret, as it is or encoded.
void verifyNotInFilesOrLog(const QString& secret)
{
    zuv::logger::instance()->flush();
    for (const QString& path : {localFile(), sharedFile(), zuv::logger::instance()->logFileName()}) {
        const QByteArray bytes = bytesOf(path);
        QVERIFY2(!bytes.isEmpty(), qPrintable(path));
        QVERIFY2(!bytes.contains(secret.toUtf8()), qPrintable(path));
        QVERIFY2(!bytes.contains(zuv::utility::escape(secret)), qPrintable(path));
    }
}

// The connectors whose secret text the settings store keeps in the
// credential store: the record's section and the secret's property (also
// its key in the section's JSON).
void addConnectorSecretColumns()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("text");
}

const QList<std::pair<QString, QString>> connectorSecrets{
    {"hubspotIntegration", "refreshToken"},  {"pipedriveIntegration", "refreshToken"},
    {"salesforceIntegration", "refreshToken"}, {"supportpalIntegration", "token"},
    {"freshdeskIntegration", "token"},       {"zendeskIntegration", "token"},
};

QObject* connectorOf(zuvPref::user* record, const QString& section)
{
    return record->property(section.toLatin1()).value<QObject*>();
}

QString connectorSecretOf(zuvPref::user* record, const QString& section, const QString& text)
{
    return connectorOf(record, section)->property(text.toLatin1()).toString();
}

QString connectorSecretIn(const QString& path, const QString& section, const QString& text)
{
    return zuv::utility::parseString(firstUser(path).value(section).toObject().value(text));
}

// The one entry that holds a login's connector secrets, as the user-only
// file keeps it (no credential store answers here).
QJsonObject connectorEntryOf(const QString& login)
{
    const QJsonValue entry = jsonOf(secretFile()).value("integrations/" + login);
    return entry.isUndefined() ? QJsonObject() : QJsonDocument::fromJson(entry.toString().toUtf8()).object();
}

QJsonObject everyConnectorSecret(const QString& prefix)
{
    QJsonObject secrets;
    for (const auto& [section, text] : connectorSecrets)
        secrets.insert(section + '/' + text, prefix + section);
    return secrets;
}

void setConnectorSecrets(zuvPref::user* record, const QJsonObject& secrets)
{
    for (auto secret = secrets.begin(); secret != secrets.end(); ++secret) {
        const QStringList place = secret.key().split('/');
        QVERIFY(connectorOf(record, place.at(0))->setProperty(place.at(1).toLatin1(), secret.value().toString()));
    }
}

QStringList keysOf(const QSignalSpy& spy)
{
    QStringList keys;
    for (const QVariantList& signal : spy)
        keys.append(signal.at(0).toString());
    keys.sort();
    return keys;
}

} // namespace

class tst_settingsstore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void firstStart();
    void selectionAtLoad_data();
    void selectionAtLoad();
    void initForLogins();
    void recordKeysRoundTrip_data();
    void recordKeysRoundTrip();
    void sectionKeysRoundTrip_data();
    void sectionKeysRoundTrip();
    void storeValuesRoundTrip();
    void unknownStyleFallsBackToLight_data();
    void unknownStyleFallsBackToLight();
    void skippedVersions();
    void sipInstanceIdPerInstallation();
    void signalsOnlyOnChange_data();
    void signalsOnlyOnChange();
    void usedHeadsetType_data();
    void usedHeadsetType();
    void usedHeadsetTypeFollowsSelection();

    void refreshTokenKeptOutOfFiles();
    void clearTokenMovesToStore();
    void clearTokenKeptUntilStored_data();
    void clearTokenKeptUntilStored();
    void connectorSecretKeptOutOfFiles_data();
    void connectorSecretKeptOutOfFiles();
    void clearConnectorSecretMovesToStore_data();
    void clearConnectorSecretMovesToStore();
    void platformKeptSecretsNotStored();
    void connectorSecretsShareOneEntry();
    void startReadsTwoEntriesPerAccount();
    void forgetAccount_data();
    void forgetAccount();
    void removeFilesLeavesNothing();
    void quitRightAfter_data();
    void quitRightAfter();
    void killedRightAfterForget();
    void shutdownSavesAndWaits_data();
    void shutdownSavesAndWaits();
    void destructorRunsNoEventLoop();
    void settingsFilesUserOnly();
    void plantedTmpLinkNotFollowed();

    void unreadableFile_data();
    void unreadableFile();
    void wrongTypesForEveryKey();
    void interruptedSave_data();
    void interruptedSave();
    void failedSaveKeepsFile_data();
    void failedSaveKeepsFile();
    void crashAtAnyMoment();

private:
    QTemporaryDir m_systemConfig;
};

void tst_settingsstore::initTestCase()
{
    // A write past the file size limit that failedSaveKeepsFile sets fails
    // instead of ending the test.
    std::signal(SIGXFSZ, SIG_IGN);
    // No credential store answers here (as in CI), whatever the machine
    // runs: the secrets take the user-only file.
    qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName("unix:path=" + m_systemConfig.path() + "/no-bus"));
    // An empty system scope, so the audio section's registry seed sets nothing.
    QVERIFY(m_systemConfig.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_systemConfig.path());
}

void tst_settingsstore::init()
{
    removeAll();
    QSettings userScope(QSettings::NativeFormat, QSettings::UserScope, "Kestovar", "Ostrand");
    userScope.clear();
}

// Neither file: fresh default records that are in no list, nothing
// selected by login, no error, and no file but the softphone's id.
void tst_settingsstore::firstStart()
{
    const qint64 mark = logSize();
    {
        settings store;
        QVERIFY(store.selectedUserLocal());
        QVERIFY(store.selectedUserShared());
        QVERIFY(store.selectedUserLocal() != store.selectedUserShared());
        QVERIFY(store.selectedUserShared()->login().isEmpty());
        QCOMPARE(store.usersLocal()->count(), 0);
        QCOMPARE(store.usersShared()->count(), 0);
        QVERIFY(store.lastSelectedLogin().isEmpty());
        QCOMPARE(store.lastSelectedStyle(), 0);
        QCOMPARE(store.drawMode(), QString("System"));
        QVERIFY(!store.autoLogin());
        QVERIFY(!store.autoSave());
        QVERIFY(!store.secretsPending());
    }
    QVERIFY(!logSince(mark).contains("No lastSelectedLogin found"));
    // Only the softphone's id is worth a file before any sign-in.
    QCOMPARE(jsonOf(localFile()).value("users").toArray(), QJsonArray());
    QVERIFY(!QUuid::fromString(jsonOf(localFile()).value("sipInstanceId").toString()).isNull());
    QVERIFY(!QFile::exists(sharedFile()));
    settings again;
    QVERIFY(!logSince(mark).contains("No lastSelectedLogin found"));
}

void tst_settingsstore::selectionAtLoad_data()
{
    QTest::addColumn<QStringList>("sharedLogins");
    QTest::addColumn<QStringList>("localLogins");
    QTest::addColumn<QString>("lastSelectedLogin"); // null: key absent
    QTest::addColumn<QString>("expectedLogin");
    QTest::addColumn<QString>("selectedShared"); // null: the built-in default record
    QTest::addColumn<QString>("selectedLocal");  // null: a fresh default record
    QTest::addColumn<bool>("localError");

    QTest::newRow("two records, no last login") << QStringList{"a", "b"} << QStringList{"b", "a"} << QString()
                                               << "a" << "a" << "a" << false;
    QTest::newRow("last login names the second") << QStringList{"a", "b"} << QStringList{"b", "a"} << "b" << "b"
                                                 << "b" << "b" << false;
    QTest::newRow("last login names no record") << QStringList{"a"} << QStringList{"a"} << "x" << "x" << QString()
                                                << QString() << true;
    QTest::newRow("no local record for it") << QStringList{"a"} << QStringList{"c"} << "a" << "a" << "a"
                                            << QString() << true;
    QTest::newRow("blank, plus and escape in the login")
        << QStringList{"a b+c%41"} << QStringList{"a b+c%41"} << "a b+c%41" << "a b+c%41" << "a b+c%41"
        << "a b+c%41" << false;
}

void tst_settingsstore::selectionAtLoad()
{
    QFETCH(QStringList, sharedLogins);
    QFETCH(QStringList, localLogins);
    QFETCH(QString, lastSelectedLogin);
    QFETCH(QString, expectedLogin);
    QFETCH(QString, selectedShared);
    QFETCH(QString, selectedLocal);
    QFETCH(bool, localError);

    auto encodeAll = [](const QStringList& logins) {
        QStringList encoded;
        for (const QString& login : logins)
            encoded.append(userKeys::encoded(login));
        return encoded;
    };
    QJsonObject shared{{"users", usersWithLogins(encodeAll(sharedLogins))}};
    if (!lastSelectedLogin.isNull())
        shared.insert("lastSelectedLogin", userKeys::encoded(lastSelectedLogin));
    writeJson(sharedFile(), shared);
    writeJson(localFile(), {{"users", usersWithLogins(encodeAll(localLogins))}});

    const qint64 mark = logSize();
    settings store;
    QCOMPARE(store.lastSelectedLogin(), expectedLogin);
    if (selectedShared.isNull()) {
        QVERIFY(!store.usersShared()->contains(store.selectedUserShared()->id()));
        QVERIFY(store.selectedUserShared()->login().isEmpty());
    } else {
        QCOMPARE(store.selectedUserShared()->login(), selectedShared);
        QCOMPARE(store.usersShared()->getById(selectedShared).data(), store.selectedUserShared());
    }
    if (selectedLocal.isNull()) {
        QVERIFY(store.selectedUserLocal()->login().isEmpty());
    } else {
        QCOMPARE(store.usersLocal()->getById(selectedLocal).data(), store.selectedUserLocal());
    }
    QCOMPARE(logSince(mark).contains("No lastSelectedLogin found"), localError);

    // The last login is written in the form it is read.
    store.save();
    QCOMPARE(jsonOf(sharedFile()).value("lastSelectedLogin").toString(), userKeys::encoded(expectedLogin));
    settings again;
    QCOMPARE(again.lastSelectedLogin(), expectedLogin);
}

// A sign-in selects (or creates) the login's record in both lists; a second
// sign-in with the same login finds it again and only updates it.
void tst_settingsstore::initForLogins()
{
    writeRecord({{"login", "old"}, {"isSaml", true}}, "old");
    settings store;
    QCOMPARE(store.lastSelectedLogin(), QString("old"));
    QSignalSpy localChanged(&store, &settings::selectedUserLocalChanged);
    QSignalSpy sharedChanged(&store, &settings::selectedUserSharedChanged);
    QSignalSpy loginChanged(&store, &settings::lastSelectedLoginChanged);

    store.init("new", "t1", false);
    QCOMPARE(store.usersLocal()->count(), 2);
    QCOMPARE(store.usersShared()->count(), 2);
    for (zuvPref::user* record : {store.selectedUserLocal(), store.selectedUserShared()}) {
        QCOMPARE(record->login(), QString("new"));
        QCOMPARE(record->id(), QString("new"));
        QCOMPARE(record->refreshToken(), QString("t1"));
        QVERIFY(!record->isSaml());
    }
    QCOMPARE(store.usersLocal()->getById("new").data(), store.selectedUserLocal());
    QCOMPARE(store.usersShared()->getById("new").data(), store.selectedUserShared());
    QCOMPARE(localChanged.count(), 1);
    QCOMPARE(sharedChanged.count(), 1);
    QCOMPARE(loginChanged.count(), 1);

    zuvPref::user* created = store.selectedUserShared();
    store.init("new", "t2", true);
    QCOMPARE(store.usersShared()->count(), 2);
    QCOMPARE(store.selectedUserShared(), created);
    QCOMPARE(created->refreshToken(), QString("t2"));
    QVERIFY(created->isSaml());
    QCOMPARE(localChanged.count(), 2);
    QCOMPARE(loginChanged.count(), 1);

    store.init("old", "t3", true);
    QCOMPARE(store.usersLocal()->count(), 2);
    QCOMPARE(store.selectedUserLocal()->login(), QString("old"));
    QCOMPARE(store.selectedUserLocal()->refreshToken(), QString("t3"));

    // Selecting by id never changes the last login.
    store.selectUserShared("new");
    QCOMPARE(store.selectedUserShared(), created);
    store.selectUserLocal("nobody");
    QCOMPARE(store.selectedUserLocal()->login(), QString());
    QCOMPARE(store.lastSelectedLogin(), QString("old"));
    QCOMPARE(localChanged.count(), 4);
}

void tst_settingsstore::recordKeysRoundTrip_data()
{
    QTest::addColumn<int>("index");
    const QList<userKeys::key> keys = userKeys::all();
    for (int i = 0; i < keys.size(); ++i)
        QTest::newRow(qPrintable(keys.at(i).place + '/' + keys.at(i).name)) << i;
}

// Each key of a record, holding a value other than its default, goes
// through both files: read by one store, written by it, read by a fresh one.
void tst_settingsstore::recordKeysRoundTrip()
{
    QFETCH(int, index);
    const userKeys::key key = userKeys::all().at(index);
    QJsonObject record = userKeys::recordWith(key, key.sample);
    if (key.place.isEmpty() && key.name == "login")
        record.insert("login", key.sample);
    else
        record.insert("login", "rt");
    const QString login = zuv::utility::parseString(record.value("login"));
    writeRecord(record, userKeys::encoded(login));
    const bool secret = key.place.isEmpty() && key.name == "refreshToken";

    auto check = [&](settings& store) {
        for (zuvPref::user* user : {store.selectedUserLocal(), store.selectedUserShared()}) {
            QCOMPARE(user->login(), login);
            const QObject* holder = holderOf(user, key);
            QVERIFY(holder);
            if (key.sampleValue.isValid())
                QCOMPARE(holder->property(key.name.toLatin1()), key.sampleValue);
        }
    };
    {
        settings store;
        check(store);
        if (QTest::currentTestFailed())
            return;
        waitForSecrets(store);
    }
    for (const QString& path : {localFile(), sharedFile()}) {
        const QJsonValue written = userKeys::valueIn(firstUser(path), key);
        if (secret)
            QCOMPARE(written, QJsonValue(""));
        else
            QVERIFY2(userKeys::holds(written, key.sample), qPrintable(path));
    }
    settings fresh;
    waitForSecrets(fresh);
    check(fresh);
}

void tst_settingsstore::sectionKeysRoundTrip_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("row");
    for (const sectionTables::section& table : sectionTables::all()) {
        // Records kept on the platform never reach the settings files.
        if (table.platformRecord)
            continue;
        for (int row = 0; row < table.rows.size(); ++row)
            QTest::newRow(qPrintable(table.name + '/' + table.rows.at(row).property)) << table.name << row;
    }
}

// Each key of each section the record holds, set through its property,
// survives a save and a load into a fresh store, in both records.
void tst_settingsstore::sectionKeysRoundTrip()
{
    QFETCH(QString, section);
    QFETCH(int, row);
    sectionTables::keyRow key;
    for (const sectionTables::section& table : sectionTables::all()) {
        if (table.name == section)
            key = table.rows.at(row);
    }
    bool secret = false;
    {
        settings store;
        store.init("rt", "", true);
        for (zuvPref::user* user : {store.selectedUserLocal(), store.selectedUserShared()}) {
            QObject* written = sectionOf(user, section, true);
            setSectionValue(written, key);
            const auto* connector = qobject_cast<zuvPref::localIntegration*>(written);
            secret = connector && connector->secretKeys().contains(key.path);
        }
    }
    // A connector's secret comes back from the credential store, not the files.
    if (secret) {
        for (const QString& path : {localFile(), sharedFile()})
            QCOMPARE(firstUser(path).value(section).toObject().value(key.path), QJsonValue(""));
    }
    settings fresh;
    waitForSecrets(fresh);
    for (zuvPref::user* user : {fresh.selectedUserLocal(), fresh.selectedUserShared()}) {
        QCOMPARE(user->login(), QString("rt"));
        const QObject* read = sectionOf(user, section, false);
        QVERIFY(read);
        QCOMPARE(sectionValue(read, key), key.otherValue);
    }
}

// The store's own values, in the form they are read back.
void tst_settingsstore::storeValuesRoundTrip()
{
    const QString login = userKeys::trickyText;
    {
        settings store;
        store.init(login, "", true);
        store.setLastSelectedLanguage(userKeys::trickyText);
        store.setLastSelectedStyle(1);
        store.setAutoLogin(true);
        store.addSkippedVersion("2.3.0", "stable");
        store.addSkippedVersion("2.4.0", "beta %41");
    }
    const QJsonObject shared = jsonOf(sharedFile());
    QCOMPARE(shared.value("lastSelectedLogin").toString(), userKeys::encoded(login));
    QCOMPARE(shared.value("lastSelectedLanguage").toString(), userKeys::encoded(userKeys::trickyText));
    QCOMPARE(jsonOf(localFile()).value("skippedVersions").toArray(), (QJsonArray{"2.3.0stable", "2.4.0beta %41"}));

    settings fresh;
    QCOMPARE(fresh.lastSelectedLogin(), login);
    QCOMPARE(fresh.selectedUserShared()->login(), login);
    QCOMPARE(fresh.selectedUserLocal()->login(), login);
    QCOMPARE(fresh.lastSelectedLanguage(), userKeys::trickyText);
    QCOMPARE(fresh.lastSelectedStyle(), 1);
    QVERIFY(fresh.autoLogin());
    QCOMPARE(fresh.skippedVersions(), (QStringList{"2.3.0stable", "2.4.0beta %41"}));
}

// The softphone's instance id is made once and read back at every start;
// another installation (no files) makes its own, and an unreadable one is
// replaced.
void tst_settingsstore::sipInstanceIdPerInstallation()
{
    QString first;
    {
        settings store;
        first = store.sipInstanceId();
        QVERIFY(!QUuid::fromString(first).isNull());
        store.init("a", "", false);
    }
    QCOMPARE(jsonOf(localFile()).value("sipInstanceId").toString(), first);
    QCOMPARE(settings().sipInstanceId(), first);
    QCOMPARE(settings().sipInstanceId(), first);

    QJsonObject local = jsonOf(localFile());
    local.insert("sipInstanceId", "not an id");
    writeJson(localFile(), local);
    const QString replaced = settings().sipInstanceId();
    QVERIFY(!QUuid::fromString(replaced).isNull());
    QVERIFY(replaced != first);

    removeAll();
    QVERIFY(settings().sipInstanceId() != first);

    // A run that dies after its sign-in (the softphone registered with the
    // id) leaves the id to the next start.
    removeAll();
    QByteArray printed;
    QVERIFY(killQuitterAfter({"signIn", "b"}, &printed));
    const QString died =
        QRegularExpression("sipInstanceId (\\S+)\n").match(QString::fromUtf8(printed)).captured(1);
    QVERIFY2(!QUuid::fromString(died).isNull(), printed.constData());
    QCOMPARE(settings().sipInstanceId(), died);
}

void tst_settingsstore::unknownStyleFallsBackToLight_data()
{
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("dark") << QJsonValue(1) << 1;
    QTest::newRow("no such style") << QJsonValue(5) << 0;
    QTest::newRow("negative") << QJsonValue(-1) << 0;
    QTest::newRow("text") << QJsonValue("abc") << 0;
    QTest::newRow("fraction") << QJsonValue(1.5) << 0;
    QTest::newRow("object") << QJsonValue(QJsonObject()) << 0;
}

void tst_settingsstore::unknownStyleFallsBackToLight()
{
    QFETCH(QJsonValue, stored);
    QFETCH(int, expected);
    writeJson(sharedFile(), {{"users", usersWithLogins({"a"})}, {"lastSelectedStyle", stored}});
    settings store;
    QCOMPARE(store.lastSelectedStyle(), expected);
}

void tst_settingsstore::skippedVersions()
{
    {
        settings store;
        QSignalSpy changed(&store, &settings::skippedVersionsChanged);
        store.addSkippedVersion("2.3.0", "stable");
        store.addSkippedVersion("2.3.0", "stable");
        QCOMPARE(store.skippedVersions(), QStringList{"2.3.0stable"});
        QCOMPARE(changed.count(), 1);
        QVERIFY(store.isVersionSkipped("2.3.0", "stable"));
        QVERIFY(!store.isVersionSkipped("2.3.0", "Stable"));
        store.removeSkippedVersion("9.9.9", "stable");
        QCOMPARE(changed.count(), 2);
        store.addSkippedVersion("2.4.0", "beta");
        store.init("a", "", true);
    }
    settings fresh;
    QCOMPARE(fresh.skippedVersions(), (QStringList{"2.3.0stable", "2.4.0beta"}));
}

void tst_settingsstore::signalsOnlyOnChange_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("other");
    QTest::addColumn<QString>("registryValue"); // empty: not a registry value
    QTest::newRow("autoSave") << QByteArray("autoSave") << QVariant(true) << QString();
    QTest::newRow("drawMode") << QByteArray("drawMode") << QVariant("Soft") << "drawMode";
    QTest::newRow("highDPIScaling") << QByteArray("highDPIScaling") << QVariant(true) << "enableHighDpiScaling";
    QTest::newRow("autoLogin") << QByteArray("autoLogin") << QVariant(true) << QString();
    QTest::newRow("lastSelectedStyle") << QByteArray("lastSelectedStyle") << QVariant(1) << QString();
    QTest::newRow("lastSelectedLanguage") << QByteArray("lastSelectedLanguage") << QVariant("sv") << QString();
}

// Writing the value a property has changes and signals nothing (a registry
// value is not written either); a new value signals once.
void tst_settingsstore::signalsOnlyOnChange()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, other);
    QFETCH(QString, registryValue);
    using zuv::registry;
    {
        settings store;
        const QMetaProperty meta = store.metaObject()->property(store.metaObject()->indexOfProperty(property));
        QSignalSpy changed(&store, meta.notifySignal());
        QVERIFY(meta.write(&store, meta.read(&store)));
        QCOMPARE(changed.count(), 0);
        if (!registryValue.isEmpty())
            QVERIFY(!registry::value(registry::scope::user, registryValue).isValid());
        QVERIFY(meta.write(&store, other));
        QVERIFY(meta.write(&store, other));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(meta.read(&store), other);
        if (registryValue.isEmpty())
            return;
        QCOMPARE(registry::value(registry::scope::user, registryValue).toString(), other.toString());
    }
    settings fresh;
    QCOMPARE(fresh.property(property), other);
}

void tst_settingsstore::usedHeadsetType_data()
{
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QStringList() << QString();
    QTest::newRow("jabra and poly") << QStringList{"useJabraHeadset", "usePolyHeadset"} << " Jabra";
    QTest::newRow("sennheiser and poly") << QStringList{"useSennheiserHeadset", "usePolyHeadset"} << " Poly";
    QTest::newRow("yealink and sennheiser") << QStringList{"useSennheiserHeadset", "useYealinkHeadset"}
                                            << " Yealink";
    QTest::newRow("sennheiser") << QStringList{"useSennheiserHeadset"} << " Sennheiser";
}

void tst_settingsstore::usedHeadsetType()
{
    QFETCH(QStringList, switches);
    QFETCH(QString, expected);
    settings store;
    store.init("h", "", true);
    QSignalSpy changed(&store, &settings::usedHeadsetTypeChanged);
    for (const QString& name : switches)
        store.selectedUserLocal()->audio()->setProperty(name.toLatin1(), true);
    QCOMPARE(store.usedHeadsetType(), expected);
    QCOMPARE(changed.count(), switches.size());
}

// The type follows the selected local record only.
void tst_settingsstore::usedHeadsetTypeFollowsSelection()
{
    settings store;
    store.selectedUserLocal()->audio()->setUseYealinkHeadset(true);
    QCOMPARE(store.usedHeadsetType(), QString(" Yealink"));
    store.init("first", "", true);
    QCOMPARE(store.usedHeadsetType(), QString());
    zuvPref::user* first = store.selectedUserLocal();
    store.init("second", "", true);
    QSignalSpy changed(&store, &settings::usedHeadsetTypeChanged);
    first->audio()->setUseJabraHeadset(true);
    QCOMPARE(changed.count(), 0);
    store.selectedUserLocal()->audio()->setUsePolyHeadset(true);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(store.usedHeadsetType(), QString(" Poly"));
    store.selectUserLocal("first");
    QCOMPARE(store.usedHeadsetType(), QString(" Jabra"));
    QCOMPARE(changed.count(), 2);
}

// A sign-in's refresh token reaches neither settings file nor the log; with
// no credential store it is kept in a user-only file, and a fresh store sets
// it on the records once secretsPending falls.
void tst_settingsstore::refreshTokenKeptOutOfFiles()
{
    const QString token = "eyJ.sign-in%41+/=" + QString::number(QRandomGenerator::global()->generate());
    const qint64 mark = logSize();
    {
        settings store;
        store.init("alice", token, false);
        store.setAutoLogin(true);
        QVERIFY(store.secretsPending());
        waitForSecrets(store);
        store.setAutoSave(true);
    }
    verifyNotInFilesOrLog(token);
    QCOMPARE(firstUser(sharedFile()).value("refreshToken"), QJsonValue(""));
    QCOMPARE(firstUser(localFile()).value("refreshToken"), QJsonValue(""));
    QCOMPARE(modeOf(secretFile()), 0600);
    QVERIFY(bytesOf(secretFile()).contains(token.toUtf8()));
    QCOMPARE(logSince(mark).count("no credential store answers"), 1);

    settings fresh;
    QVERIFY(fresh.autoLogin());
    QCOMPARE(fresh.lastSelectedLogin(), QString("alice"));
    QVERIFY(fresh.secretsPending());
    QVERIFY(fresh.selectedUserShared()->refreshToken().isEmpty());
    QSignalSpy arrived(fresh.selectedUserShared(), &zuvPref::user::refreshTokenChanged);
    waitForSecrets(fresh);
    QCOMPARE(arrived.count(), 1);
    QCOMPARE(fresh.selectedUserShared()->refreshToken(), token);
    QCOMPARE(fresh.selectedUserLocal()->refreshToken(), token);
}

// An older file kept the token in clear: it moves to the secret store at
// once and leaves the files at the next save.
void tst_settingsstore::clearTokenMovesToStore()
{
    writeRecord({{"login", "bob"}, {"refreshToken", "clear-token-7"}}, "bob");
    {
        settings store;
        QCOMPARE(store.selectedUserShared()->refreshToken(), QString("clear-token-7"));
        waitForSecrets(store);
        QVERIFY(bytesOf(secretFile()).contains("clear-token-7"));
    }
    QVERIFY(!bytesOf(localFile()).contains("clear-token-7"));
    QVERIFY(!bytesOf(sharedFile()).contains("clear-token-7"));
    settings fresh;
    waitForSecrets(fresh);
    QCOMPARE(fresh.selectedUserShared()->refreshToken(), QString("clear-token-7"));
}

void tst_settingsstore::clearTokenKeptUntilStored_data()
{
    QTest::addColumn<bool>("storeWrites");
    QTest::newRow("the secret store takes it") << true;
    QTest::newRow("the secret store cannot write") << false;
}

// The clear copy leaves the files as soon as the secret store has the
// token, not at the next save; while the store cannot write it, every save
// keeps it, so the token is never lost.
void tst_settingsstore::clearTokenKeptUntilStored()
{
    QFETCH(bool, storeWrites);
    const QString token = "clear-token-%41";
    writeRecord({{"login", "bob"}, {"refreshToken", userKeys::encoded(token)}}, "bob");
    // A folder where the secret file's ".tmp" goes makes its writes fail.
    const auto unblock = qScopeGuard([] { QDir().rmdir(secretFile() + ".tmp"); });
    if (!storeWrites)
        QVERIFY(QDir().mkdir(secretFile() + ".tmp"));
    const auto tokensInFiles = [] {
        return QStringList{zuv::utility::parseString(firstUser(localFile()).value("refreshToken")),
                           zuv::utility::parseString(firstUser(sharedFile()).value("refreshToken"))};
    };
    const QStringList expected = storeWrites ? QStringList{"", ""} : QStringList{token, token};
    {
        settings store;
        waitForSecrets(store);
        QCOMPARE(tokensInFiles(), expected);
        store.save();
        QCOMPARE(tokensInFiles(), expected);
        QCOMPARE(QFile::exists(secretFile()), storeWrites);
    }
    QCOMPARE(tokensInFiles(), expected);
    QVERIFY(QDir().rmdir(secretFile() + ".tmp") || storeWrites);

    settings fresh;
    waitForSecrets(fresh);
    QCOMPARE(fresh.selectedUserShared()->refreshToken(), token);
    QCOMPARE(tokensInFiles(), (QStringList{"", ""}));
}

void tst_settingsstore::connectorSecretKeptOutOfFiles_data()
{
    addConnectorSecretColumns();
    for (const auto& [section, text] : connectorSecrets)
        QTest::newRow(qPrintable(section)) << section << text;
}

// A connector's token set on its section (as the connector or its page
// does) reaches neither settings file nor the log; it is kept in the
// login's connector entry beside the account's token and set on the section
// of a fresh store's records once secretsPending falls. A new token replaces
// it there; emptied, it leaves the entry, and the entry without a secret
// leaves the credential store.
void tst_settingsstore::connectorSecretKeptOutOfFiles()
{
    QFETCH(QString, section);
    QFETCH(QString, text);
    const QString token = "conn.%41+/= " + QString::number(QRandomGenerator::global()->generate());
    const QString field = section + '/' + text;
    {
        settings store;
        store.init("alice", "account-token", false);
        QVERIFY(connectorOf(store.selectedUserShared(), section)->setProperty(text.toLatin1(), token));
        QVERIFY(store.secretsPending());
        waitForSecrets(store);
    }
    verifyNotInFilesOrLog(token);
    for (const QString& path : {localFile(), sharedFile()})
        QCOMPARE(firstUser(path).value(section).toObject().value(text), QJsonValue(""));
    QCOMPARE(connectorEntryOf("alice"), (QJsonObject{{field, token}}));
    QCOMPARE(jsonOf(secretFile()).value("refreshToken/alice").toString(), QString("account-token"));

    settings fresh;
    QVERIFY(fresh.secretsPending());
    QVERIFY(connectorSecretOf(fresh.selectedUserShared(), section, text).isEmpty());
    waitForSecrets(fresh);
    for (zuvPref::user* record : {fresh.selectedUserShared(), fresh.selectedUserLocal()})
        QCOMPARE(connectorSecretOf(record, section, text), token);
    QCOMPARE(fresh.selectedUserShared()->refreshToken(), QString("account-token"));

    QObject* connector = connectorOf(fresh.selectedUserShared(), section);
    QVERIFY(connector->setProperty(text.toLatin1(), "rotated-" + token));
    waitForSecrets(fresh);
    QCOMPARE(connectorEntryOf("alice"), (QJsonObject{{field, "rotated-" + token}}));
    QVERIFY(connector->setProperty(text.toLatin1(), QString()));
    waitForSecrets(fresh);
    QVERIFY(!jsonOf(secretFile()).contains("integrations/alice"));
    QVERIFY(jsonOf(secretFile()).contains("refreshToken/alice"));
}

void tst_settingsstore::clearConnectorSecretMovesToStore_data()
{
    addConnectorSecretColumns();
    QTest::addColumn<bool>("storeWrites");
    for (const auto& [section, text] : connectorSecrets) {
        QTest::addRow("%s, the secret store takes it", qPrintable(section)) << section << text << true;
        QTest::addRow("%s, the secret store cannot write", qPrintable(section)) << section << text << false;
    }
}

// An older file kept a connector's token in clear: it is on the section at
// once, moves to the secret store and leaves both files as soon as the
// store has it; while the store cannot write it, every save keeps it.
void tst_settingsstore::clearConnectorSecretMovesToStore()
{
    QFETCH(QString, section);
    QFETCH(QString, text);
    QFETCH(bool, storeWrites);
    const QString token = "clear-conn-%41 " + section;
    writeRecord({{"login", "bob"}, {section, QJsonObject{{text, userKeys::encoded(token)}}}}, "bob");
    const auto unblock = qScopeGuard([] { QDir().rmdir(secretFile() + ".tmp"); });
    if (!storeWrites)
        QVERIFY(QDir().mkdir(secretFile() + ".tmp"));
    const auto secretsInFiles = [&] {
        return QStringList{connectorSecretIn(localFile(), section, text), connectorSecretIn(sharedFile(), section, text)};
    };
    const QStringList expected = storeWrites ? QStringList{"", ""} : QStringList{token, token};
    const qint64 mark = logSize();
    {
        settings store;
        QCOMPARE(connectorSecretOf(store.selectedUserShared(), section, text), token);
        waitForSecrets(store);
        QCOMPARE(secretsInFiles(), expected);
        store.save();
        QCOMPARE(secretsInFiles(), expected);
    }
    QCOMPARE(secretsInFiles(), expected);
    QVERIFY(!logSince(mark).contains(token.toUtf8()));
    QVERIFY(QDir().rmdir(secretFile() + ".tmp") || storeWrites);

    settings fresh;
    waitForSecrets(fresh);
    QCOMPARE(connectorSecretOf(fresh.selectedUserShared(), section, text), token);
    QCOMPARE(secretsInFiles(), (QStringList{"", ""}));
    QCOMPARE(connectorEntryOf("bob"), (QJsonObject{{section + '/' + text, token}}));
}

// The platform keeps the Lime and Dynamics 365 credentials: they reach no
// file on this machine, the secret store's neither.
void tst_settingsstore::platformKeptSecretsNotStored()
{
    {
        settings store;
        store.init("carol", "account-token", false);
        for (zuvPref::user* record : {store.selectedUserShared(), store.selectedUserLocal()}) {
            record->limeIntegration()->setToken("lime-token-secret");
            record->dynamics365Integration()->setClientSecret("dynamics-client-secret");
        }
        waitForSecrets(store);
        store.save();
    }
    const QByteArray everything = allFilesIn(folder());
    QVERIFY(everything.contains("account-token"));
    QVERIFY(!everything.contains("lime-token-secret"));
    QVERIFY(!everything.contains("dynamics-client-secret"));
}

// The connectors' secrets of a login live in one entry: changes asked for
// in one turn make one write; a secret set while a fresh store still reads
// the entry wins over the entry's copy and keeps the others.
void tst_settingsstore::connectorSecretsShareOneEntry()
{
    const QJsonObject first = everyConnectorSecret("first-");
    {
        settings store;
        store.init("dana", "account-token", false);
        QSignalSpy written(store.findChild<zuv::secretStore*>(), &zuv::secretStore::secretWritten);
        setConnectorSecrets(store.selectedUserShared(), first);
        waitForSecrets(store);
        QCOMPARE(keysOf(written), (QStringList{"integrations/dana", "refreshToken/dana"}));
    }
    QCOMPARE(connectorEntryOf("dana"), first);

    settings fresh;
    QVERIFY(fresh.secretsPending());
    QJsonObject expected = first;
    expected.insert("hubspotIntegration/refreshToken", "second-hubspot");
    setConnectorSecrets(fresh.selectedUserShared(), {{"hubspotIntegration/refreshToken", "second-hubspot"}});
    waitForSecrets(fresh);
    QCOMPARE(connectorEntryOf("dana"), expected);
    for (const auto& [section, text] : connectorSecrets) {
        for (zuvPref::user* record : {fresh.selectedUserShared(), fresh.selectedUserLocal()})
            QCOMPARE(connectorSecretOf(record, section, text), expected.value(section + '/' + text).toString());
    }

    QSignalSpy written(fresh.findChild<zuv::secretStore*>(), &zuv::secretStore::secretWritten);
    expected.insert("freshdeskIntegration/token", "second-freshdesk");
    expected.remove("zendeskIntegration/token");
    setConnectorSecrets(fresh.selectedUserLocal(),
                        {{"freshdeskIntegration/token", "second-freshdesk"}, {"zendeskIntegration/token", ""}});
    waitForSecrets(fresh);
    QCOMPARE(keysOf(written), QStringList{"integrations/dana"});
    QCOMPARE(connectorEntryOf("dana"), expected);
}

// The credential store is asked for two entries per account at start,
// however many connectors keep secrets: with a store that does not answer,
// each read waits for the whole time-out before the sign-in may go on.
void tst_settingsstore::startReadsTwoEntriesPerAccount()
{
    const QStringList logins{"erin", "finn"};
    {
        settings store;
        for (const QString& login : logins) {
            store.init(login, "token of " + login, false);
            setConnectorSecrets(store.selectedUserShared(), everyConnectorSecret(login + "-"));
        }
        waitForSecrets(store);
    }
    settings fresh;
    QSignalSpy reads(fresh.findChild<zuv::secretStore*>(), &zuv::secretStore::secretRead);
    waitForSecrets(fresh);
    QCOMPARE(keysOf(reads), (QStringList{"integrations/erin", "integrations/finn", "refreshToken/erin",
                                         "refreshToken/finn"}));
    for (const QString& login : logins) {
        const auto record = fresh.usersShared()->getById(login).dynamicCast<zuvPref::user>();
        QCOMPARE(record->refreshToken(), "token of " + login);
        QCOMPARE(record->freshdeskIntegration()->token(), login + "-freshdeskIntegration");
        QCOMPARE(record->salesforceIntegration()->refreshToken(), login + "-salesforceIntegration");
    }
}

void tst_settingsstore::forgetAccount_data()
{
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<bool>("unreadableBefore"); // unreadable files holding the account, kept as ".corrupt"
    QTest::addColumn<bool>("otherSignsInAfter"); // in the same run, after the forgetting
    QTest::newRow("the only account") << QStringList() << false << false;
    QTest::newRow("one of two") << QStringList{"keep@example.test"} << false << false;
    QTest::newRow("after unreadable files") << QStringList{"keep@example.test"} << true << false;
    QTest::newRow("the other signs in after") << QStringList{"keep@example.test"} << false << true;
}

// Forgetting the signed-in account leaves no trace of it on disk (files,
// secrets, log) while other accounts stay with their tokens.
void tst_settingsstore::forgetAccount()
{
    QFETCH(QStringList, others);
    QFETCH(bool, unreadableBefore);
    QFETCH(bool, otherSignsInAfter);
    const QString gone = "gone.user@example.test";
    const QString goneToken = "forgotten-token-" + QString::number(QRandomGenerator::global()->generate());
    if (unreadableBefore) {
        const QByteArray cut = "{\"users\": [{\"login\": \"" + gone.toUtf8() + "\", \"refreshToken\": \"" + goneToken.toUtf8();
        for (const QString& path : {sharedFile(), localFile()})
            writeBytes(path, cut);
    }
    {
        settings store;
        QCOMPARE(QFile::exists(sharedFile() + ".corrupt"), unreadableBefore);
        for (const QString& login : others) {
            store.init(login, "token of " + login, true);
            store.selectedUserShared()->zendeskIntegration()->setToken("zendesk of " + login);
        }
        store.init(gone, goneToken, true);
        store.selectedUserShared()->hubspotIntegration()->setRefreshToken(goneToken + "-hubspot");
        store.selectedUserShared()->zendeskIntegration()->setToken(goneToken + "-zendesk");
        store.setAutoLogin(true);
        store.setLastSelectedStyle(1);
        store.setLastSelectedLanguage("sv");
        store.save();
        QVERIFY(bytesOf(sharedFile()).contains(gone.toUtf8()) || bytesOf(sharedFile()).contains(zuv::utility::escape(gone)));
        store.removeCurrentAccount();
        if (otherSignsInAfter)
            store.init(others.first(), "token of " + others.first(), true);
        waitForSecrets(store);
    }
    QByteArray everything = allFilesIn(folder());
    QVERIFY(!everything.contains(gone.toUtf8()));
    QVERIFY(!everything.contains(zuv::utility::escape(gone)));
    QVERIFY(!everything.contains(goneToken.toUtf8()));
    QCOMPARE(loginsIn(sharedFile()), others);
    QCOMPARE(loginsIn(localFile()), others);
    const QJsonObject shared = jsonOf(sharedFile());
    QCOMPARE(shared.value("lastSelectedLogin"), QJsonValue(""));
    QCOMPARE(shared.value("lastSelectedLanguage"), QJsonValue(""));
    QCOMPARE(shared.value("lastSelectedStyle"), QJsonValue(0));
    QCOMPARE(shared.value("autoLogin"), QJsonValue(false));
    QCOMPARE(QFile::exists(secretFile()), !others.isEmpty());

    settings fresh;
    waitForSecrets(fresh);
    QVERIFY(!fresh.usersShared()->contains(gone));
    for (const QString& login : others) {
        const auto record = fresh.usersShared()->getById(login).dynamicCast<zuvPref::user>();
        QCOMPARE(record->refreshToken(), "token of " + login);
        QCOMPARE(record->zendeskIntegration()->token(), "zendesk of " + login);
    }
}

// After removeFiles nothing of the settings stays, and the ending store
// does not write them again.
void tst_settingsstore::removeFilesLeavesNothing()
{
    {
        settings store;
        store.init("a", "token-a", true);
        store.selectedUserShared()->freshdeskIntegration()->setToken("freshdesk-a");
        store.save();
        waitForSecrets(store);
        QVERIFY(QFile::exists(localFile()) && QFile::exists(sharedFile()) && QFile::exists(secretFile()));
        store.removeFiles();
        QVERIFY(!QFile::exists(localFile()));
        QVERIFY(!QFile::exists(sharedFile()));
        waitForSecrets(store);
        store.selectedUserShared()->setRefreshToken("token-b");
        waitForSecrets(store);
    }
    QCOMPARE(QDir(folder()).entryList({"*Settings.json*", "localSecrets.json*"}, QDir::Files), QStringList());
}

void tst_settingsstore::quitRightAfter_data()
{
    addQuitRows();
}

// The program quits right after the change, without waiting, while no
// credential store answers: the user-only file holds what was asked, and
// nothing after removeFiles.
void tst_settingsstore::quitRightAfter()
{
    QFETCH(QStringList, action);
    QFETCH(QString, expectedToken);
    {
        settings store;
        store.init(quitLogin, quitOldToken, true);
        waitForSecrets(store);
    }
    QVERIFY(runQuitter(action));
    QCOMPARE(QFile::exists(secretFile()), !expectedToken.isEmpty());
    QCOMPARE(jsonOf(secretFile()).value("refreshToken/" + quitLogin).toString(), expectedToken);
    verifyNextStart(action, expectedToken);
}

// A process killed right after "forget my account" (before any save or
// answer of the credential store it might have waited for) does not bring
// the account back, nor its token.
void tst_settingsstore::killedRightAfterForget()
{
    {
        settings store;
        store.init(quitLogin, quitOldToken, true);
        store.save();
        waitForSecrets(store);
    }
    QVERIFY(bytesOf(secretFile()).contains(quitOldToken.toUtf8()));
    QVERIFY(killQuitterAfter({"forget"}));
    verifyNextStart({"forget"}, QString());
    QVERIFY(!allFilesIn(folder()).contains(quitOldToken.toUtf8()));
}

void tst_settingsstore::shutdownSavesAndWaits_data()
{
    QTest::addColumn<bool>("changeAfter");
    QTest::newRow("nothing changes after it") << false;
    QTest::newRow("a change after it") << true;
}

// The shutdown step saves, stops the autosave and waits for the secrets on
// their way; the end of the store then writes only what changed since.
void tst_settingsstore::shutdownSavesAndWaits()
{
    QFETCH(bool, changeAfter);
    auto store = std::make_unique<settings>();
    store->init("down", "down-token", true);
    store->setAutoSave(true);
    QVERIFY(store->secretsPending());
    store->shutdown();
    QVERIFY(!store->secretsPending());
    QVERIFY(!store->autoSave());
    QCOMPARE(loginsIn(sharedFile()), QStringList{"down"});
    QCOMPARE(loginsIn(localFile()), QStringList{"down"});
    QCOMPARE(jsonOf(secretFile()).value("refreshToken/down").toString(), QString("down-token"));

    // Marks in the files show whether the end writes them again.
    writeBytes(sharedFile(), "mark");
    writeBytes(localFile(), "mark");
    if (changeAfter)
        store->setLastSelectedLanguage("after");
    store.reset();
    QCOMPARE(bytesOf(localFile()), QByteArray("mark"));
    if (changeAfter)
        QCOMPARE(jsonOf(sharedFile()).value("lastSelectedLanguage").toString(), QString("after"));
    else
        QCOMPARE(bytesOf(sharedFile()), QByteArray("mark"));
}

// The end of a store (and of its secret store) runs no event loop: an event
// posted before it is still waiting afterwards; what the credential store
// has not done yet is on the user-only file.
void tst_settingsstore::destructorRunsNoEventLoop()
{
    QObject receiver;
    bool eventRan = false;
    {
        settings store;
        store.init("ends", "ending-token", true);
        QVERIFY(store.secretsPending());
        QMetaObject::invokeMethod(&receiver, [&eventRan] { eventRan = true; }, Qt::QueuedConnection);
    }
    QVERIFY(!eventRan);
    QCOMPARE(loginsIn(sharedFile()), QStringList{"ends"});
    QCOMPARE(jsonOf(secretFile()).value("refreshToken/ends").toString(), QString("ending-token"));
    QCoreApplication::processEvents();
    QVERIFY(eventRan);
}

// The files may hold connector tokens: only the user reads them, whether a
// save creates them or replaces one that others could read.
void tst_settingsstore::settingsFilesUserOnly()
{
    writeJson(sharedFile(), {{"users", usersWithLogins({"m"})}, {"lastSelectedLogin", "m"}});
    QVERIFY(QFile::setPermissions(sharedFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QCOMPARE(modeOf(sharedFile()), 0644);
    QVERIFY(!QFile::exists(localFile()));
    {
        settings store;
        store.init("m", "", true);
    }
    QCOMPARE(modeOf(sharedFile()), 0600);
    QCOMPARE(modeOf(localFile()), 0600);
}

// A link planted where a save puts its ".tmp" is removed, not written
// through: its target stays as it was, and the save (also of the secret
// file) still succeeds, user-only.
void tst_settingsstore::plantedTmpLinkNotFollowed()
{
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QByteArray targetBytes = "someone else's file\n";
    const QStringList files{localFile(), sharedFile(), secretFile()};
    for (const QString& path : files) {
        const QString target = elsewhere.filePath(QFileInfo(path).fileName());
        writeBytes(target, targetBytes);
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QVERIFY(QFile::link(target, path + ".tmp"));
    }
    const QString token = "planted-token-%41";
    {
        settings store;
        store.init("planted", token, true);
        store.save();
        waitForSecrets(store);
    }
    for (const QString& path : files) {
        const QString target = elsewhere.filePath(QFileInfo(path).fileName());
        QVERIFY2(bytesOf(target) == targetBytes, qPrintable(target));
        QCOMPARE(modeOf(target), 0644);
        QVERIFY2(!QFileInfo(path).isSymLink() && !QFileInfo(path + ".tmp").isSymLink(), qPrintable(path));
        QCOMPARE(modeOf(path), 0600);
    }
    QCOMPARE(loginsIn(sharedFile()), QStringList{"planted"});
    QCOMPARE(loginsIn(localFile()), QStringList{"planted"});
    QCOMPARE(jsonOf(secretFile()).value("refreshToken/planted").toString(), token);
}

void tst_settingsstore::unreadableFile_data()
{
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("corrupt"); // kept as ".corrupt" and logged

    const QByteArray valid = QJsonDocument(QJsonObject{{"users", usersWithLogins({"a"})}}).toJson();
    QByteArray huge = "{\"users\": [], \"pad\": \"";
    huge += QByteArray(50 * 1024 * 1024, 'x');
    huge += "\"}";
    QByteArray binary(4096, '\0');
    for (char& c : binary)
        c = char(QRandomGenerator::global()->bounded(256));

    QTest::newRow("shared truncated") << true << valid.left(valid.size() / 2) << true;
    QTest::newRow("local truncated") << false << valid.left(valid.size() / 2) << true;
    QTest::newRow("shared array") << true << QByteArray("[{\"users\": []}]") << true;
    QTest::newRow("local array") << false << QByteArray("[1, 2]") << true;
    QTest::newRow("shared 50 MB") << true << huge << true;
    QTest::newRow("local binary") << false << binary << true;
    QTest::newRow("shared empty") << true << QByteArray() << false;
}

// A file that cannot be read gives the defaults, a log record and a copy
// beside it; it never stops the store, and the next save replaces it.
void tst_settingsstore::unreadableFile()
{
    QFETCH(bool, shared);
    QFETCH(QByteArray, content);
    QFETCH(bool, corrupt);
    const QString path = shared ? sharedFile() : localFile();
    writeBytes(path, content);

    const qint64 mark = logSize();
    {
        settings store;
        QCOMPARE(store.usersShared()->count(), 0);
        QCOMPARE(store.usersLocal()->count(), 0);
        QVERIFY(store.skippedVersions().isEmpty());
        QCOMPARE(logSince(mark).contains("unreadable settings file kept as .corrupt"), corrupt);
        QCOMPARE(QFile::exists(path + ".corrupt"), corrupt);
        if (corrupt) {
            QCOMPARE(QCryptographicHash::hash(bytesOf(path + ".corrupt"), QCryptographicHash::Sha1),
                     QCryptographicHash::hash(content, QCryptographicHash::Sha1));
            QCOMPARE(modeOf(path + ".corrupt"), 0600);
        }
        store.init("after", "", true);
    }
    QCOMPARE(loginsIn(path), QStringList{"after"});
}

// Values of the wrong type for every key of the store and of a record: the
// store starts, logs what it could not take and writes sound values.
void tst_settingsstore::wrongTypesForEveryKey()
{
    QJsonObject outer{{"login", "r1"}};
    QJsonObject audio;
    QJsonObject department;
    QJsonObject shortcut;
    QList<std::pair<userKeys::key, QJsonValue>> expectations;
    for (const userKeys::key& key : userKeys::all()) {
        if (key.name == "login" && key.place.isEmpty())
            continue;
        const auto [wrong, written] = userKeys::wrongValues(key.type).first();
        QJsonObject& target = key.place.isEmpty()           ? outer
                              : key.place == "audio"         ? audio
                              : key.place == "departments[]" ? department
                                                             : shortcut;
        if (key.place.isEmpty() && (key.name == "audio" || key.name == "departments" || key.name == "shortcuts"))
            continue; // those hold the elements with wrong values below
        target.insert(key.name, wrong);
        expectations.append({key, written.isUndefined() ? key.fresh : written});
    }
    outer.insert("audio", audio);
    outer.insert("departments", QJsonArray{department});
    outer.insert("shortcuts", QJsonArray{shortcut});
    writeJson(sharedFile(), {{"users", QJsonArray{outer, 7}},
                             {"lastSelectedLogin", QJsonArray{1}},
                             {"lastSelectedLanguage", 12},
                             {"lastSelectedStyle", "dark"},
                             {"autoLogin", QJsonObject()}});
    writeJson(localFile(), {{"users", QJsonObject{{"login", "r1"}}}, {"skippedVersions", QJsonArray{1, "2.0stable"}}});

    const qint64 mark = logSize();
    {
        settings store;
        QCOMPARE(store.usersShared()->count(), 1);
        QCOMPARE(store.usersLocal()->count(), 0);
        QCOMPARE(store.lastSelectedLogin(), QString("r1"));
        QCOMPARE(store.lastSelectedLanguage(), QString("12"));
        QCOMPARE(store.lastSelectedStyle(), 0);
        QVERIFY(!store.autoLogin());
        QCOMPARE(store.skippedVersions(), QStringList{"2.0stable"});
    }
    const QByteArray log = logSince(mark);
    QVERIFY(log.contains("settings values skipped or read differently"));
    QVERIFY(log.contains("users[0].allCallersAsDefaultView"));
    QVERIFY(log.contains("read leniently"));
    QVERIFY(!QFile::exists(sharedFile() + ".corrupt"));

    const QJsonObject written = firstUser(sharedFile());
    for (const auto& [key, expected] : std::as_const(expectations)) {
        if (!expected.isUndefined())
            QVERIFY2(userKeys::holds(userKeys::valueIn(written, key), expected),
                     qPrintable(key.place + '/' + key.name));
    }
}

void tst_settingsstore::interruptedSave_data()
{
    QTest::addColumn<QByteArray>("file"); // null: missing
    QTest::addColumn<QByteArray>("tmp");
    QTest::addColumn<QString>("expected"); // language of the record read; null: none
    QTest::addColumn<bool>("corrupt");
    QTest::addColumn<bool>("tmpIsLink"); // to a file elsewhere with that content

    auto generation = [](const char* language) {
        return QJsonDocument(QJsonObject{{"users", QJsonArray{QJsonObject{{"login", "a"}, {"language", language}}}}})
            .toJson();
    };
    const QByteArray file = generation("file");
    const QByteArray tmp = generation("tmp");
    QTest::newRow("file missing") << QByteArray() << tmp << "tmp" << false << false;
    QTest::newRow("file truncated") << file.left(20) << tmp << "tmp" << true << false;
    QTest::newRow("file whole") << file << tmp << "file" << false << false;
    QTest::newRow("tmp truncated") << file << tmp.left(20) << "file" << false << false;
    QTest::newRow("both unusable") << QByteArray() << tmp.left(20) << QString() << false << false;
    QTest::newRow("tmp is a link") << QByteArray() << tmp << QString() << false << true;
}

// A ".tmp" left beside a missing or unreadable file is the settings.
void tst_settingsstore::interruptedSave()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, tmp);
    QFETCH(QString, expected);
    QFETCH(bool, corrupt);
    QFETCH(bool, tmpIsLink);
    QTemporaryDir elsewhere;
    for (const QString& path : {sharedFile(), localFile()}) {
        if (!file.isNull())
            writeBytes(path, file);
        if (!tmpIsLink) {
            writeBytes(path + ".tmp", tmp);
            continue;
        }
        const QString target = elsewhere.filePath(QFileInfo(path).fileName());
        writeBytes(target, tmp);
        QVERIFY(QFile::link(target, path + ".tmp"));
    }
    settings store;
    if (expected.isNull()) {
        QCOMPARE(store.usersShared()->count(), 0);
        QCOMPARE(store.usersLocal()->count(), 0);
        return;
    }
    QCOMPARE(store.selectedUserShared()->language(), expected);
    QCOMPARE(store.selectedUserLocal()->language(), expected);
    QCOMPARE(QFile::exists(sharedFile() + ".corrupt"), corrupt);
    if (expected == "tmp")
        QVERIFY(!QFile::exists(sharedFile() + ".tmp"));
    QCOMPARE(firstUser(sharedFile()).value("language").toString(), expected);
}

void tst_settingsstore::failedSaveKeepsFile_data()
{
    QTest::addColumn<bool>("shared");
    QTest::addColumn<bool>("fullDisk"); // the write fails; else the ".tmp" cannot be opened
    QTest::addColumn<QString>("message");
    QTest::newRow("local, no tmp") << false << false << "couldn't open tmp local settings";
    QTest::newRow("shared, no tmp") << true << false << "couldn't open tmp shared settings";
    QTest::newRow("local, disk full") << false << true << "couldn't write to tmp local settings";
    QTest::newRow("shared, disk full") << true << true << "couldn't write to temp shared settings";
}

// A save that fails leaves the previous file byte for byte.
void tst_settingsstore::failedSaveKeepsFile()
{
    QFETCH(bool, shared);
    QFETCH(bool, fullDisk);
    QFETCH(QString, message);
    {
        settings store;
        store.init("a", "", true);
    }
    const QString path = shared ? sharedFile() : localFile();
    const QByteArray before = bytesOf(path);
    if (!fullDisk)
        QVERIFY(QDir().mkdir(path + ".tmp"));

    const qint64 mark = logSize();
    {
        settings store;
        // As a full disk: the process may write no file past a size that
        // the log stays below and this file's new content does not.
        const rlim_t limit = rlim_t(logSize()) + 1024 * 1024;
        zuvPref::user* failing = shared ? store.selectedUserShared() : store.selectedUserLocal();
        failing->setLanguage(fullDisk ? QString(qsizetype(limit), 'x') : QString("changed"));
        (shared ? store.selectedUserLocal() : store.selectedUserShared())->setLanguage("changed");
        {
            rlimit usual;
            QCOMPARE(::getrlimit(RLIMIT_FSIZE, &usual), 0);
            const auto restore = qScopeGuard([&usual] { ::setrlimit(RLIMIT_FSIZE, &usual); });
            if (fullDisk) {
                const rlimit capped{limit, usual.rlim_max};
                QCOMPARE(::setrlimit(RLIMIT_FSIZE, &capped), 0);
            }
            store.save();
        }
        QVERIFY(logSince(mark).contains("class zuv::settings\x1f " + message.toUtf8()));
        QCOMPARE(bytesOf(path), before);
        QVERIFY(!QFile::exists(path + ".tmp") || !fullDisk);
        QCOMPARE(firstUser(shared ? localFile() : sharedFile()).value("language"), QJsonValue("changed"));
        failing->setLanguage("changed");
        QDir().rmdir(path + ".tmp");
    }
    QVERIFY(bytesOf(path) != before);
    QCOMPARE(firstUser(path).value("language"), QJsonValue("changed"));
}

// A child saves generation after generation and is killed at a random
// moment, ZUV_TEST_CRASH_ROUNDS times (200 unless set; CTest runs this
// function alone as tst_settingsstore_crash); every start finds each file
// holding one whole generation that was saved, the local one never behind
// the shared one. The moments come from a seed, printed, that ZUV_TEST_SEED
// sets to replay a failure.
void tst_settingsstore::crashAtAnyMoment()
{
    bool roundsGiven = false;
    const int rounds = qEnvironmentVariableIsSet("ZUV_TEST_CRASH_ROUNDS")
                           ? qEnvironmentVariableIntValue("ZUV_TEST_CRASH_ROUNDS", &roundsGiven)
                           : 200;
    QVERIFY2((roundsGiven || !qEnvironmentVariableIsSet("ZUV_TEST_CRASH_ROUNDS")) && rounds >= 0,
             "ZUV_TEST_CRASH_ROUNDS is no number of rounds");
    if (rounds == 0)
        QSKIP("No rounds asked for (ZUV_TEST_CRASH_ROUNDS=0)");
    bool seedGiven = false;
    const quint32 seed = qEnvironmentVariableIsSet("ZUV_TEST_SEED")
                             ? quint32(qEnvironmentVariable("ZUV_TEST_SEED").toUInt(&seedGiven))
                             : QRandomGenerator::system()->generate();
    QVERIFY2(seedGiven || !qEnvironmentVariableIsSet("ZUV_TEST_SEED"), "ZUV_TEST_SEED is no unsigned number");
    qInfo("crashAtAnyMoment: seed %u (ZUV_TEST_SEED=%u replays it)", seed, seed);
    QRandomGenerator killMoments(seed);

    {
        settings store;
        store.init("crash", "", true);
        store.selectedUserLocal()->setLanguage("g0");
        store.selectedUserShared()->setLanguage("g0");
        store.setLastSelectedLanguage("g0");
        store.addSkippedVersion("g0", "");
    }
    QSet<int> saved{0};
    auto wasSaved = [&saved](int local, int shared) {
        return saved.contains(local) && saved.contains(shared) && shared <= local;
    };
    int roundsThatSaved = 0;
    for (int round = 0; round < rounds; ++round) {
        QProcess child;
        child.setProgram(SETTINGS_SAVER);
        child.setArguments({QCoreApplication::applicationName()});
        child.start();
        // From its first line on, the child is saving.
        QVERIFY(child.waitForReadyRead(scaledMs(10000)));
        QTest::qSleep(int(killMoments.bounded(60)));
        child.kill();
        QVERIFY(child.waitForFinished());
        bool savedThisRound = false;
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            if (line.startsWith("loaded")) {
                const auto [local, shared] = generations(line);
                QVERIFY2(wasSaved(local, shared), line.constData());
            } else if (line.startsWith("saving")) {
                saved.insert(line.mid(7).toInt());
                savedThisRound = true;
            }
        }
        roundsThatSaved += savedThisRound ? 1 : 0;
        QVERIFY(!QFile::exists(localFile() + ".corrupt"));
        QVERIFY(!QFile::exists(sharedFile() + ".corrupt"));
    }
    // The kills must land while saving, not only before the first save.
    QVERIFY(roundsThatSaved > rounds / 2);

    settings store;
    QCOMPARE(store.skippedVersions(), QStringList{store.selectedUserLocal()->language()});
    QCOMPARE(store.selectedUserShared()->language(), store.lastSelectedLanguage());
    QVERIFY(wasSaved(store.selectedUserLocal()->language().mid(1).toInt(), store.lastSelectedLanguage().mid(1).toInt()));
}

QTEST_MAIN(tst_settingsstore)
#include "tst_settingsstore.moc"
