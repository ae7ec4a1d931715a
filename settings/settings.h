#pragma once

#include "base/list.h"
#include "settings/secretstore.h"
#include "settings/user.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QStringList>
#include <QTimer>
#include <QUuid>

namespace zuv {

// Where a secret lives in an account's records (settings.cpp).
struct secretPlace;

// Everything the client remembers between runs: the account records of the
// two settings files (sharedSettings.json roams, localSettings.json stays on
// the machine), the last-used account, language and style, automatic
// sign-in, the skipped update versions, the softphone's instance id and the
// two graphics registry values.
// Loads once when constructed and saves every 600000 ms while autoSave is
// on, at shutdown() and (what changed since) when destroyed. Secrets (the
// accounts' refresh tokens, the connectors' tokens and keys) never reach
// the files: they are kept in the credential store (secretStore), two
// entries per login ("refreshToken/<login>", and "integrations/<login>": a
// JSON object of the connector secrets by "<section>/<text>"), and set on
// the records when they have been read back (see secretsPending).
//
// QML reaches the program's store as the singleton ZUVSettings of the module
// zuv.settings (qmlsettingsstore.h).
class settings : public QObject
{
    Q_OBJECT
    // The machine-bound record in use; the built-in default record while none is selected.
    Q_PROPERTY(zuvPref::user* selectedUserLocal READ selectedUserLocal NOTIFY selectedUserLocalChanged)
    // The roaming record in use; the built-in default record while none is selected.
    Q_PROPERTY(zuvPref::user* selectedUserShared READ selectedUserShared NOTIFY selectedUserSharedChanged)
    // Records of localSettings.json (zuvPref::user), id = login.
    Q_PROPERTY(zuv::list* usersLocal READ usersLocal CONSTANT)
    // Records of sharedSettings.json (zuvPref::user), id = login.
    Q_PROPERTY(zuv::list* usersShared READ usersShared CONSTANT)
    // Update versions the user skipped, each version text followed by its branch.
    Q_PROPERTY(QStringList skippedVersions READ skippedVersions NOTIFY skippedVersionsChanged)
    // Index of the colour style: 0 light, 1 dark.
    Q_PROPERTY(int lastSelectedStyle READ lastSelectedStyle WRITE setLastSelectedStyle NOTIFY lastSelectedStyleChanged)
    // Login of the account last signed in (or selected at start).
    Q_PROPERTY(QString lastSelectedLogin READ lastSelectedLogin NOTIFY lastSelectedLoginChanged)
    // Name of the interface language last chosen.
    Q_PROPERTY(QString lastSelectedLanguage READ lastSelectedLanguage WRITE setLastSelectedLanguage NOTIFY lastSelectedLanguageChanged)
    // Sign in at start with the stored refresh token.
    Q_PROPERTY(bool autoLogin READ autoLogin WRITE setAutoLogin NOTIFY autoLoginChanged)
    // Whether the periodic save runs.
    Q_PROPERTY(bool autoSave READ autoSave WRITE setAutoSave NOTIFY autoSaveChanged)
    // The user's high-DPI scaling choice (registry value enableHighDpiScaling).
    Q_PROPERTY(bool highDPIScaling READ highDPIScaling WRITE setHighDPIScaling NOTIFY highDPIScalingChanged)
    // Graphics back end: "System", "Angle" or "Soft" (registry value drawMode).
    Q_PROPERTY(QString drawMode READ drawMode WRITE setDrawMode NOTIFY drawModeChanged)
    // " Jabra", " Yealink", " Poly", " Sennheiser" or empty, from the local record's audio section.
    Q_PROPERTY(QString usedHeadsetType READ usedHeadsetType NOTIFY usedHeadsetTypeChanged)
    // True while secrets are being read or written. The refresh tokens and
    // connector secrets of the stored accounts are on the records once it
    // is false after start; a sign-in at start waits for that.
    Q_PROPERTY(bool secretsPending READ secretsPending NOTIFY secretsPendingChanged)

public:
    explicit settings(QObject* parent = nullptr);
    // Saves what changed since the last save (unless the files were
    // removed); runs no event loop, so after shutdown() it writes nothing
    // unless something changed since.
    ~settings() override;

    zuvPref::user* selectedUserLocal() const;
    zuvPref::user* selectedUserShared() const;
    // The selected records themselves: null while none is selected.
    zuvPref::user* selectedLocalRecord() const { return m_selectedLocal.data(); }
    zuvPref::user* selectedSharedRecord() const { return m_selectedShared.data(); }
    zuv::list* usersLocal() { return &m_usersLocal; }
    zuv::list* usersShared() { return &m_usersShared; }
    QStringList skippedVersions() const { return m_skippedVersions; }
    int lastSelectedStyle() const { return m_lastSelectedStyle; }
    void setLastSelectedStyle(int value);
    QString lastSelectedLogin() const { return m_lastSelectedLogin; }
    QString lastSelectedLanguage() const { return m_lastSelectedLanguage; }
    void setLastSelectedLanguage(const QString& value);
    bool autoLogin() const { return m_autoLogin; }
    void setAutoLogin(bool value);
    bool autoSave() const { return m_autosave.isActive(); }
    void setAutoSave(bool value);
    bool highDPIScaling() const { return m_highDPIScaling; }
    void setHighDPIScaling(bool value);
    QString drawMode() const { return m_drawMode; }
    void setDrawMode(const QString& value);
    QString usedHeadsetType() const;
    bool secretsPending() const { return m_secrets.pending(); }
    // The credential store the records' secrets are kept in; other layers
    // keep theirs there too, under keys of their own.
    zuv::secretStore* secrets() { return &m_secrets; }
    // The UUID of this installation's softphone (its +sip.instance), made
    // at the first start and written to localSettings.json at once: one per
    // machine, also after a crash.
    QString sipInstanceId() const { return m_sipInstanceId.toString(QUuid::WithoutBraces); }

    // Path of localSettings.json in the local data folder (created on each
    // call); empty when the folder cannot be created.
    static QString localFilePath();
    // Path of sharedSettings.json in the roaming data folder, likewise.
    static QString sharedFilePath();

    // The instance every engine's ZUVSettings is; null: none. A store that
    // goes takes itself out.
    static void setQmlInstance(settings* store);

    // Deletes both settings files (and what saving left beside them) and the
    // stored accounts' secrets; from then on this store saves nothing, so a
    // restart that resets the settings finds none.
    void removeFiles();

    Q_INVOKABLE void addSkippedVersion(const QString& version, const QString& branch);
    Q_INVOKABLE void removeSkippedVersion(const QString& version, const QString& branch);
    Q_INVOKABLE bool isVersionSkipped(const QString& version, const QString& branch) const;
    // Selects the record with that id (null when none) and always signals.
    Q_INVOKABLE void selectUserLocal(const QString& userId);
    Q_INVOKABLE void selectUserShared(const QString& userId);

public Q_SLOTS:
    // After each successful sign-in: selects (or creates) the login's record
    // in both lists, gives it the refresh token and SAML flag, and keeps the
    // token in the credential store.
    void init(const QString& login, const QString& refreshToken, bool isSaml);
    // Forgets the last selected account: its secrets and the ".corrupt"
    // copies beside the settings files are removed, and both files are
    // written at once without it; every later save leaves it out and resets
    // the shared file's last-selected values.
    void removeCurrentAccount();
    // Writes both files now (local first); the application calls it before
    // a restart so the new process reads the current state.
    void save();
    // The program's shutdown step (connected to QCoreApplication::aboutToQuit):
    // saves both files, stops the autosave, waits at most 5 s (in a local
    // event loop) for the secrets still on their way to the credential
    // store and does what is still unanswered on the user-only file.
    void shutdown();

Q_SIGNALS:
    void highDPIScalingChanged();
    void usedHeadsetTypeChanged();
    void drawModeChanged();
    void autoLoginChanged();
    void lastSelectedLanguageChanged();
    void lastSelectedLoginChanged();
    void lastSelectedStyleChanged();
    void selectedUserLocalChanged();
    void selectedUserSharedChanged();
    void skippedVersionsChanged();
    void autoSaveChanged();
    void secretsPendingChanged();

private Q_SLOTS:
    void resetUserConnections();

private:
    void loadShared();
    void selectSharedOnLoad(const QSharedPointer<zuvPref::user>& record);
    void loadLocal();
    // Whether a save writes a file whose content this store has written last.
    enum class saveWhen { always, changed };
    void saveFiles(saveWhen when);
    void saveLocal(saveWhen when);
    void saveShared(saveWhen when);

    QJsonObject readSettingsFile(const QString& path);
    void readUsers(const QJsonObject& root, zuv::list& users, const QString& fileName);
    void warnUnexpectedType(const QJsonObject& root, const QString& key, QJsonValue::Type expected,
                            const QString& fileName);
    QJsonArray usersArray(const zuv::list& users) const;
    void writeSettingsFile(const QString& path, const QJsonObject& root, saveWhen when, const char* openError,
                           const char* writeError);

    QSharedPointer<zuvPref::user> findUser(const zuv::list& users, const QString& login) const;
    QSharedPointer<zuvPref::user> takeForSignIn(zuv::list& users, const QString& login, const QString& refreshToken);
    QSharedPointer<zuvPref::user> newUser(zuv::list& users);
    bool isForgotten(const QString& login) const;

    // Each login's secrets are read from the credential store, or clear
    // copies in the files moved there.
    void loadSecrets();
    QString clearSecretOf(const QString& login, const secretPlace& place) const;
    void startMove(const QString& key, const QStringList& names);
    void loadRefreshToken(const QString& login);
    void loadConnectorSecrets(const QString& login);
    // The credential store's entries of the login.
    QStringList secretKeysOf(const QString& login) const;
    void keepSecret(const QString& key, const QString& secret);
    void keepConnectorSecret(const QString& login, const secretPlace& place, const QString& secret);
    void takeStoredSecret(const QString& key, const QString& secret);
    void takeConnectorSecrets(const QString& login, const QString& entry);
    void secretWritten(const QString& key, bool ok);
    void setConnectorSecretsOnRecords(const QString& login, const QJsonObject& secrets);
    void setSecretOnRecords(const QString& login, const secretPlace& place, const QString& secret);

    // A child, so tests can watch what it is asked for.
    secretStore m_secrets;
    bool m_removeCurrentAccount = false;
    bool m_filesRemoved = false;
    QString m_drawMode;
    QString m_lastSelectedLogin;
    QString m_lastSelectedLanguage;
    QStringList m_skippedVersions;
    QTimer m_autosave;
    int m_lastSelectedStyle = 0;
    QUuid m_sipInstanceId = QUuid::createUuid();
    // A settings file holds m_sipInstanceId.
    bool m_sipInstanceIdKept = false;
    bool m_autoLogin = false;
    bool m_highDPIScaling = false;
    zuv::list m_usersLocal;
    zuv::list m_usersShared;
    // Returned by the selection properties while nothing is selected;
    // never written. Mutable because the const getters hand it out.
    mutable zuvPref::user m_defaultUser;
    QSharedPointer<zuvPref::user> m_selectedLocal;
    QSharedPointer<zuvPref::user> m_selectedShared;
    // The local record whose audio section usedHeadsetType follows.
    QPointer<zuvPref::user> m_followedUser;
    // Entries by key as the credential store holds them (or is about to);
    // a key is absent until its entry was read or written.
    QHash<QString, QString> m_storedSecrets;
    // Per login, its connector secrets as they are to be stored, by
    // "<section>/<text>".
    QHash<QString, QJsonObject> m_connectorSecrets;
    // Logins whose connector secrets' entry is being read, with the secrets
    // set meanwhile.
    QHash<QString, QSet<QString>> m_connectorReads;
    // Keys of secrets that an older file held in clear and the credential
    // store has not yet taken; the files keep them until then.
    QSet<QString> m_movingSecrets;
    // Logins forgotten by removeCurrentAccount.
    QSet<QString> m_forgottenLogins;
    // What this store last wrote to each file.
    QHash<QString, QJsonObject> m_written;
};

} // namespace zuv
