#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The demo company that the stand-in's directory serves: users with their
// presence profiles, calendars, schedules, fields and avatars, common and
// personal contacts, the colour and profile icon lists, operator notes and
// the own user's favourites and priority contacts. Made from a fixed seed, so
// every start serves the same data. A plain value: the routes keep the
// generated company and a working copy that the actions change.
//
// Ids come from separate ranges (users 1001.., contacts 50001.., profiles
// 100001.., calendars 200001.., schedules 300001.., avatars 400001..,
// fields 500001..), so that an id of the wrong kind is an unknown id.
struct demoCompany
{
    // How many users and common or personal contacts the company has.
    struct size
    {
        int users = 2000;
        int contacts = 5000;
    };
    static constexpr int firstUserId = 1001;
    static constexpr int firstContactId = 50001;

    // The own settings of a user, shown only in its own record.
    struct settings
    {
        int hiddenCallerId = 0;
        int callWaiting = 1;
    };

    // logins become the e-mail addresses of the first users, in order, so
    // that each account of the sign-in is a user of the company.
    static demoCompany generate(const QStringList& logins, size counts);

    // Records without the keys that depend on who asks ("favorite",
    // "pbx_profile_exception_id") or on what is asked (profiles, schedules).
    QList<QJsonObject> users;
    QList<QJsonObject> contacts;
    QHash<QString, qsizetype> userIndex;
    QHash<QString, qsizetype> contactIndex;
    // Login (e-mail) -> user id.
    QHash<QString, QString> userByLogin;

    QJsonArray colors;
    QJsonArray icons;
    QHash<QString, QJsonObject> profiles;        // profile id -> profile
    QHash<QString, QStringList> profilesOfUser;  // user id -> profile ids
    QHash<QString, QString> calendarOwner;       // calendar id -> profile id
    QHash<QString, QJsonObject> schedules;       // schedule id -> schedule (without "pbx_profile")
    QHash<QString, QStringList> schedulesOfUser; // user id -> schedule ids, oldest first
    QHash<QString, QJsonArray> avatars;          // user id -> avatars
    QHash<QString, settings> userSettings;
    // "user/<id>" or "contact/<id>" -> the operator note.
    QHash<QString, QString> notes;
    // Viewer user id -> "user/<id>" and "contact/<id>" keys of its favourites.
    QHash<QString, QSet<QString>> favorites;
    // Viewer user id -> (user or contact id -> profile exception id).
    QHash<QString, QHash<QString, QString>> exceptions;
    int nextId = 900001;

    QString demoUserId() const { return QString::number(firstUserId); }
    // The user's record; empty when there is none.
    QJsonObject user(const QString& id) const;
    QJsonObject contact(const QString& id) const;
    bool hasUser(const QString& id) const { return userIndex.contains(id); }
    bool hasContact(const QString& id) const { return contactIndex.contains(id); }
    // The contacts a user sees: the common ones and its own personal ones.
    bool contactVisibleTo(const QJsonObject& contact, const QString& viewer) const;
    // The user a profile's calendar belongs to; empty for an unknown calendar.
    QString userOfCalendar(const QString& calendarId) const;
    // A schedule with its profile object ("pbx_profile") added.
    QJsonObject scheduleWithProfile(const QString& id) const;
    // The id of the listed colour with that hex text; empty when none.
    QString colorIdOf(const QString& hex) const;
    // Writes a record back (the key "id" names it).
    void storeUser(const QJsonObject& record);
    QString takeId() { return QString::number(nextId++); }
};
