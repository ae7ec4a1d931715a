#pragma once

#include "base/list.h"
#include "contacts/calendar.h"
#include "contacts/icon.h"
#include "contacts/profileentry.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QSharedPointer>
#include <QString>

namespace zuv {

class directoryContext;
class networkRequest;

// One presence profile of a user (available, do not disturb, lunch, ...)
// with its name, colour, icon, priority and calendars, and the two requests
// that change which profile is in effect for its user. The requests read no
// reply: the new state arrives with the back end's push of the user.
class profile : public zuv::profileEntry
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name NOTIFY dataChanged)
    // The platform's system role; "dnd" marks do not disturb.
    Q_PROPERTY(QString system READ system NOTIFY dataChanged)
    Q_PROPERTY(QString userId READ userId NOTIFY dataChanged)
    // As the platform sends it; the icon's background.
    Q_PROPERTY(QString color READ color NOTIFY dataChanged)
    // Rank among the profiles in the planned-presence views.
    Q_PROPERTY(int priority READ priority NOTIFY dataChanged)
    Q_PROPERTY(bool isDND READ isDND NOTIFY dataChanged)
    // Made from one of the platform's profile templates.
    Q_PROPERTY(bool isNewTemplateProfile READ isNewTemplateProfile NOTIFY dataChanged)
    Q_PROPERTY(QString profileTypeId READ profileTypeId NOTIFY dataChanged)
    Q_PROPERTY(zuv::icon* icon READ iconItem NOTIFY dataChanged)

public:
    // The context's REST manager sends the requests; its icon list gives
    // the profile's icon. The context must outlive the item.
    explicit profile(const zuv::directoryContext* context = nullptr);

    QString name() const { return m_name; }
    QString system() const { return m_system; }
    QString userId() const override { return m_userId; }
    QString color() const { return m_color; }
    int priority() const { return m_priority; }
    bool isDND() const { return m_system == QLatin1String("dnd"); }
    bool isNewTemplateProfile() const { return !m_profileTypeId.isEmpty() && !m_templateProfileId.isEmpty(); }
    QString profileTypeId() const { return m_profileTypeId; }
    QString templateProfileId() const { return m_templateProfileId; }
    QString iconId() const { return m_iconId; }
    QSharedPointer<zuv::icon> icon() const { return m_icon; }
    zuv::icon* iconItem() const { return m_icon.data(); }
    // Made on the first read of either: every user's profile in effect is
    // parsed with the directory, and few of them are ever asked for their
    // calendars.
    zuv::list* calendars() const;
    // The first calendar of origin "api" the profile was parsed with: the
    // one its schedules are made in.
    QSharedPointer<zuv::calendar> apiCalendar() const;

    // Reads the keys present; the icon is looked up in the context's icon
    // list by "pbx_icon_id". Always true.
    bool parseFromJSON(const QJsonObject& object) override;
    // Takes every value of another profile.
    bool update(QSharedPointer<zuv::listItem> other) override;
    // A new profile with this one's values, owned by the caller.
    zuv::listItem* copy() const override;

    // The requests of activate and cancel, for a caller that waits for the
    // platform's answer; null when nothing was sent.
    zuv::networkRequest* sendActivate() const;
    zuv::networkRequest* sendCancel(const QString& scheduleId) const;

public Q_SLOTS:
    // Makes this profile the forced profile of its user.
    void activate();
    // Ends the profile in effect for this profile's user: the schedule's
    // occurrence that put it in effect, or (empty id) the forced one.
    void cancel(const QString& scheduleId);
    void cancel();

private:
    void takeValues(const profile& source);
    // The records' calendars replace the list's; the first "api" one
    // becomes the api calendar unless there is one.
    void takeCalendars(const QJsonArray& records) const;
    zuv::networkRequest* send(QNetworkAccessManager::Operation operation, const QStringList& segments) const;

    const zuv::directoryContext* m_context;
    QString m_name;
    QString m_system;
    QString m_userId;
    QString m_iconId;
    QString m_color;
    QString m_profileTypeId;
    QString m_templateProfileId;
    int m_priority = 0;
    QSharedPointer<zuv::icon> m_icon;
    mutable zuv::list* m_calendars = nullptr;
    mutable QSharedPointer<zuv::calendar> m_apiCalendar;
    // The last parsed calendar records while m_calendars is not made.
    mutable QJsonArray m_calendarRecords;
};

} // namespace zuv
