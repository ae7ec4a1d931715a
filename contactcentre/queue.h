#pragma once

#include "base/list.h"
#include "base/listproxy.h"
#include "calls/queueentry.h"
#include "contactcentre/contactcentrecontext.h"
#include "contactcentre/historypager.h"
#include "contactcentre/queuehistory.h"
#include "contactcentre/queuepermissions.h"

#include <QDateTime>
#include <QEnableSharedFromThis>
#include <QJsonArray>
#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

Q_MOC_INCLUDE("contactcentre/queuemember.h")

namespace zuv {

class networkRequest;
class queueCaller;
class queueMember;
class webchatHistory;

// One call queue of the company as the signed-in user sees it: identity,
// live statistics, waiting-time thresholds, the user's rights, its agents,
// its waiting callers (kept in the hub's shared caller list), its history
// loaded page by page and the user's own display settings. Always held by a
// QSharedPointer: its callers hold shared pointers to it. GUI thread only.
class queue : public zuv::queueEntry, public QEnableSharedFromThis<zuv::queue>
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY dataChanged)
    Q_PROPERTY(QString strategy READ strategy WRITE setStrategy NOTIFY dataChanged)
    Q_PROPERTY(QString number READ number WRITE setNumber NOTIFY dataChanged)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY dataChanged)
    Q_PROPERTY(QString pbxOmnigroupId READ pbxOmnigroupId WRITE setPbxOmnigroupId NOTIFY dataChanged)
    Q_PROPERTY(QString webchatChannelId READ webchatChannelId WRITE setWebchatChannelId NOTIFY dataChanged)
    Q_PROPERTY(bool loggedIn READ loggedIn NOTIFY dataChanged)
    Q_PROPERTY(bool isHidden READ isHidden WRITE setIsHidden NOTIFY dataChanged)
    Q_PROPERTY(bool transcriptionEnabled READ transcriptionEnabled NOTIFY dataChanged)
    Q_PROPERTY(SortMembersType sortMembersBy READ sortMembersBy WRITE setSortMembersBy NOTIFY dataChanged)
    Q_PROPERTY(int maxLen READ maxLen WRITE setMaxLen NOTIFY dataChanged)
    Q_PROPERTY(int waiting READ waiting WRITE setWaiting NOTIFY dataChanged)
    Q_PROPERTY(int completed READ completed WRITE setCompleted NOTIFY dataChanged)
    Q_PROPERTY(int total READ total WRITE setTotal NOTIFY dataChanged)
    Q_PROPERTY(int abandoned READ abandoned WRITE setAbandoned NOTIFY dataChanged)
    Q_PROPERTY(int talkTime READ talkTime WRITE setTalkTime NOTIFY dataChanged)
    Q_PROPERTY(int holdTime READ holdTime WRITE setHoldTime NOTIFY dataChanged)
    Q_PROPERTY(int memberTotal READ memberTotal WRITE setMemberTotal NOTIFY dataChanged)
    Q_PROPERTY(int memberAvailable READ memberAvailable WRITE setMemberAvailable NOTIFY dataChanged)
    Q_PROPERTY(int waitLongest READ waitLongest WRITE setWaitLongest NOTIFY dataChanged)
    // Seconds since the earliest waiting caller came. Ticks every second, so
    // it has a signal of its own and leaves the rest of the row alone.
    Q_PROPERTY(int longestWaitingSecs READ longestWaitingSecs NOTIFY longestWaitingSecsChanged)
    Q_PROPERTY(int waitAvg READ waitAvg WRITE setWaitAvg NOTIFY dataChanged)
    Q_PROPERTY(int serviceLevelTime READ serviceLevelTime WRITE setServiceLevelTime NOTIFY dataChanged)
    // A fraction; views show it times 100 as a percentage.
    Q_PROPERTY(double serviceLevel READ serviceLevel WRITE setServiceLevel NOTIFY dataChanged)
    Q_PROPERTY(zuv::listProxy* callers READ callers CONSTANT)
    Q_PROPERTY(zuv::listProxy* webchatSessions READ webchatSessions CONSTANT)
    Q_PROPERTY(zuv::list* members READ members CONSTANT)
    Q_PROPERTY(zuv::list* history READ history CONSTANT)
    Q_PROPERTY(zuv::list* webchatHistory READ webchatHistory CONSTANT)
    // The signed-in user's membership; null when the user is no agent here.
    Q_PROPERTY(zuv::queueMember* ownMember READ ownMemberItem NOTIFY dataChanged)
    Q_PROPERTY(zuv::queuePermissions* permissions READ permissions CONSTANT)
    Q_PROPERTY(QString tbrId READ tbrId NOTIFY dataChanged)
    Q_PROPERTY(QString tbrName READ tbrName NOTIFY dataChanged)
    Q_PROPERTY(QDateTime tbrNextOpen READ tbrNextOpen NOTIFY dataChanged)
    Q_PROPERTY(QDateTime tbrOpenUntil READ tbrOpenUntil NOTIFY dataChanged)
    Q_PROPERTY(QString tbrColorHex READ tbrColorHex NOTIFY dataChanged)
    Q_PROPERTY(int noticeLevel READ noticeLevel WRITE setNoticeLevel NOTIFY dataChanged)
    Q_PROPERTY(int warningLevel READ warningLevel WRITE setWarningLevel NOTIFY dataChanged)
    Q_PROPERTY(int criticalLevel READ criticalLevel WRITE setCriticalLevel NOTIFY dataChanged)
    Q_PROPERTY(int allCdrRowsCount READ allCdrRowsCount NOTIFY allCdrRowsCountChanged)
    Q_PROPERTY(int allWebchatsRowsCount READ allWebchatsRowsCount NOTIFY allWebchatsRowsCountChanged)
    Q_PROPERTY(bool historyFilterMissedHandled READ historyFilterMissedHandled WRITE setHistoryFilterMissedHandled
                   NOTIFY dataChanged)
    Q_PROPERTY(bool historyFilterMissedUnhandled READ historyFilterMissedUnhandled
                   WRITE setHistoryFilterMissedUnhandled NOTIFY dataChanged)
    Q_PROPERTY(bool historyFilterAnswered READ historyFilterAnswered WRITE setHistoryFilterAnswered NOTIFY dataChanged)

public:
    enum SortMembersType
    {
        Undefined = -1,
        Priority = 0,
        Status = 1,
        Name = 2,
    };
    Q_ENUM(SortMembersType)

    explicit queue(zuv::contactCentreContext& context = zuv::contactCentreContext::none());
    ~queue() override;

    QString name() const { return m_name; }
    void setName(const QString& value);
    QString strategy() const { return m_strategy; }
    void setStrategy(const QString& value);
    QString number() const override { return m_number; }
    void setNumber(const QString& value);
    QString type() const { return m_type; }
    void setType(const QString& value);
    QString pbxOmnigroupId() const { return m_pbxOmnigroupId; }
    void setPbxOmnigroupId(const QString& value);
    QString webchatChannelId() const { return m_webchatChannelId; }
    void setWebchatChannelId(const QString& value);
    bool loggedIn() const;
    bool isHidden() const { return m_isHidden; }
    // Stores the choice in the account's queue order as well.
    void setIsHidden(bool value);
    bool transcriptionEnabled() const { return m_transcriptionEnabled; }
    SortMembersType sortMembersBy() const { return m_sortMembersBy; }
    // Stores the choice and re-sorts the agents.
    void setSortMembersBy(SortMembersType value);
    int maxLen() const { return m_maxLen; }
    void setMaxLen(int value);
    int waiting() const { return m_waiting; }
    void setWaiting(int value);
    int completed() const { return m_completed; }
    void setCompleted(int value);
    int total() const { return m_total; }
    void setTotal(int value);
    int abandoned() const { return m_abandoned; }
    void setAbandoned(int value);
    int talkTime() const { return m_talkTime; }
    void setTalkTime(int value);
    int holdTime() const { return m_holdTime; }
    void setHoldTime(int value);
    int memberTotal() const { return m_memberTotal; }
    void setMemberTotal(int value);
    int memberAvailable() const { return m_memberAvailable; }
    void setMemberAvailable(int value);
    int waitLongest() const { return m_waitLongest; }
    void setWaitLongest(int value);
    int longestWaitingSecs() const { return m_longestWaitingSecs; }
    void setLongestWaitingSecs(int value);
    int waitAvg() const { return m_waitAvg; }
    void setWaitAvg(int value);
    int serviceLevelTime() const override { return m_serviceLevelTime; }
    void setServiceLevelTime(int value);
    double serviceLevel() const { return m_serviceLevel; }
    void setServiceLevel(double value);

    zuv::listProxy* callers() { return &m_callers; }
    zuv::listProxy* webchatSessions() { return &m_webchatSessions; }
    zuv::list* members() { return &m_members; }
    zuv::list* history() { return &m_history; }
    zuv::list* webchatHistory() { return &m_webchatHistory; }

    // The signed-in user's membership; null when the user is no agent here.
    QSharedPointer<zuv::queueMember> ownMember() const { return m_ownMember; }
    zuv::queueMember* ownMemberItem() const { return m_ownMember.data(); }
    void setOwnMember(const QSharedPointer<zuv::queueMember>& member);
    zuv::queuePermissions* permissions() { return &m_permissions; }

    QString tbrId() const { return m_tbrId; }
    QString tbrName() const { return m_tbrName; }
    void setTbrName(const QString& value);
    QDateTime tbrNextOpen() const { return m_tbrNextOpen; }
    void setTbrNextOpen(const QDateTime& value);
    QDateTime tbrOpenUntil() const { return m_tbrOpenUntil; }
    void setTbrOpenUntil(const QDateTime& value);
    QString tbrColorHex() const { return m_tbrColorHex; }
    void setTbrColorHex(const QString& value);

    int noticeLevel() const { return m_noticeLevel; }
    void setNoticeLevel(int value);
    int warningLevel() const { return m_warningLevel; }
    void setWarningLevel(int value);
    int criticalLevel() const { return m_criticalLevel; }
    void setCriticalLevel(int value);

    int allCdrRowsCount() const { return m_cdrPager.rowsCount(); }
    int allWebchatsRowsCount() const { return m_webchatPager.rowsCount(); }
    bool cdrLoading() const { return m_cdrPager.loading(); }
    bool webchatLoading() const { return m_webchatPager.loading(); }

    bool historyFilterMissedHandled() const { return m_historyFilter.missedHandled; }
    void setHistoryFilterMissedHandled(bool value);
    bool historyFilterMissedUnhandled() const { return m_historyFilter.missedUnhandled; }
    void setHistoryFilterMissedUnhandled(bool value);
    bool historyFilterAnswered() const { return m_historyFilter.answered; }
    void setHistoryFilterAnswered(bool value);
    // The filter of history; a pushed record that it does not accept stays
    // out of the list.
    const zuv::queueHistory::filter& historyFilter() const { return m_historyFilter; }

    // One queue of the combined load, or the "queue" object of an event.
    bool parseFromJSON(const QJsonObject& object) override;
    // The whole payload of a "Queue" event.
    bool updateFromEvent(const QJsonObject& payload);
    bool update(QSharedPointer<zuv::listItem> other) override;
    // Whether the name or number contains text, case-insensitively.
    bool matchesSearch(const QString& text) const;
    QSharedPointer<zuv::queueMember> findMemberByUserId(const QString& userId) const;
    // By the list id of the agent's directory entry.
    QSharedPointer<zuv::queueMember> findMemberByContactId(const QString& id) const;
    // Sets isHidden without touching the stored order.
    void applyIsHidden(bool value);
    // Empties both histories; the next page starts again from the first.
    void resetHistory();
    // Adds the signed-in user as an agent; the request, for a caller that
    // waits for the platform's answer; null when nothing was sent.
    zuv::networkRequest* sendJoinOwnUser();
    // Writes isHidden and sortMembersBy into the account's queue order.
    void updateQueueSettings();
    // A pushed call record goes on top of history and counts.
    void insertHistory(const QSharedPointer<zuv::queueHistory>& row);
    // A pushed ended chat goes on top of webchatHistory and counts.
    void insertWebchatHistory(const QSharedPointer<zuv::webchatHistory>& row);

Q_SIGNALS:
    void allCdrRowsCountChanged();
    void allWebchatsRowsCountChanged();
    void longestWaitingSecsChanged();

public Q_SLOTS:
    void resortMembers();
    void requestJoinMe();
    // Directory list ids of the agents to add.
    void requestJoinMembers(const QJsonArray& userIds);
    void requestJoinMember(const QString& userId);
    // userId is the list id of the agent's directory entry.
    void requestRemoveMember(const QString& userId);
    void updateMembersPriority();
    void requestNextCdrRows();
    void requestNextWebchatRows();
    void updateFilters(bool answered, bool handled, bool unhandled);
    void initMembersPopupModel();

private:
    zuv::networkRequest* sendJoin(const zuv::contact& agent);
    void parseCallers(const QJsonArray& array);
    void parseMembers(const QJsonArray& array);
    void parseWebchats(const QJsonArray& array);
    void parseWaitColors(const QJsonObject& colors);
    void parseTbr(const QJsonObject& tbr);
    void readStoredSettings();
    void notifyNewCaller(const QSharedPointer<zuv::queueCaller>& caller) const;
    bool compareMembers(const QSharedPointer<zuv::listItem>& a, const QSharedPointer<zuv::listItem>& b) const;
    bool acceptsCaller(int row) const;
    // A chat of this queue's omnichannel group that no agent holds.
    bool acceptsWebchatSession(int row) const;
    bool callerLessThan(const QModelIndex& left, const QModelIndex& right) const;
    void setHistoryFilter(bool zuv::queueHistory::filter::*field, bool value);
    void historyFiltersChanged();
    zuv::historyPager::source cdrSource();
    apiUrl::queryItems cdrQuery(int limit, int offset) const;
    zuv::historyPager::source webchatSource();
    // Row of the account's queue order that holds this queue; -1 when none.
    int storedSettingsRow(const QJsonArray& order) const;
    template <typename T>
    void set(T& field, const T& value);

    zuv::contactCentreContext& m_context;

    QString m_name;
    QString m_strategy;
    QString m_number;
    QString m_type;
    QString m_pbxOmnigroupId;
    QString m_webchatChannelId;
    bool m_isHidden = false;
    bool m_transcriptionEnabled = false;
    SortMembersType m_sortMembersBy = Priority;
    int m_maxLen = 0;
    int m_waiting = 0;
    int m_completed = 0;
    int m_total = 0;
    int m_abandoned = 0;
    int m_talkTime = 0;
    int m_holdTime = 0;
    int m_memberTotal = 0;
    int m_memberAvailable = 0;
    int m_waitLongest = 0;
    int m_longestWaitingSecs = 0;
    int m_waitAvg = 0;
    int m_serviceLevelTime = 0;
    double m_serviceLevel = 0;
    QString m_tbrId;
    QString m_tbrName;
    QDateTime m_tbrNextOpen;
    QDateTime m_tbrOpenUntil;
    QString m_tbrColorHex;
    int m_noticeLevel = 0;
    int m_warningLevel = 0;
    int m_criticalLevel = 0;
    zuv::queueHistory::filter m_historyFilter;

    static constexpr int cdrRowsPerPage = 50;
    static constexpr int webchatRowsPerPage = 40;

    zuv::queuePermissions m_permissions;
    zuv::list m_members;
    zuv::list m_history;
    zuv::list m_webchatHistory;
    zuv::listProxy m_callers;
    zuv::listProxy m_webchatSessions;
    zuv::historyPager m_cdrPager;
    zuv::historyPager m_webchatPager;
    QSharedPointer<zuv::queueMember> m_ownMember;
};

} // namespace zuv
