#pragma once

#include "base/list.h"
#include "base/listitem.h"
#include "calls/callscontext.h"
#include "calls/directoryentry.h"

#include <QDateTime>
#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

namespace zuv {

// One row of a call history (a call detail record): when and how long, the
// direction and outcome, both sides' numbers, the directory entry of one
// side, the transcript id and, on demand, the call's route. Rows of the
// user's history find the other party's entry; the earlier calls that a live
// call lists find the company user who took part in them.
class callHistory : public zuv::listItem
{
    Q_OBJECT
    // The record's values change only when update() takes over another row's.
    Q_PROPERTY(int billsec READ billsec NOTIFY dataChanged)
    Q_PROPERTY(QString callGuid READ callGuid NOTIFY dataChanged)
    Q_PROPERTY(QDateTime callDate READ callDate NOTIFY dataChanged)
    Q_PROPERTY(QString direction READ direction NOTIFY dataChanged)
    Q_PROPERTY(QString disposition READ disposition NOTIFY dataChanged)
    Q_PROPERTY(QString srcNumber READ srcNumber NOTIFY dataChanged)
    Q_PROPERTY(QString orgSrcNumber READ orgSrcNumber NOTIFY dataChanged)
    Q_PROPERTY(QString dstNumber READ dstNumber NOTIFY dataChanged)
    // callDate as "ddd MMMM d yyyy".
    Q_PROPERTY(QString sectionName READ sectionName NOTIFY dataChanged)
    Q_PROPERTY(zuv::list* callTravel READ callTravel CONSTANT)
    // The directory entry found for the row; null when none.
    Q_PROPERTY(zuv::listItem* contact READ contact NOTIFY dataChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY dataChanged)
    Q_PROPERTY(QString remoteName READ remoteName NOTIFY dataChanged)
    Q_PROPERTY(bool haveRemoteName READ haveRemoteName NOTIFY dataChanged)
    Q_PROPERTY(QString transcriptionId READ transcriptionId NOTIFY dataChanged)
    Q_PROPERTY(QString transcriptionStatus READ transcriptionStatus NOTIFY dataChanged)
    Q_PROPERTY(QString remoteNumber READ remoteNumber NOTIFY dataChanged)

public:
    // contactIsRemote: find the other party's entry (the user's history);
    // false: the company user on this side of the call (a live call's
    // earlier calls). Directory, REST layer, permissions, preference record
    // and clock come from context (none: none of them), which must outlive
    // the row.
    explicit callHistory(const zuv::callsContext* context = nullptr, bool contactIsRemote = true);

    // Reads a call record (absent keys keep their values), finds the
    // directory entry and emits dataChanged() once; true.
    bool parseFromJSON(const QJsonObject& object) override;
    // Takes over every value of another row (not its id and not its route),
    // so that a row refreshed in place shows them; false with a warning for
    // a null item.
    bool update(QSharedPointer<zuv::listItem> other) override;

    int billsec() const { return m_billsec; }
    QString callGuid() const { return m_callGuid; }
    QDateTime callDate() const { return m_callDate; }
    QString direction() const { return m_direction; }
    QString disposition() const { return m_disposition; }
    QString srcNumber() const { return m_srcNumber; }
    QString orgSrcNumber() const { return m_orgSrcNumber; }
    QString dstNumber() const { return m_dstNumber; }
    QString sectionName() const { return m_sectionName; }
    zuv::list* callTravel() { return &m_callTravel; }
    zuv::listItem* contact() const { return m_contact.data(); }
    QSharedPointer<zuv::directoryEntry> contactEntry() const { return m_contact; }
    bool expanded() const { return m_expanded; }
    void setExpanded(bool value);
    QString remoteName() const { return m_remoteName; }
    bool haveRemoteName() const { return !m_remoteName.isEmpty(); }
    QString transcriptionId() const { return m_transcriptionId; }
    QString transcriptionStatus() const { return m_transcriptionStatus; }
    QString remoteNumber() const { return m_remoteNumber; }
    QString dstUserId() const { return m_dstUserId; }
    QString srcUserId() const { return m_srcUserId; }
    bool contactIsRemote() const { return m_contactIsRemote; }

    // The entry's full name, " - " and the remote number; the number alone
    // without an entry.
    QString contactNameAndNumber() const;
    // The other party is a platform user (an internal call).
    bool isRemoteUser() const;

    // The first of rows, in list order, whose transcript id is id; null when none.
    static QSharedPointer<zuv::callHistory> findByTranscriptionId(const zuv::list& rows, const QString& id);

public Q_SLOTS:
    // own: the other party's number, after the entry's name when there is
    // one; otherwise this side's number, or the entry's name alone.
    QString displayName(bool own) const;
    // Runs the user's automation with that id with the row's number and name.
    void triggerAutomation(const QString& automationId);
    // Fetches the route of an incoming call, when the user may see routes.
    void requestCallTravel();
    // Forgets the transcript id (its transcript was deleted).
    void clearTranscriptionId();

private:
    bool isOutgoing() const;
    QString contactKey(const QString& remoteContactId) const;
    void findContact(const QString& remoteContactId);
    // The entry's full name; empty without one.
    static QString fullName(const QSharedPointer<zuv::directoryEntry>& entry);

    const zuv::callsContext* m_context;
    bool m_contactIsRemote;
    int m_billsec = 0;
    QString m_callGuid;
    QDateTime m_callDate;
    QString m_direction;
    QString m_disposition;
    QString m_srcNumber;
    QString m_orgSrcNumber;
    QString m_dstNumber;
    QString m_sectionName;
    bool m_expanded = false;
    QString m_remoteName;
    QString m_remoteNumber;
    QString m_transcriptionId;
    QString m_transcriptionStatus;
    QString m_dstUserId;
    QString m_srcUserId;
    zuv::list m_callTravel;
    QSharedPointer<zuv::directoryEntry> m_contact;
};

} // namespace zuv
