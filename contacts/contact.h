#pragma once

#include "backend/apiurl.h"
#include "base/contactstatus.h"
#include "base/list.h"
#include "base/listproxy.h"
#include "base/profiletype.h"
#include "calls/directoryentry.h"
#include "contacts/avatar.h"
#include "contacts/profile.h"
#include "contacts/schedule.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantHash>

#include <functional>
#include <memory>

namespace zuv {

class directoryContext;
class field;
class jsonRecord;
class networkRequest;
class timer;

// One entry of the company directory: a colleague (a platform user with an
// extension and live presence) or a contact of the company or of one user.
// Its list id is the platform id followed by "_user" or "_contact"; whoever
// creates the entry sets it, and every later record of the entry is parsed
// into the same object, so that views and other parts stay bound to it.
// Every change is told by dataChanged.
class contact : public zuv::directoryEntry
{
    Q_OBJECT
    Q_PROPERTY(QString baseId READ baseId WRITE setBaseId NOTIFY dataChanged)
    Q_PROPERTY(QString ownerId READ ownerId WRITE setOwnerId NOTIFY dataChanged)
    // The user who created a contact.
    Q_PROPERTY(QString creatorId READ creatorId WRITE setCreatorId NOTIFY dataChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY dataChanged)
    Q_PROPERTY(QString surname READ surname WRITE setSurname NOTIFY dataChanged)
    Q_PROPERTY(QString fullName READ fullName NOTIFY dataChanged)
    Q_PROPERTY(QString avatarId READ avatarId WRITE setAvatarId NOTIFY dataChanged)
    Q_PROPERTY(QString textNote READ textNote WRITE setTextNote NOTIFY dataChanged)
    Q_PROPERTY(QString country READ country WRITE setCountry NOTIFY dataChanged)
    // "exchange" marks an entry linked from elsewhere.
    Q_PROPERTY(QString origin READ origin WRITE setOrigin NOTIFY dataChanged)
    Q_PROPERTY(QString alias READ alias WRITE setAlias NOTIFY dataChanged)
    Q_PROPERTY(QString extension READ extension WRITE setExtension NOTIFY dataChanged)
    // The translated name of the entry's folder.
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY dataChanged)
    Q_PROPERTY(QString countryId READ countryId WRITE setCountryId NOTIFY dataChanged)
    Q_PROPERTY(QString nextCallCallerId READ nextCallCallerId WRITE setNextCallCallerId NOTIFY dataChanged)
    Q_PROPERTY(QString department READ department CONSTANT)
    Q_PROPERTY(QString departmentId READ departmentId CONSTANT)
    // Rich text: what other users wrote, HTML-escaped, with web and mail links.
    Q_PROPERTY(QString operatorNote READ operatorNote WRITE setOperatorNote NOTIFY dataChanged)
    Q_PROPERTY(zuv::ContactStatus::Enum status READ status WRITE setStatus NOTIFY dataChanged)
    Q_PROPERTY(QString statusText READ statusText WRITE setStatusText NOTIFY dataChanged)
    Q_PROPERTY(bool isUser READ isUser CONSTANT)
    Q_PROPERTY(bool isContact READ isContact CONSTANT)
    Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY dataChanged)
    // A company-wide contact: no owning user.
    Q_PROPERTY(bool isCommon READ isCommon NOTIFY dataChanged)
    Q_PROPERTY(bool transcriptionEnabled READ transcriptionEnabled NOTIFY dataChanged)
    // A user the own user waited for has become idle.
    Q_PROPERTY(bool newIdleContact READ newIdleContact WRITE setNewIdleContact NOTIFY dataChanged)
    Q_PROPERTY(bool waitingForIdle READ waitingForIdle WRITE setWaitingForIdle NOTIFY dataChanged)
    // The own user's settings: number hidden on outgoing calls, call waiting.
    Q_PROPERTY(bool hideNumber READ hideNumber NOTIFY dataChanged)
    Q_PROPERTY(bool callWaiting READ callWaiting NOTIFY dataChanged)
    // Chosen in a member picker.
    Q_PROPERTY(bool isMember READ isMember NOTIFY dataChanged)
    // A view has made a delegate for the entry.
    Q_PROPERTY(bool isLoaded READ isLoaded WRITE setIsLoaded NOTIFY dataChanged)
    // A priority contact of the own user.
    Q_PROPERTY(bool containsProfileException READ containsProfileException NOTIFY dataChanged)
    Q_PROPERTY(zuv::profile* selectedProfile READ selectedProfileItem WRITE qmlSetSelectedProfile NOTIFY dataChanged)
    Q_PROPERTY(zuv::ProfileType::Enum selectedProfileType READ selectedProfileType WRITE setSelectedProfileType
                   NOTIFY dataChanged)
    // The schedule that put the active profile in effect.
    Q_PROPERTY(QString selectedProfileScheduleId READ selectedProfileScheduleId WRITE setSelectedProfileScheduleId
                   NOTIFY dataChanged)
    Q_PROPERTY(zuv::listProxy* profiles READ profiles CONSTANT)
    // Computed on each read.
    Q_PROPERTY(zuv::schedule* activeSchedule READ activeScheduleItem NOTIFY dataChanged)
    Q_PROPERTY(zuv::schedule* nextEvent READ nextEventItem NOTIFY dataChanged)
    Q_PROPERTY(zuv::avatar* selectedAvatar READ selectedAvatarItem WRITE setSelectedAvatar NOTIFY dataChanged)
    Q_PROPERTY(zuv::list* avatars READ avatars CONSTANT)
    Q_PROPERTY(zuv::list* schedules READ schedules CONSTANT)
    Q_PROPERTY(zuv::list* fields READ fields CONSTANT)
    Q_PROPERTY(zuv::listProxy* mobileNumbers READ mobileNumbers CONSTANT)
    Q_PROPERTY(zuv::listProxy* allNumbers READ allNumbers CONSTANT)
    Q_PROPERTY(zuv::listProxy* emails READ emails CONSTANT)
    Q_PROPERTY(zuv::listProxy* customFields READ customFields CONSTANT)
    Q_PROPERTY(zuv::listProxy* searchTags READ searchTags CONSTANT)

public:
    // The context's REST manager sends the entry's requests, its clock runs
    // the next-event timers, its profile list holds the entry's profiles.
    // The context must outlive the entry.
    explicit contact(const zuv::directoryContext* context = nullptr);
    ~contact() override;

    QString baseId() const override { return m_baseId; }
    void setBaseId(const QString& value);
    QString ownerId() const { return m_ownerId; }
    void setOwnerId(const QString& value);
    QString creatorId() const { return m_creatorId; }
    void setCreatorId(const QString& value);
    QString name() const override { return m_name; }
    void setName(const QString& value);
    QString surname() const override { return m_surname; }
    void setSurname(const QString& value);
    QString fullName() const override;
    QString avatarId() const override { return m_avatarId; }
    void setAvatarId(const QString& value);
    QString textNote() const { return m_textNote; }
    void setTextNote(const QString& value);
    QString country() const { return m_country; }
    void setCountry(const QString& value);
    QString origin() const { return m_origin; }
    void setOrigin(const QString& value);
    QString alias() const { return m_alias; }
    void setAlias(const QString& value);
    QString extension() const override { return m_extension; }
    void setExtension(const QString& value);
    QString folder() const { return m_folder; }
    void setFolder(const QString& value);
    QString countryId() const { return m_countryId; }
    void setCountryId(const QString& value);
    QString nextCallCallerId() const override { return m_nextCallCallerId; }
    void setNextCallCallerId(const QString& value);
    QString department() const { return m_department; }
    QString departmentId() const { return m_departmentId; }
    QString operatorNote() const { return m_operatorNote; }
    void setOperatorNote(const QString& value);
    ContactStatus::Enum status() const override { return m_status; }
    void setStatus(zuv::ContactStatus::Enum value);
    QString statusText() const { return m_statusText; }
    void setStatusText(const QString& value);

    bool isUser() const;
    bool isContact() const;
    bool isFavorite() const { return m_folderIndex == 0; }
    bool isCommon() const { return isContact() && m_pbxUserId.isEmpty(); }
    bool transcriptionEnabled() const { return m_transcriptionEnabled; }
    void setTranscriptionEnabled(bool value);
    bool newIdleContact() const { return m_newIdleContact; }
    void setNewIdleContact(bool value);
    bool waitingForIdle() const { return m_waitingForIdle; }
    void setWaitingForIdle(bool value);
    bool hideNumber() const { return m_hideNumber; }
    void setHideNumber(bool value);
    bool callWaiting() const { return m_callWaiting; }
    void setCallWaiting(bool value);
    bool isMember() const { return m_isMember; }
    void setIsMember(bool value);
    bool isLoaded() const { return m_isLoaded; }
    void setIsLoaded(bool value);
    bool containsProfileException() const { return m_containsProfileException; }

    QSharedPointer<zuv::profile> selectedProfile() const { return m_selectedProfile; }
    zuv::profile* selectedProfileItem() const { return m_selectedProfile.data(); }
    void setSelectedProfile(const QSharedPointer<zuv::profile>& value);
    // The hub's profile with the given profile's id (null when none); tells
    // every time.
    void qmlSetSelectedProfile(zuv::profile* value);
    ProfileType::Enum selectedProfileType() const { return m_selectedProfileType; }
    void setSelectedProfileType(zuv::ProfileType::Enum value);
    QString selectedProfileScheduleId() const { return m_selectedProfileScheduleId; }
    void setSelectedProfileScheduleId(const QString& value);

    // Of the schedules active now, the one with the smallest profile
    // priority; null when none is active.
    QSharedPointer<zuv::schedule> activeSchedule() const;
    zuv::schedule* activeScheduleItem() const { return activeSchedule().data(); }
    QSharedPointer<zuv::schedule> nextEvent() const { return m_nextEvent; }
    zuv::schedule* nextEventItem() const { return m_nextEvent.data(); }
    void setNextEvent(const QSharedPointer<zuv::schedule>& value);
    QSharedPointer<zuv::avatar> selectedAvatar() const { return m_selectedAvatar; }
    zuv::avatar* selectedAvatarItem() const { return m_selectedAvatar.data(); }
    // The entry's own avatar with the given avatar's id (null when none);
    // tells every time.
    void setSelectedAvatar(zuv::avatar* value);
    QString avatarCacheUrl() const override;

    // Made on the first read: a directory of thousands of entries would
    // otherwise filter the hub's profiles once per entry for every profile
    // a load adds, and only the entries a view shows are ever asked.
    zuv::listProxy* profiles() const;
    // The lists are made on their first read too: most entries never have
    // avatars of their own or schedules, and a directory of thousands
    // would pay for a model each. Until a view or a change asks for
    // fields(), the entry keeps the record's field elements and reads
    // numbers and search text from them.
    zuv::list* avatars() const;
    zuv::list* schedules() const;
    zuv::list* fields() const;
    // The field views are made on their first read, like the profiles view:
    // only the entries a view shows are asked for them.
    zuv::listProxy* emails() const;
    zuv::listProxy* workNumbers() const;
    zuv::listProxy* homeNumbers() const;
    zuv::listProxy* mobileNumbers() const;
    zuv::listProxy* allNumbers() const;
    zuv::listProxy* customFields() const;
    zuv::listProxy* searchTags() const;
    // The values of the number fields (work, mobile, number, home), in the
    // fields' order.
    QStringList numbers() const;
    // Grows at every change that may have moved the extension or a field:
    // the directory's look-up by number reads the numbers again only then,
    // not at each presence change.
    int numbersRevision() const { return m_numbersRevision; }

    // The owning user of a personal contact; empty for a common contact.
    QString pbxUserId() const { return m_pbxUserId; }
    void setPbxUserId(const QString& value);
    QString forcedCallerId() const override { return m_forcedCallerId; }
    void setForcedCallerId(const QString& value) override;
    // 0 Favorites, 1 Users, 2 Contacts; -1 until the first parse decides.
    int folderIndex() const { return m_folderIndex; }
    // The folder's name stays.
    void setFolderIndex(int value);
    // The "hide_user" flag; the directory manager acts on it.
    bool hidden() const { return m_hidden; }
    void setHidden(bool value);
    // The profiles that the parses of a batch of new entries add to the
    // hub's list, which their creator inserts in one go rather than one
    // insertion per entry.
    struct profileBatch
    {
        QList<QSharedPointer<zuv::listItem>> added;
        QHash<QString, QSharedPointer<zuv::profile>> byId;
    };
    // While set, a parse adds its profiles to the batch rather than to the
    // hub's list, and finds there those of the batch's earlier entries. The
    // batch must outlive the setting. Tells nothing.
    void setProfileBatch(profileBatch* batch) { m_profileBatch = batch; }

    bool isOwnUser() const { return m_isOwnUser; }
    // Set before the own user's record is parsed: then every profile of the
    // record joins the hub's list. Tells nothing.
    void setIsOwnUser(bool value) { m_isOwnUser = value; }

    // Reads a user or contact record of the platform; a missing key keeps
    // its value. Tells dataChanged once. Always true.
    bool parseFromJSON(const QJsonObject& object) override;
    // Copies nothing: tells dataChanged.
    bool update(QSharedPointer<zuv::listItem> other) override;

    // Whether the extension or one of the numbers is the number, the
    // international and the national form alike.
    bool hasNumber(const QString& number) const;
    // Whether every blank-separated word is in the names, extension, note,
    // department or a field, ignoring case; an empty text matches.
    bool matchesSearchText(const QString& text) const;
    // Into Favorites, or back into the entry's own folder; the grid sorts
    // again.
    void setFavorite(bool yes);
    // A local picture (a file URL) as the selected, active avatar.
    void addLocalAvatar(const QString& url);

    Q_INVOKABLE QString firstNumber() const override;

public Q_SLOTS:
    void pickupCall();
    void toggleFavorite();
    void requestHideNumber(bool yes);
    void requestCallWaiting(bool yes);
    void requestOperatorNote();
    // The note shows as saved once the platform has taken it.
    void requestOperatorNoteUpdate(const QString& text);
    void requestProfile(const QString& profileId);
    void requestProfileException(bool yes);
    void toggleProfileException();
    QString firstEmail() const;
    // The first e-mail address as a link; empty when it is no address.
    QUrl firstEmailUrl() const;
    QString firstMobileNumber() const;
    QString firstHomeNumber() const;
    QString firstWorkNumber() const;
    QString getValueFromFieldId(const QString& fieldId) const;
    QString getNumberFromFieldId(const QString& fieldId) const;

private Q_SLOTS:
    // Asks for the next planned event once the known one has begun and the
    // platform session has a token.
    void requestUpdateNextEvent();

private:
    using replyHandler = std::function<void(zuv::networkRequest&)>;

    void setText(QString& member, const QString& value);
    void setFlag(bool& member, bool value);
    zuv::listProxy* fieldView(std::unique_ptr<zuv::listProxy>& view, const QStringList& types) const;
    void forgetSearchText();
    // Forgets the search text and tells dataChanged.
    void changed();
    void fieldsChanged();
    const QString& searchText() const;
    // Hands each field's id, type and value to visit in the fields' order,
    // whether or not their list is made yet, until visit returns false.
    void visitFields(const std::function<bool(const QString& id, const QString& type, const QString& value)>& visit)
        const;

    void readTexts(const zuv::jsonRecord& record);
    void readAvatar();
    void readFolder(const QJsonObject& object);
    void readFields(const zuv::jsonRecord& record);
    void readProfileType(const zuv::jsonRecord& record);
    void readSelectedProfile(const zuv::jsonRecord& record);
    void selectFromProfiles(const QJsonArray& profiles, const QString& activeId);
    void readSchedules(const zuv::jsonRecord& record);
    void readDepartments(const zuv::jsonRecord& record);
    void raiseIdleNotice();
    QSharedPointer<zuv::profile> hubProfile(const QString& id) const;
    void addToHubProfiles(const QSharedPointer<zuv::profile>& value) const;
    void applyProfileReply(const QByteArray& body);

    // Whether the known next event has begun.
    bool nextEventBegun() const;
    void checkNextEvent();
    // The checks fall every nextEventCheckMs from the last parse of a user,
    // on the clock's shared alarms while there is a next event to check.
    void scheduleNextEventCheck();
    void nextEventCheckDue();

    QString folderName(int index) const;
    QStringList notePath() const;
    QString firstValueOf(const QStringList& types) const;
    // Sends one request on the API; an id that cannot stand as a path
    // segment sends nothing. The handler runs after a successful reply.
    // The values are stored on the request for its handler.
    void send(const QString& operation, QNetworkAccessManager::Operation verb, const QStringList& segments,
              const QByteArray& body = {}, const replyHandler& onReply = {}, const zuv::apiUrl::queryItems& query = {},
              const QVariantHash& values = {});

    const zuv::directoryContext* m_context;

    QString m_baseId;
    QString m_ownerId;
    QString m_creatorId;
    QString m_name;
    QString m_surname;
    QString m_avatarId;
    QString m_textNote;
    QString m_country;
    QString m_origin;
    QString m_alias;
    QString m_extension;
    QString m_folder;
    QString m_countryId;
    QString m_nextCallCallerId;
    QString m_department;
    QString m_departmentId;
    QString m_operatorNote;
    ContactStatus::Enum m_status = ContactStatus::Idle;
    QString m_statusText;
    QString m_pbxUserId;
    QString m_forcedCallerId;
    QString m_selectedProfileScheduleId;
    int m_folderIndex = -1;
    ProfileType::Enum m_selectedProfileType = ProfileType::Unknown;
    bool m_transcriptionEnabled = false;
    bool m_newIdleContact = false;
    bool m_waitingForIdle = false;
    bool m_hideNumber = false;
    bool m_callWaiting = false;
    bool m_isMember = false;
    bool m_isLoaded = false;
    bool m_containsProfileException = false;
    bool m_hidden = false;
    bool m_isOwnUser = false;
    // parseFromJSON is reading the record's fields.
    bool m_readingRecord = false;
    profileBatch* m_profileBatch = nullptr;
    int m_numbersRevision = 0;

    QSharedPointer<zuv::profile> m_selectedProfile;
    QSharedPointer<zuv::schedule> m_nextEvent;
    QSharedPointer<zuv::avatar> m_selectedAvatar;

    mutable std::unique_ptr<zuv::list> m_avatars;
    mutable std::unique_ptr<zuv::list> m_schedules;
    mutable std::unique_ptr<zuv::list> m_fields;
    // The record's field elements while m_fields is not made.
    mutable QJsonArray m_fieldRecords;
    // What matchesSearchText looks in, case-folded; null until asked and
    // after every change of the entry or its fields.
    mutable QString m_searchText;
    mutable std::unique_ptr<zuv::listProxy> m_profilesView;
    mutable std::unique_ptr<zuv::listProxy> m_emails;
    mutable std::unique_ptr<zuv::listProxy> m_workNumbers;
    mutable std::unique_ptr<zuv::listProxy> m_homeNumbers;
    mutable std::unique_ptr<zuv::listProxy> m_mobileNumbers;
    mutable std::unique_ptr<zuv::listProxy> m_allNumbers;
    mutable std::unique_ptr<zuv::listProxy> m_customFields;
    mutable std::unique_ptr<zuv::listProxy> m_searchTags;

    // When the next check falls; null until the first parse of a user.
    QDateTime m_nextEventCheckAt;
    // Drawn once per entry, so that the requests of many entries spread.
    int m_nextEventFetchMs = 0;
    // Made when first needed.
    std::unique_ptr<zuv::timer> m_nextEventFetchTimer;
};

} // namespace zuv
