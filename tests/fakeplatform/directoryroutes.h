#pragma once

#include "tests/fakeplatform/democompany.h"
#include "tests/fakeplatform/fakeplatform.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

// The company directory of the demo company (democompany.h): colours, the
// own user with the profile icons, every user, the contacts, profiles,
// schedules, avatars and icons, and the actions on entries, each checked as
// the platform checks it (the right owner: 403; an unknown id: 404; a
// malformed body or query: 400; errors as {"error"}). Changes are kept until
// the next reset and show in the next read. The company is made on the first
// directory request, and the big replies are serialised once until a change.
class directoryRoutes : public QObject
{
    Q_OBJECT

public:
    using handlerTable = QHash<QString, std::function<fakePlatform::answer(const fakeRequest&)>>;
    // The answer of a fixture file (below the fixtures folder).
    using fixtureFunction = std::function<fakePlatform::answer(const QString& file)>;
    // Sends events to the event connections whose token passes toToken; the connections reached.
    using pushFunction =
        std::function<int(const QJsonArray& events, const std::function<bool(const QString&)>& toToken)>;

    // userOf names the login a bearer token belongs to.
    directoryRoutes(std::function<QString(const QString&)> userOf, fixtureFunction fixture, QObject* parent = nullptr);

    // Adds the directory's handlers (see the README's "Directory").
    void addHandlers(handlerTable& handlers);
    // Back to the generated company; the accounts' logins name its first users.
    void reset(const QJsonArray& accounts);
    // The company's size from the next request on (made anew).
    void setCompanySize(demoCompany::size counts);
    // Changes are pushed as the platform pushes them: "UserUpdate" (a
    // user's profile in effect to everyone, its settings to that user only),
    // "UserScheduleCreate", "UserScheduleUpdate", "UserScheduleDelete".
    void setPush(pushFunction push) { m_push = std::move(push); }
    // The company, made on first use (the queues draw their agents from it).
    demoCompany& company();
    // The company user a bearer token acts as: the user whose e-mail is the
    // token's login, else the demo user.
    QString userOfToken(const QString& token);

private:
    using answer = fakePlatform::answer;

    // The user id of the requesting user: the company user whose e-mail is
    // the token's login, else the demo user.
    QString viewerOf(const fakeRequest& request) { return userOfToken(request.bearerToken()); }
    // Whether the requester may set the user's profile and book or end the
    // user's schedules.
    bool handlesProfilesOf(const fakeRequest& request, const QString& userId);
    // One event to every connection, or to the connections of one user.
    void pushToAll(const QString& name, const QJsonObject& payload);
    void pushToUser(const QString& userId, const QString& name, const QJsonObject& payload);
    // The keys of a user's record that say which profile is in effect.
    QJsonObject profileState(const QString& userId);
    // The reply stored under key, made by make once until the next change.
    answer cachedJson(const QString& key, const std::function<QJsonDocument()>& make);
    // Forgets the stored replies after a change.
    void changed()
    {
        m_replies.clear();
        m_touched = true;
    }

    // Records as a viewer sees them.
    QJsonObject userRecord(const QJsonObject& user, const QString& viewer, const QStringList& parts);
    QJsonObject contactRecord(const QJsonObject& contact, const QString& viewer);
    QJsonObject ownUser(const QString& viewer, const QStringList& parts);
    QJsonArray profilesOf(const QString& userId);
    QJsonArray schedulesOf(const QString& userId, const std::function<bool(const QJsonObject&)>& keep);
    std::optional<QJsonObject> nextScheduleOf(const QString& userId, const QTimeZone& zone);
    // The user's profile in effect back to its default one.
    void restoreDefaultProfile(const QString& userId);

    answer colors(const fakeRequest& request);
    answer combifetch(const fakeRequest& request);
    answer userContacts(const fakeRequest& request);
    answer userProfiles(const fakeRequest& request);
    answer profile(const fakeRequest& request);
    answer nextSchedule(const fakeRequest& request);
    answer companyNextSchedules(const fakeRequest& request);
    answer userSchedules(const fakeRequest& request);
    answer avatarImage(const fakeRequest& request);
    answer profileIcon(const fakeRequest& request);
    answer pickup(const fakeRequest& request);
    answer favorite(const fakeRequest& request);
    answer userSettings(const fakeRequest& request);
    answer operatorNote(const fakeRequest& request);
    answer profileException(const fakeRequest& request);
    answer activateProfile(const fakeRequest& request);
    answer endSchedule(const fakeRequest& request);
    answer deleteSchedule(const fakeRequest& request);
    answer createSchedule(const fakeRequest& request);

    // The user-details editor: the own avatars and the custom fields of
    // users and contacts, and the removal of a contact by its creator.
    answer avatarList(const fakeRequest& request);
    answer avatarUpload(const fakeRequest& request);
    answer avatarPatch(const fakeRequest& request);
    answer avatarDelete(const fakeRequest& request);
    answer fieldCreate(const fakeRequest& request);
    answer fieldDelete(const fakeRequest& request);
    answer contactDelete(const fakeRequest& request);
    // The user or contact record a field path names (segment 1 the kind,
    // segment 2 the id), as the requesting user may change it; an error
    // answer when it may not.
    std::variant<QJsonObject, answer> fieldOwner(const fakeRequest& request);
    void storeRecord(const QString& kind, const QJsonObject& record);
    // The row of the avatar among the user's avatars; -1 when it is not
    // one of them.
    qsizetype ownAvatarIndex(const QString& viewer, const QString& avatarId);
    // The user's "pbx_avatar_id" follows its active avatar.
    void setActiveAvatar(const QString& userId, const QString& avatarId);
    // Contacts made and edited in the contact form.
    answer createContact(const fakeRequest& request);
    answer contactDetails(const fakeRequest& request);
    answer updateContact(const fakeRequest& request);
    answer linkContactDepartment(const fakeRequest& request);
    answer unlinkContactDepartment(const fakeRequest& request);
    // The contact of the path's id as the requesting user may see it; null
    // (with the refusal in refusal) when there is none.
    QJsonObject* visibleContact(const fakeRequest& request, answer& refusal);
    // The name, owner and fields of a create or save body written into the
    // record; the refusal when the body is malformed or names another owner.
    std::optional<answer> readContactBody(const fakeRequest& request, QJsonObject& record);
    // The name of the department with that id; empty when none.
    QString departmentName(const QString& departmentId);

    std::function<QString(const QString&)> m_userOf;
    fixtureFunction m_fixture;
    pushFunction m_push;
    QStringList m_logins;
    demoCompany::size m_counts;
    std::optional<demoCompany> m_generated;
    std::optional<demoCompany> m_company;
    QHash<QString, QByteArray> m_replies;
    // A stored reply has been dropped for a change since the last reset.
    bool m_touched = false;
};
