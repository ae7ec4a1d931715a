/*
 * Holds the program's preferences and account records in memory and keeps them in two JSON files,
 * with the accounts' secrets apart in a credential store. The constructor loads the shared file,
 * then the local one, then the secrets: the local selection needs the login found in the shared
 * file, and the secrets need both user lists. A changed secret reaches the store through signals
 * of its record, while the files wait for a save by timer, call or shutdown. The store's answers
 * also come by signal and are put on the matching records of both lists.
 */
#include "settings/settings.h"

#include "base/logger.h"
#include "base/qmlinstance.h"
#include "base/utility.h"
#include "platform/registry.h"
#include "settings/jsonfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSet>
#include <QStandardPaths>

#include <optional>
#include <utility>

namespace zuv {

// Where a secret lives in an account's records: the account's own refresh
// token (no section) or a secret text of a connector section.
struct secretPlace
{
    QString section;
    QString text;
};

namespace {

// In milliseconds, so the files are saved every ten minutes while autosave is on.
constexpr int autosaveInterval = 600000;
constexpr int shutdownSecretsWaitMs = 5000;
constexpr qsizetype maxLoggedKeys = 40;
// Neither prefix may begin with the other, because loginOfKey() takes the first one that matches.
const QString refreshTokenPrefix = QStringLiteral("refreshToken/");
const QString connectorSecretsPrefix = QStringLiteral("integrations/");

QString refreshTokenKey(const QString& login)
{
    return refreshTokenPrefix + login;
}

// All connector secrets of a login share one credential-store entry, so a
// start reads two entries per account however many connectors there are.
QString connectorSecretsKey(const QString& login)
{
    return connectorSecretsPrefix + login;
}

// The credential-store entry that holds the secret of the place.
QString entryKey(const secretPlace& place, const QString& login)
{
    // For the login "u1" this is "refreshToken/u1" without a section and "integrations/u1" with
    // any section.
    return place.section.isEmpty() ? refreshTokenKey(login) : connectorSecretsKey(login);
}

// The name of a connector secret in its entry's object: "<section>/<text>".
QString fieldOf(const secretPlace& place)
{
    return place.section + '/' + place.text;
}

// The login an entry's key names; nothing for a key of neither form.
std::optional<QString> loginOfKey(const QString& key)
{
    for (const QString& prefix : {refreshTokenPrefix, connectorSecretsPrefix}) {
        // "integrations/u1" gives "u1". A bare prefix gives an empty login rather than nothing, so
        // keepSecret() tests for both.
        if (key.startsWith(prefix))
            return key.mid(prefix.size());
    }
    return std::nullopt;
}

// The secret texts of a record's connector sections.
QList<secretPlace> connectorPlaces(const zuvPref::user& record)
{
    QList<secretPlace> places;
    for (const auto& [name, section] : record.localIntegrations()) {
        for (const QString& text : section->secretKeys())
            places.append({name, text});
    }
    return places;
}

// Every secret of a record: its refresh token, then its connectors' secrets.
QList<secretPlace> secretPlaces(const zuvPref::user& record)
{
    // A default secretPlace has an empty section, the mark by which entryKey(), secretOn(),
    // setSecretOn() and blankSecret() know the refresh token.
    return QList<secretPlace>{secretPlace{}} + connectorPlaces(record);
}

// The connector secrets' entry as stored: empty when there are none.
QString entryText(const QJsonObject& secrets)
{
    // An empty object would be written as "{}", which is not an empty text. Returning an empty
    // string instead makes keepSecret() remove the entry rather than store one without content.
    return secrets.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(secrets).toJson(QJsonDocument::Compact));
}

zuvPref::localIntegration* sectionOf(const zuvPref::user& record, const QString& name)
{
    for (const auto& [key, section] : record.localIntegrations()) {
        if (key == name)
            return section;
    }
    return nullptr;
}

// A section the record does not have reads as an empty secret, the same as a secret that is not
// set.
QString secretOn(const zuvPref::user& record, const secretPlace& place)
{
    if (place.section.isEmpty())
        return record.refreshToken();
    const zuvPref::localIntegration* section = sectionOf(record, place.section);
    return section ? section->secret(place.text) : QString();
}

// A change made here can come back through the signals connected in newUser(). Callers that pass
// on a value from the store or the files therefore note it in m_storedSecrets or
// m_connectorSecrets first, so that the echo finds nothing new to write.
void setSecretOn(zuvPref::user& record, const secretPlace& place, const QString& secret)
{
    if (place.section.isEmpty()) {
        record.setRefreshToken(secret);
        return;
    }
    if (zuvPref::localIntegration* section = sectionOf(record, place.section))
        section->setSecret(place.text, secret);
}

// The key stays in the record's JSON so the format does not change; the
// secret itself lives in the credential store.
void blankSecret(QJsonObject& object, const secretPlace& place)
{
    if (place.section.isEmpty()) {
        object.insert("refreshToken", QString());
        return;
    }
    // QJsonObject::value() gives a copy, so the changed section has to be inserted again to take
    // effect.
    QJsonObject section = object.value(place.section).toObject();
    section.insert(place.text, QString());
    object.insert(place.section, section);
}

QString fileInFolder(const QString& folder, const QString& name)
{
    // mkpath() also succeeds when the folder is already there. An empty result means there is no
    // usable folder, and the settings files are then neither read nor written.
    return !folder.isEmpty() && QDir().mkpath(folder) ? folder + '/' + name : QString();
}

const QString& localFolder()
{
    // Looked up at the first call and then kept. Qt builds this path from the organization and
    // application names, so both must be set before a settings object is made.
    static const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return folder;
}

const QString& sharedFolder()
{
    // On Windows this is the roaming folder, which can follow the user to another machine, while
    // localFolder() stays on this one.
    static const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return folder;
}

// Secrets are machine-bound, so the file stands beside the local settings.
QString secretFilePath()
{
    return fileInFolder(localFolder(), QStringLiteral("localSecrets.json"));
}

QString encoded(const QString& text)
{
    return QString::fromLatin1(utility::escape(text));
}

// Paths of the keys in stored whose values the record does not write back
// the same: skipped, unreadable or read leniently.
void collectDifferences(const QJsonValue& stored, const QJsonValue& written, const QString& path, QStringList& out)
{
    // The walk follows the stored side, so keys that only the written side has are not reported.
    // With the path "users[0]", stored {"a":{"b":"1"}} against written {"a":{"b":1}} gives
    // "users[0].a.b". A key missing from the written side yields an undefined value and is
    // reported as different. Only paths are collected, so no stored value, which may be a clear
    // token, gets into the log this way.
    if (stored.isObject() && written.isObject()) {
        const QJsonObject storedObject = stored.toObject();
        const QJsonObject writtenObject = written.toObject();
        for (auto it = storedObject.begin(); it != storedObject.end(); ++it)
            collectDifferences(it.value(), writtenObject.value(it.key()), path + '.' + it.key(), out);
        return;
    }
    const QJsonArray storedArray = stored.toArray();
    const QJsonArray writtenArray = written.toArray();
    // Arrays of different length are reported as one path below, since after a skipped element the
    // indexes would no longer match.
    if (stored.isArray() && written.isArray() && storedArray.size() == writtenArray.size()) {
        for (qsizetype i = 0; i < storedArray.size(); ++i)
            collectDifferences(storedArray.at(i), writtenArray.at(i), path + '[' + QString::number(i) + ']', out);
        return;
    }
    if (stored != written)
        out.append(path);
}

QString keyList(const QStringList& keys)
{
    if (keys.size() <= maxLoggedKeys)
        return keys.join(", ");
    // For 45 keys this lists the first 40 and ends with " and 5 more".
    return keys.first(maxLoggedKeys).join(", ") + QStringLiteral(" and %1 more").arg(keys.size() - maxLoggedKeys);
}

} // namespace

settings::settings(QObject* parent)
    : QObject(parent)
    , m_secrets(QCoreApplication::applicationName(), secretFilePath(), this)
    , m_selectedLocal(QSharedPointer<zuvPref::user>::create())
    , m_selectedShared(QSharedPointer<zuvPref::user>::create())
{
    // Only the interval is set here; the timer runs after setAutoSave(true).
    m_autosave.setInterval(autosaveInterval);
    // These two values live in the registry and not in the JSON files, and their setters write
    // them there at once.
    m_drawMode = registry::value(registry::scope::user, "drawMode", "System").toString();
    m_highDPIScaling = registry::value(registry::scope::user, "enableHighDpiScaling", false).toBool();

    // Connected before anything is loaded, so that the selection made by loadLocal() and any
    // answer to the reads begun in loadSecrets() reach their slots.
    connect(&m_autosave, &QTimer::timeout, this, &settings::save);
    connect(this, &settings::selectedUserLocalChanged, this, &settings::resetUserConnections);
    connect(&m_secrets, &secretStore::secretRead, this, &settings::takeStoredSecret);
    connect(&m_secrets, &secretStore::secretWritten, this, &settings::secretWritten);
    connect(&m_secrets, &secretStore::pendingChanged, this, &settings::secretsPendingChanged);

    loadShared();
    loadLocal();
    loadSecrets();
    // The softphone registers with this id: kept at once, so that a start
    // after a crash registers the same one and the registrar replaces the
    // dead binding instead of forking calls to it.
    if (!m_sipInstanceIdKept)
        saveLocal(saveWhen::always);
    // The fresh default record is followed too, so usedHeadsetType always
    // reports the record it is computed from.
    resetUserConnections();
}

// A safety net for a run that ends without shutdown(): files only, at once.
// Secrets still on their way are done on the user-only file by the secret
// store's own end.
settings::~settings()
{
    // A file whose content equals the last one saved in this run is skipped. If it has not been
    // saved in this run, m_written has no entry for it and it is written.
    saveFiles(saveWhen::changed);
}

zuvPref::user* settings::selectedUserLocal() const
{
    // The selection is null after selectUserLocal() with an unknown id. The default record then
    // stands in, so callers need no null check; it is in neither list, so values set on it do not
    // reach the files.
    return m_selectedLocal ? m_selectedLocal.data() : &m_defaultUser;
}

zuvPref::user* settings::selectedUserShared() const
{
    return m_selectedShared ? m_selectedShared.data() : &m_defaultUser;
}

void settings::setLastSelectedStyle(int value)
{
    // Setting the same value again emits nothing, which keeps a binding that writes back from
    // going round in circles. The value itself reaches the disk with the next save.
    if (m_lastSelectedStyle == value)
        return;
    m_lastSelectedStyle = value;
    Q_EMIT lastSelectedStyleChanged();
}

void settings::setLastSelectedLanguage(const QString& value)
{
    if (m_lastSelectedLanguage == value)
        return;
    m_lastSelectedLanguage = value;
    Q_EMIT lastSelectedLanguageChanged();
}

void settings::setAutoLogin(bool value)
{
    if (m_autoLogin == value)
        return;
    m_autoLogin = value;
    Q_EMIT autoLoginChanged();
}

void settings::setAutoSave(bool value)
{
    // The timer's running state is the setting itself, so there is no separate flag that could
    // disagree with it.
    if (value == m_autosave.isActive())
        return;
    if (value)
        m_autosave.start();
    else
        m_autosave.stop();
    Q_EMIT autoSaveChanged();
}

void settings::setHighDPIScaling(bool value)
{
    if (m_highDPIScaling == value)
        return;
    m_highDPIScaling = value;
    registry::setUserValue("enableHighDpiScaling", value);
    Q_EMIT highDPIScalingChanged();
}

void settings::setDrawMode(const QString& value)
{
    if (m_drawMode == value)
        return;
    m_drawMode = value;
    registry::setUserValue("drawMode", value);
    Q_EMIT drawModeChanged();
}

// If several flags are set the first in this order wins: Jabra, Yealink, Poly, Sennheiser. The
// leading space belongs to the value, so a comparison must include it.
QString settings::usedHeadsetType() const
{
    if (!m_selectedLocal)
        return QString();
    const zuvPref::audio* audio = m_selectedLocal->audio();
    if (audio->useJabraHeadset())
        return QStringLiteral(" Jabra");
    if (audio->useYealinkHeadset())
        return QStringLiteral(" Yealink");
    if (audio->usePolyHeadset())
        return QStringLiteral(" Poly");
    if (audio->useSennheiserHeadset())
        return QStringLiteral(" Sennheiser");
    return QString();
}

QString settings::localFilePath()
{
    return fileInFolder(localFolder(), QStringLiteral("localSettings.json"));
}

QString settings::sharedFilePath()
{
    return fileInFolder(sharedFolder(), QStringLiteral("sharedSettings.json"));
}

void settings::removeFiles()
{
    // Set before anything is deleted. From here on saveFiles(), keepSecret() and
    // takeStoredSecret() return early, so neither the autosave nor the destructor brings back a
    // file, and a late answer from the store is dropped.
    m_filesRemoved = true;
    jsonFile::remove(localFilePath());
    jsonFile::remove(sharedFilePath());
    // m_storedSecrets lacks the entries whose reads are still unanswered, so the keys of every
    // login in both lists are added. The set makes sure that each key is removed once, even when a
    // login stands in both lists.
    QSet<QString> keys(m_storedSecrets.keyBegin(), m_storedSecrets.keyEnd());
    for (const zuv::list* users : {&m_usersLocal, &m_usersShared}) {
        for (int row = 0; row < users->count(); ++row) {
            const QString login = users->getAt(row)->id();
            if (login.isEmpty())
                continue;
            for (const QString& key : secretKeysOf(login))
                keys.insert(key);
        }
    }
    for (const QString& key : std::as_const(keys))
        m_secrets.remove(key);
    m_storedSecrets.clear();
    m_connectorSecrets.clear();
    m_connectorReads.clear();
}

void settings::addSkippedVersion(const QString& version, const QString& branch)
{
    // Version "1.2" on branch "beta" is kept as "1.2beta". Adding, removing and asking must join
    // the two parts in the same way, and so must whatever is already in the file.
    const QString key = version + branch;
    if (m_skippedVersions.contains(key))
        return;
    m_skippedVersions.append(key);
    Q_EMIT skippedVersionsChanged();
}

void settings::removeSkippedVersion(const QString& version, const QString& branch)
{
    m_skippedVersions.removeAll(version + branch);
    Q_EMIT skippedVersionsChanged();
}

bool settings::isVersionSkipped(const QString& version, const QString& branch) const
{
    return m_skippedVersions.contains(version + branch);
}

void settings::selectUserLocal(const QString& userId)
{
    // An unknown id leaves no selection, and selectedUserLocal() then gives the default record.
    m_selectedLocal = findUser(m_usersLocal, userId);
    Q_EMIT selectedUserLocalChanged();
}

void settings::selectUserShared(const QString& userId)
{
    m_selectedShared = findUser(m_usersShared, userId);
    Q_EMIT selectedUserSharedChanged();
}

void settings::init(const QString& login, const QString& refreshToken, bool isSaml)
{
    const QString previousLogin = m_lastSelectedLogin;
    m_lastSelectedLogin = login;
    // Finds or makes the account in both lists, so neither selection is null in the lines that
    // follow.
    m_selectedLocal = takeForSignIn(m_usersLocal, login, refreshToken);
    m_selectedShared = takeForSignIn(m_usersShared, login, refreshToken);
    m_selectedLocal->setIsSaml(isSaml);
    m_selectedShared->setIsSaml(isSaml);
    // The records' own signals may already have passed the token on, in which case this call finds
    // it noted and does nothing. It is needed when a record had the same token before and so
    // reported no change.
    keepSecret(refreshTokenKey(login), refreshToken);
    // Emitted only when both records and the last login are in place, so that a listener to one
    // signal does not see the other half from the previous account.
    Q_EMIT selectedUserLocalChanged();
    Q_EMIT selectedUserSharedChanged();
    if (previousLogin != login)
        Q_EMIT lastSelectedLoginChanged();
}

// The secret goes first and the files are written at once: a process
// killed right after must not find the account, and with it the token,
// again at the next start.
void settings::removeCurrentAccount()
{
    // Lets saveLocal() and saveShared() write a file even without users, and makes saveShared()
    // write defaults in place of the last login, language, style and automatic login.
    m_removeCurrentAccount = true;
    if (!m_lastSelectedLogin.isEmpty()) {
        // The record stays in the lists, but usersArray() now leaves it out of the files, and
        // keepSecret() and takeStoredSecret() ignore the login. A token change or an answer still
        // on its way can therefore not store the secret again.
        m_forgottenLogins.insert(m_lastSelectedLogin);
        for (const QString& key : secretKeysOf(m_lastSelectedLogin)) {
            m_secrets.remove(key);
            m_storedSecrets.remove(key);
        }
        m_connectorSecrets.remove(m_lastSelectedLogin);
        m_connectorReads.remove(m_lastSelectedLogin);
        // Copies of unreadable files may hold the account and its token.
        jsonFile::removeCorruptCopies(localFolder());
        jsonFile::removeCorruptCopies(sharedFolder());
    }
    save();
}

void settings::save()
{
    saveFiles(saveWhen::always);
}

void settings::shutdown()
{
    // The files are written before the wait, which can take up to 5000 ms, so they are on disk
    // even if the process is ended during it.
    save();
    setAutoSave(false);
    // A forgotten account's removal or a refresh token rotated just before
    // the end would otherwise be lost (the old token is single-use).
    if (!m_secrets.waitUntilDone(shutdownSecretsWaitMs)) {
        logger::instance()->warning(logger::classModule(this),
                                    "credential store did not finish in time; the rest goes to the user-only file");
        m_secrets.finishOnFile();
    }
}

void settings::saveFiles(saveWhen when)
{
    if (m_filesRemoved)
        return;
    saveLocal(when);
    saveShared(when);
}

void settings::resetUserConnections()
{
    // Following the same record again would connect its signals twice and announce each headset
    // change twice. The test also keeps usedHeadsetTypeChanged silent when the selection signal
    // comes for the record already followed.
    if (!m_selectedLocal || m_selectedLocal.data() == m_followedUser)
        return;
    // Drops every connection from the old audio section to this object, not just the four made
    // below. A new connection between the two made elsewhere would have to be renewed after each
    // change of user.
    if (m_followedUser)
        disconnect(m_followedUser->audio(), nullptr, this, nullptr);
    const zuvPref::audio* audio = m_selectedLocal->audio();
    connect(audio, &zuvPref::audio::useJabraHeadsetChanged, this, &settings::usedHeadsetTypeChanged);
    connect(audio, &zuvPref::audio::useYealinkHeadsetChanged, this, &settings::usedHeadsetTypeChanged);
    connect(audio, &zuvPref::audio::useSennheiserHeadsetChanged, this, &settings::usedHeadsetTypeChanged);
    connect(audio, &zuvPref::audio::usePolyHeadsetChanged, this, &settings::usedHeadsetTypeChanged);
    m_followedUser = m_selectedLocal.data();
    Q_EMIT usedHeadsetTypeChanged();
}

void settings::loadShared()
{
    const QString path = sharedFilePath();
    const QString fileName = QFileInfo(path).fileName();
    const QJsonObject root = readSettingsFile(path);
    // The records come first, because the selection further down looks the last login up among
    // them.
    readUsers(root, m_usersShared, fileName);
    // These calls only log. The value is still read leniently below, and an absent key leaves the
    // member as it was.
    warnUnexpectedType(root, "lastSelectedLogin", QJsonValue::String, fileName);
    warnUnexpectedType(root, "lastSelectedLanguage", QJsonValue::String, fileName);
    warnUnexpectedType(root, "lastSelectedStyle", QJsonValue::Double, fileName);
    warnUnexpectedType(root, "autoLogin", QJsonValue::Bool, fileName);
    if (root.contains("lastSelectedLogin"))
        m_lastSelectedLogin = utility::parseString(root.value("lastSelectedLogin"));
    if (root.contains("lastSelectedLanguage"))
        m_lastSelectedLanguage = utility::parseString(root.value("lastSelectedLanguage"));
    if (root.contains("lastSelectedStyle")) {
        // The fallback of -1 lies outside the valid styles, so a value that cannot be read also
        // ends in the branch below and becomes 0.
        m_lastSelectedStyle = utility::parseInt(root.value("lastSelectedStyle"), -1);
        // Only 0 and 1 name a style; anything else would leave the program without one.
        if (m_lastSelectedStyle != 0 && m_lastSelectedStyle != 1) {
            logger::instance()->warning(logger::classModule(this), "unknown style index, light style used",
                                        fileName);
            m_lastSelectedStyle = 0;
        }
    }
    if (root.contains("autoLogin"))
        m_autoLogin = utility::parseBool(root.value("autoLogin"), false);

    // Without a stored login the first record is selected and its login becomes the last one,
    // which loadLocal() then uses for its own selection. A stored login that no record has leaves
    // no shared selection, and selectedUserShared() falls back to the default record.
    if (!m_lastSelectedLogin.isEmpty()) {
        selectSharedOnLoad(findUser(m_usersShared, m_lastSelectedLogin));
    } else if (m_usersShared.count() > 0) {
        selectSharedOnLoad(m_usersShared.getAt(0).dynamicCast<zuvPref::user>());
        m_lastSelectedLogin = m_selectedShared->login();
    }
    if (!m_lastSelectedLogin.isEmpty())
        Q_EMIT lastSelectedLoginChanged();
}

void settings::selectSharedOnLoad(const QSharedPointer<zuvPref::user>& record)
{
    if (record == m_selectedShared)
        return;
    m_selectedShared = record;
    Q_EMIT selectedUserSharedChanged();
}

void settings::loadLocal()
{
    const QString path = localFilePath();
    const QString fileName = QFileInfo(path).fileName();
    const QJsonObject root = readSettingsFile(path);
    // The id then still counts as not kept, so the constructor saves the local file right after
    // loading, with the id made for this start.
    if (root.isEmpty())
        return;
    // A missing or unreadable id keeps the new one made for this start.
    const QUuid instanceId = QUuid::fromString(root.value("sipInstanceId").toString());
    if (!instanceId.isNull()) {
        m_sipInstanceId = instanceId;
        m_sipInstanceIdKept = true;
    }
    readUsers(root, m_usersLocal, fileName);
    warnUnexpectedType(root, "skippedVersions", QJsonValue::Array, fileName);
    const QJsonArray versions = root.value("skippedVersions").toArray();
    for (const QJsonValue& version : versions) {
        if (version.isString())
            m_skippedVersions.append(version.toString());
        else
            logger::instance()->warning(logger::classModule(this), "skipped a skipped version that is no text",
                                        fileName);
    }

    // Uses the login settled by loadShared(). Without a match the fresh record made in the
    // constructor stays selected, so the local selection is not null after a start.
    const QSharedPointer<zuvPref::user> selected = findUser(m_usersLocal, m_lastSelectedLogin);
    if (!selected) {
        // A file of no records (only the softphone's id) has nothing to select.
        if (m_usersLocal.count() > 0)
            logger::instance()->error(logger::classModule(this), "No lastSelectedLogin found");
        return;
    }
    m_selectedLocal = selected;
    Q_EMIT selectedUserLocalChanged();
}

void settings::saveLocal(saveWhen when)
{
    const QJsonArray users = usersArray(m_usersLocal);
    // Without records there is nothing worth a file, except after
    // forgetting the last account, whose record must leave the disk, and
    // while no file holds the softphone's id.
    if (users.isEmpty() && !m_removeCurrentAccount && m_sipInstanceIdKept)
        return;
    const QJsonObject root{
        {"users", users},
        {"skippedVersions", QJsonArray::fromStringList(m_skippedVersions)},
        {"sipInstanceId", sipInstanceId()},
    };
    const QString path = localFilePath();
    writeSettingsFile(path, root, when, "couldn't open tmp local settings", "couldn't write to tmp local settings");
    // writeSettingsFile() returns no result, but it enters the path in m_written only after a
    // successful save. After a failure the flag stays false, and the next saveLocal() tries again
    // even when there are no users.
    m_sipInstanceIdKept = m_sipInstanceIdKept || m_written.contains(path);
}

void settings::saveShared(saveWhen when)
{
    const QJsonArray users = usersArray(m_usersShared);
    if (users.isEmpty() && !m_removeCurrentAccount)
        return;
    // Starts with the defaults so that all keys are in the file in either case. insert() replaces
    // a key's value, so the block below overwrites them unless an account was removed.
    QJsonObject root{
        {"users", users},
        {"lastSelectedLogin", QString()},
        {"lastSelectedLanguage", QString()},
        {"lastSelectedStyle", 0},
        {"autoLogin", false},
    };
    if (!m_removeCurrentAccount) {
        root.insert("lastSelectedLogin", encoded(m_lastSelectedLogin));
        root.insert("lastSelectedLanguage", encoded(m_lastSelectedLanguage));
        root.insert("lastSelectedStyle", m_lastSelectedStyle);
        root.insert("autoLogin", m_autoLogin);
    }
    writeSettingsFile(sharedFilePath(), root, when, "couldn't open tmp shared settings",
                      "couldn't write to temp shared settings");
}

QJsonObject settings::readSettingsFile(const QString& path)
{
    // No data folder, a missing file and an unreadable one can all end in an empty object, which
    // the callers treat as nothing stored.
    if (path.isEmpty())
        return QJsonObject();
    const jsonFile::loaded file = jsonFile::load(path);
    const QString fileName = QFileInfo(path).fileName();
    if (!file.problem.isEmpty())
        logger::instance()->warning(logger::classModule(this),
                                    "unreadable settings file kept as .corrupt, its values not used",
                                    fileName + ": " + file.problem);
    if (file.recovered)
        logger::instance()->warning(logger::classModule(this), "settings taken from an interrupted save", fileName);
    return file.object;
}

void settings::readUsers(const QJsonObject& root, zuv::list& users, const QString& fileName)
{
    warnUnexpectedType(root, "users", QJsonValue::Array, fileName);
    const QJsonArray elements = root.value("users").toArray();
    QStringList differences;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const QString path = QStringLiteral("users[%1]").arg(i);
        if (!elements.at(i).isObject()) {
            // An empty record would show as a nameless account.
            differences.append(path);
            continue;
        }
        const QJsonObject stored = elements.at(i).toObject();
        const QSharedPointer<zuvPref::user> record = newUser(users);
        record->parseFromJSON(stored);
        // Writes the record back in memory and compares it with what was read. Stored values that
        // the record did not take over appear in the log, since the next save replaces them with
        // the record's own.
        collectDifferences(stored, record->toJSON(), path, differences);
    }
    if (!differences.isEmpty())
        logger::instance()->warning(logger::classModule(this), "settings values skipped or read differently",
                                    fileName + ": " + keyList(differences));
}

void settings::warnUnexpectedType(const QJsonObject& root, const QString& key, QJsonValue::Type expected,
                                  const QString& fileName)
{
    if (root.contains(key) && root.value(key).type() != expected)
        logger::instance()->warning(logger::classModule(this), "settings value of an unexpected type read leniently",
                                    fileName + ": " + key);
}

QJsonArray settings::usersArray(const zuv::list& users) const
{
    QJsonArray array;
    for (int row = 0; row < users.count(); ++row) {
        const QSharedPointer<zuvPref::user> record = users.getAt(row).dynamicCast<zuvPref::user>();
        // The login may be forgotten while its record is still in the list, so the test has to be
        // made at every save.
        if (!record || isForgotten(record->login()))
            continue;
        QJsonObject object = record->toJSON();
        // A secret moved out of an older file stays there until the
        // credential store has taken it.
        for (const secretPlace& place : secretPlaces(*record)) {
            // While "refreshToken/u1" is being moved the token is written in clear, and after that
            // as an empty text. The connector secrets of a login share one key, so they stay or go
            // together.
            if (!m_movingSecrets.contains(entryKey(place, record->login())))
                blankSecret(object, place);
        }
        array.append(object);
    }
    return array;
}

void settings::writeSettingsFile(const QString& path, const QJsonObject& root, saveWhen when,
                                 const char* openError, const char* writeError)
{
    // Without its data folder a file is not written anywhere else.
    if (path.isEmpty()) {
        logger::instance()->error(logger::classModule(this), "no data folder for the settings");
        return;
    }
    // m_written holds the content last saved for each path in this run. A failed save leaves the
    // earlier content there, so the next save of changed files tries again.
    const auto written = m_written.constFind(path);
    if (when == saveWhen::changed && written != m_written.constEnd() && *written == root)
        return;
    switch (jsonFile::save(path, root)) {
    case jsonFile::saveResult::saved:
        m_written.insert(path, root);
        break;
    case jsonFile::saveResult::openFailed:
        logger::instance()->error(logger::classModule(this), openError);
        break;
    case jsonFile::saveResult::writeFailed:
        logger::instance()->error(logger::classModule(this), writeError);
        break;
    case jsonFile::saveResult::replaceFailed:
        logger::instance()->error(logger::classModule(this), "couldn't replace the settings file",
                                  QFileInfo(path).fileName());
        break;
    }
}

QSharedPointer<zuvPref::user> settings::findUser(const zuv::list& users, const QString& login) const
{
    // The list looks records up by id, so this relies on id and login being the same, as
    // takeForSignIn() makes them. The result is null when the item found is of another type.
    return users.getById(login).dynamicCast<zuvPref::user>();
}

QSharedPointer<zuvPref::user> settings::takeForSignIn(zuv::list& users, const QString& login,
                                                      const QString& refreshToken)
{
    QSharedPointer<zuvPref::user> record = findUser(users, login);
    if (!record) {
        record = newUser(users);
        // Must come before setRefreshToken(): the slot connected in newUser() builds the entry's
        // key from the login, and keepSecret() drops a secret whose login is empty.
        record->setLogin(login);
        record->setId(login);
    }
    record->setRefreshToken(refreshToken);
    return record;
}

QSharedPointer<zuvPref::user> settings::newUser(zuv::list& users)
{
    const auto record = QSharedPointer<zuvPref::user>::create();
    // The slots hold a plain pointer. A shared pointer kept inside the record's own connection
    // would hold the record alive for good, while a connection ends with its sender and so does
    // not outlast the record.
    const zuvPref::user* watched = record.data();
    connect(watched, &zuvPref::user::refreshTokenChanged, this,
            [this, watched] { keepSecret(refreshTokenKey(watched->login()), watched->refreshToken()); });
    // The signal's argument names the secret that changed and does not carry its value, so the
    // slot fetches the value from the section.
    for (const auto& [name, section] : watched->localIntegrations()) {
        connect(section, &zuvPref::localIntegration::secretChanged, this,
                [this, watched, name, section](const QString& text) {
                    keepConnectorSecret(watched->login(), {name, text}, section->secret(text));
                });
    }
    users.append(record);
    return record;
}

bool settings::isForgotten(const QString& login) const
{
    return m_forgottenLogins.contains(login);
}

// An account usually stands in both lists, so the logins are gathered without duplicates first;
// otherwise each secret would be read or moved twice. Records with an empty id are left out, since
// their key would be a bare prefix.
void settings::loadSecrets()
{
    QStringList logins;
    for (const zuv::list* users : {&m_usersShared, &m_usersLocal}) {
        for (int row = 0; row < users->count(); ++row) {
            const QString login = users->getAt(row)->id();
            if (!login.isEmpty() && !logins.contains(login))
                logins.append(login);
        }
    }
    for (const QString& login : std::as_const(logins)) {
        loadRefreshToken(login);
        loadConnectorSecrets(login);
    }
}

// The shared list is searched first, so its value wins when both files hold a secret. An empty
// result means that neither does.
QString settings::clearSecretOf(const QString& login, const secretPlace& place) const
{
    for (const zuv::list* users : {&m_usersShared, &m_usersLocal}) {
        const QSharedPointer<zuvPref::user> record = findUser(*users, login);
        if (record && !secretOn(*record, place).isEmpty())
            return secretOn(*record, place);
    }
    return QString();
}

// An older version kept secrets in the file: they move to the credential
// store now and leave the files once the store has them.
void settings::startMove(const QString& key, const QStringList& names)
{
    logger::instance()->info(logger::classModule(this), "secret moved from the settings file to the credential store",
                             names.join(", "));
    m_movingSecrets.insert(key);
}

void settings::loadRefreshToken(const QString& login)
{
    const QString key = refreshTokenKey(login);
    const QString clearToken = clearSecretOf(login, {});
    // Without a clear token in the files the store is asked, and the answer arrives later in
    // takeStoredSecret().
    if (clearToken.isEmpty()) {
        m_secrets.read(key);
        return;
    }
    // Marked before the write is asked for, so that secretWritten() finds the key however soon the
    // answer comes. Until then usersArray() keeps the clear copy in the files.
    startMove(key, {QStringLiteral("refreshToken")});
    keepSecret(key, clearToken);
    // Gives the records in both lists the same token, even when only one file held it or the two
    // differed.
    setSecretOnRecords(login, {}, clearToken);
}

void settings::loadConnectorSecrets(const QString& login)
{
    QJsonObject clearSecrets;
    // The default record serves only as a pattern here: it supplies the names of the sections and
    // their secret texts.
    for (const secretPlace& place : connectorPlaces(m_defaultUser)) {
        const QString secret = clearSecretOf(login, place);
        if (!secret.isEmpty())
            clearSecrets.insert(fieldOf(place), secret);
    }
    const QString key = connectorSecretsKey(login);
    if (clearSecrets.isEmpty()) {
        // Marks the read as under way before it is asked for. While the login is in this map,
        // keepConnectorSecret() only notes the changed fields and writes nothing.
        m_connectorReads.insert(login, {});
        m_secrets.read(key);
        return;
    }
    // Such a file predates the credential store's entry: nothing to read.
    startMove(key, clearSecrets.keys());
    // Set before the records are, because their signals lead to keepConnectorSecret(), which edits
    // this object. With the same values already in it the entry's text stays the same and
    // keepSecret() has nothing to write.
    m_connectorSecrets.insert(login, clearSecrets);
    keepSecret(key, entryText(clearSecrets));
    setConnectorSecretsOnRecords(login, clearSecrets);
}

QStringList settings::secretKeysOf(const QString& login) const
{
    return {refreshTokenKey(login), connectorSecretsKey(login)};
}

void settings::keepSecret(const QString& key, const QString& secret)
{
    const auto login = loginOfKey(key);
    if (!login || login->isEmpty() || m_filesRemoved || isForgotten(*login))
        return;
    const auto stored = m_storedSecrets.constFind(key);
    // A sign-in can bring the same token here three times, from the local record, the shared
    // record and init() itself, and only the first call writes.
    if (stored != m_storedSecrets.constEnd() && *stored == secret)
        return;
    // Noted when the write is asked for, not when it is done, so that repeated calls in between
    // are recognized as well.
    m_storedSecrets.insert(key, secret);
    if (secret.isEmpty())
        m_secrets.remove(key);
    else
        m_secrets.write(key, secret);
}

void settings::keepConnectorSecret(const QString& login, const secretPlace& place, const QString& secret)
{
    if (login.isEmpty())
        return;
    // operator[] makes an empty object for a login seen for the first time, and the reference
    // changes the kept object itself.
    QJsonObject& secrets = m_connectorSecrets[login];
    if (secret.isEmpty())
        secrets.remove(fieldOf(place));
    else
        secrets.insert(fieldOf(place), secret);
    // Written once the stored entry is in, merged with it: a write now would
    // drop the other connectors' secrets.
    const auto reading = m_connectorReads.find(login);
    if (reading != m_connectorReads.end()) {
        // The name is noted for a cleared secret too. Otherwise the merge in
        // takeConnectorSecrets() would bring the old value back from the stored entry.
        reading->insert(fieldOf(place));
        return;
    }
    keepSecret(connectorSecretsKey(login), entryText(secrets));
}

void settings::takeStoredSecret(const QString& key, const QString& secret)
{
    const auto login = loginOfKey(key);
    if (!login || isForgotten(*login) || m_filesRemoved)
        return;
    // One signal serves both kinds of entry, and the key tells them apart. Connector entries need
    // merging field by field, while a refresh token is taken or left as a whole.
    if (key == connectorSecretsKey(*login)) {
        takeConnectorSecrets(*login, secret);
        return;
    }
    // A secret written since the read was asked for is newer than this one.
    if (m_storedSecrets.contains(key))
        return;
    // Noted before the records are set, so that their change signals find the same value in
    // keepSecret() and do not write it straight back.
    m_storedSecrets.insert(key, secret);
    setSecretOnRecords(*login, {}, secret);
}

void settings::takeConnectorSecrets(const QString& login, const QString& entry)
{
    // take() fetches the changed fields and also ends the reading state, so calls to
    // keepConnectorSecret() from the records below write to the store again.
    const QSet<QString> changedSince = m_connectorReads.take(login);
    QJsonParseError error{};
    QJsonObject secrets = QJsonDocument::fromJson(entry.toUtf8(), &error).object();
    // An empty entry fails to parse too, but it only means that there are no secrets and is not
    // worth a warning. After a real error the object is empty and just the secrets set in the
    // meantime remain.
    if (!entry.isEmpty() && error.error != QJsonParseError::NoError)
        logger::instance()->warning(logger::classModule(this), "stored connector secrets unreadable; left out",
                                    error.errorString());
    // Secrets set while the entry was being read are newer than its own.
    const QJsonObject wanted = m_connectorSecrets.value(login);
    // Suppose the entry holds {"a/x":"1","b/x":"2"}, and during the read a/x was set to "3" and
    // b/x was cleared. Both names are then in changedSince but only a/x is in wanted, so the
    // result is {"a/x":"3"}. Fields not named there keep their stored values.
    for (const QString& field : changedSince) {
        if (wanted.contains(field))
            secrets.insert(field, wanted.value(field));
        else
            secrets.remove(field);
    }
    // The entry is noted as it was read, before merging. The last line can then compare the merged
    // text with it and write only when the two differ.
    m_storedSecrets.insert(connectorSecretsKey(login), entry);
    m_connectorSecrets.insert(login, secrets);
    setConnectorSecretsOnRecords(login, secrets);
    keepSecret(connectorSecretsKey(login), entryText(secrets));
}

// remove() is true only for a key that was being moved, so ordinary writes cause no save. The key
// has to be gone before save() runs, because usersArray() blanks the secret only then.
void settings::secretWritten(const QString& key, bool ok)
{
    // The clear copy leaves the files at once rather than at the next save,
    // which may be 600 s away; a failed write keeps it there.
    if (ok && m_movingSecrets.remove(key))
        save();
}

void settings::setConnectorSecretsOnRecords(const QString& login, const QJsonObject& secrets)
{
    // Goes through all known places and not just the fields present. A missing field gives an
    // empty text, so a secret that is no longer in the entry is cleared on the records as well.
    for (const secretPlace& place : connectorPlaces(m_defaultUser))
        setSecretOnRecords(login, place, secrets.value(fieldOf(place)).toString());
}

void settings::setSecretOnRecords(const QString& login, const secretPlace& place, const QString& secret)
{
    // Both lists hold their own record for a login, and both must carry the same secret, whichever
    // of them is used later.
    for (const zuv::list* users : {&m_usersLocal, &m_usersShared}) {
        for (int row = 0; row < users->count(); ++row) {
            const QSharedPointer<zuvPref::user> record = users->getAt(row).dynamicCast<zuvPref::user>();
            if (record && record->id() == login)
                setSecretOn(*record, place, secret);
        }
    }
}

void settings::setQmlInstance(settings* store)
{
    qmlInstance<settings>::set(store);
}

} // namespace zuv
