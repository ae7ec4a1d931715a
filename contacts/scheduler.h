#pragma once

#include "base/list.h"
#include "contacts/contact.h"
#include "contacts/dayschedules.h"
#include "contacts/schedule.h"

#include <QDateTime>
#include <QObject>
#include <QSharedPointer>
#include <QString>

namespace zuv {

class contactsModel;
class directoryContext;
class scheduleListsContext;
class networkRequest;
class profile;
class websocket;

// The planned-presence calendar of one directory entry (normally the own
// user): loads its schedules for the shown week or month, expands the
// series into the occurrences of each day, orders them, packs overlapping
// ones of a day into side-by-side columns and publishes 7 week cells and 42
// month cells. It also creates, edits and removes schedules. In
// opening-hours mode it lays out the exceptions of the selected time-based
// routing instead, without loading.
class scheduler : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QDateTime beginOfWeek READ beginOfWeek NOTIFY datesChanged)
    Q_PROPERTY(QDateTime endOfWeek READ endOfWeek NOTIFY datesChanged)
    Q_PROPERTY(QDateTime beginOfMonth READ beginOfMonth NOTIFY datesChanged)
    Q_PROPERTY(QDateTime endOfMonth READ endOfMonth NOTIFY datesChanged)
    // The Monday on or before the month's first day; the month view shows 42
    // days from it.
    Q_PROPERTY(QDateTime firstVisibleMonthDay READ firstVisibleMonthDay NOTIFY datesChanged)
    Q_PROPERTY(QDateTime lastVisibleMonthDay READ lastVisibleMonthDay NOTIFY datesChanged)
    // ISO 8601 week number of beginOfWeek.
    Q_PROPERTY(int weekNumber READ weekNumber NOTIFY datesChanged)
    // Opening-hours mode.
    Q_PROPERTY(bool tbrSchedules READ tbrSchedules WRITE setTbrSchedules NOTIFY tbrSchedulesChanged)
    // Stored for the views only.
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly NOTIFY readOnlyChanged FINAL)
    // The month and week of today, as the last "current" navigation set them.
    Q_PROPERTY(QDateTime currentMonth READ currentMonth NOTIFY datesChanged)
    Q_PROPERTY(int currentWeekNumber READ currentWeekNumber NOTIFY datesChanged)
    Q_PROPERTY(zuv::schedule* selectedSchedule READ qmlSelectedSchedule WRITE qmlSetSelectedSchedule NOTIFY
                   selectedScheduleChanged)
    Q_PROPERTY(zuv::contact* selectedContact READ qmlSelectedContact WRITE qmlSetSelectedContact NOTIFY
                   selectedContactChanged)
    Q_PROPERTY(zuv::list* weekSchedules READ weekSchedules CONSTANT)
    Q_PROPERTY(zuv::list* monthSchedules READ monthSchedules CONSTANT)
    Q_PROPERTY(ViewMode viewMode READ viewMode WRITE setViewMode NOTIFY viewModeChanged)

public:
    enum ViewMode { Daily = 0, Weekly = 1, Monthly = 2 };
    Q_ENUM(ViewMode)

    // The context gives the REST manager, the clock, the own user and the
    // profiles; lists (may be null: none is kept) the schedule lists the
    // calendar fills; directory finds selected entries by list id; events
    // (may be null) reports schedule changes. All must outlive the scheduler.
    scheduler(const zuv::directoryContext* context, const zuv::scheduleListsContext* lists,
              const zuv::contactsModel* directory, zuv::websocket* events, QObject* parent = nullptr);

    QDateTime beginOfWeek() const { return m_beginOfWeek; }
    QDateTime endOfWeek() const { return m_endOfWeek; }
    QDateTime beginOfMonth() const { return m_beginOfMonth; }
    QDateTime endOfMonth() const { return m_endOfMonth; }
    QDateTime firstVisibleMonthDay() const { return m_firstVisibleMonthDay; }
    QDateTime lastVisibleMonthDay() const { return m_lastVisibleMonthDay; }
    QDateTime currentMonth() const { return m_currentMonth; }
    int weekNumber() const { return m_weekNumber; }
    int currentWeekNumber() const { return m_currentWeekNumber; }
    bool tbrSchedules() const { return m_tbrSchedules; }
    void setTbrSchedules(bool value);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool value);
    ViewMode viewMode() const { return m_viewMode; }
    void setViewMode(ViewMode value);
    // A load or a layout runs: navigation and the refresh slots wait.
    bool busy() const { return m_busy; }
    QSharedPointer<zuv::contact> selectedContact() const { return m_selectedContact; }
    QSharedPointer<zuv::schedule> selectedSchedule() const { return m_selectedSchedule; }

    // Empties every cell and the hub's routing and user schedules.
    void clearSchedules();
    // Asks the platform to create a schedule in the profile's calendar; the
    // sent request (the caller may connect to it), or null when the profile
    // has no calendar of its own.
    zuv::networkRequest* requestCreateSchedule(const zuv::profile* profile, const QDateTime& from,
                                               const QDateTime& to, const QDateTime& till, const QString& repeat,
                                               int repeatEvery, const QString& description);
    // Asks the platform for the entry's schedules that may meet the range;
    // the sent request, or null for an entry without platform id.
    zuv::networkRequest* requestUserSchedules(const QSharedPointer<zuv::contact>& entry, const QDateTime& start,
                                              const QDateTime& end);
    // Asks the platform to delete a schedule; null when an id is empty.
    zuv::networkRequest* requestRemoveSchedule(const QString& calendarId, const QString& scheduleId);
    // A new list with the occurrences of source's schedules that meet the
    // range, each a new entry: per schedule in source order, in time order.
    QSharedPointer<zuv::list> expandSchedules(const QDateTime& rangeStart, const QDateTime& rangeEnd,
                                              const zuv::list* source) const;
    void layoutWeekView();
    void layoutMonthView();

public Q_SLOTS:
    void requestSchedules(const QDateTime& startDate, const QDateTime& endDate);
    // Selects the own user (without selectedContactChanged) and refreshes.
    void init();
    zuv::list* weekSchedules() const { return m_weekSchedules; }
    zuv::list* monthSchedules() const { return m_monthSchedules; }
    void refreshView();
    void setNextWeek();
    void setPrevWeek();
    void setCurrentWeek();
    void refreshWeek();
    void setNextMonth();
    void setPrevMonth();
    void setCurrentMonth();
    void refreshMonth();
    zuv::contact* qmlSelectedContact() const { return m_selectedContact.data(); }
    // Selects the directory's entry with value's list id.
    void qmlSetSelectedContact(zuv::contact* value);
    zuv::schedule* qmlSelectedSchedule() const { return m_selectedSchedule.data(); }
    // Selects the first laid-out occurrence with value's list id.
    void qmlSetSelectedSchedule(zuv::schedule* value);
    void setSelectedSchedule(QSharedPointer<zuv::schedule> value);
    void qmlCreateSchedule(zuv::profile* profile, const QDateTime& from, const QDateTime& to, const QDateTime& till,
                           const QString& repeat, int repeatEvery, const QString& description);
    // Replaces the selected schedule: the new one is created first and the
    // old one removed only once the platform has taken the new one.
    void qmlEditSchedule(zuv::profile* profile, const QDateTime& from, const QDateTime& to, const QDateTime& till,
                         const QString& repeat, int repeatEvery, const QString& description);

Q_SIGNALS:
    void tbrSchedulesChanged();
    void readOnlyChanged();
    void selectedContactChanged();
    void selectedScheduleChanged();
    void monthSchedulesReady();
    void weekSchedulesReady();
    void datesChanged();
    void viewModeChanged();
    void initialized();
    // The end of a save from the views (qmlCreateSchedule, qmlEditSchedule):
    // accepted when the platform took the schedule. A refused one has been
    // told to the user; the editor keeps its input for another try.
    void saveFinished(bool accepted);

private:
    // Sets busy; false when it already was.
    bool startBusy();
    QDateTime now() const;
    // Moves the shown week (month) by that many and loads it, unless a load runs.
    void stepWeek(int weeks);
    void loadWeek();
    void loadMonth();
    void stepMonth(int months);
    void setVisibleMonthDays();
    void readSchedules(zuv::networkRequest* request);
    void loadFailed(zuv::networkRequest* request);
    void runPendingRefresh();
    const zuv::list* layoutSource() const;
    // The lists of the context's; null without one.
    zuv::list* userSchedules() const;
    zuv::list* routingSchedules() const;
    // The day's occurrences in display order.
    QList<QSharedPointer<zuv::schedule>> dayOccurrences(const QDateTime& dayStart, const zuv::list* source) const;
    static QSharedPointer<zuv::list> sortSchedules(QSharedPointer<zuv::list> schedules);
    zuv::networkRequest* send(QNetworkAccessManager::Operation operation, const QUrl& url, const QByteArray& body);
    void tellCreateFailed();

    const zuv::directoryContext* m_context;
    const zuv::scheduleListsContext* m_lists;
    const zuv::contactsModel* m_directory;
    bool m_busy = false;
    // A refresh was asked for while a load ran; it runs when the load ends.
    bool m_refreshPending = false;
    ViewMode m_viewMode = Weekly;
    QSharedPointer<zuv::schedule> m_selectedSchedule;
    QSharedPointer<zuv::contact> m_selectedContact;
    QDateTime m_beginOfWeek;
    QDateTime m_endOfWeek;
    QDateTime m_beginOfMonth;
    QDateTime m_endOfMonth;
    QDateTime m_currentMonth;
    QDateTime m_firstVisibleMonthDay;
    QDateTime m_lastVisibleMonthDay;
    int m_weekNumber = 0;
    int m_currentWeekNumber = 0;
    bool m_readOnly = false;
    bool m_tbrSchedules = false;
    zuv::list* m_weekSchedules;
    zuv::list* m_monthSchedules;
};

} // namespace zuv
