#pragma once

#include "backend/apiurl.h"
#include "base/listitem.h"
#include "contactcentre/contactcentrecontext.h"

#include <QDateTime>
#include <QJsonObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QWeakPointer>

namespace zuv {

class contact;
class networkRequest;
class queue;

// One call record of a queue (who called, when, answered or missed, waiting
// and talking times) with its handled state, which agents set on missed
// calls and the platform shares. The id is the record's id on the platform.
class queueHistory : public zuv::listItem
{
    Q_OBJECT
    Q_MOC_INCLUDE("contacts/contact.h")
    Q_MOC_INCLUDE("contactcentre/queue.h")
    Q_PROPERTY(zuv::contact* srcContact READ srcContact CONSTANT)
    Q_PROPERTY(zuv::contact* dstContact READ dstContact CONSTANT)
    Q_PROPERTY(zuv::queue* queue READ queue CONSTANT)
    Q_PROPERTY(QString srcNumber READ srcNumber WRITE setSrcNumber NOTIFY dataChanged)
    Q_PROPERTY(QString dstNumber READ dstNumber WRITE setDstNumber NOTIFY dataChanged)
    Q_PROPERTY(QString callGuid READ callGuid WRITE setCallGuid NOTIFY dataChanged)
    Q_PROPERTY(QString queueId READ queueId WRITE setQueueId NOTIFY dataChanged)
    // "ANSWERED"; any other value is a missed call.
    Q_PROPERTY(QString disposition READ disposition WRITE setDisposition NOTIFY dataChanged)
    Q_PROPERTY(QString answeredBy READ answeredBy WRITE setAnsweredBy NOTIFY dataChanged)
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY dataChanged)
    // Why a missed call left the queue ("EXITEMPTY", "EXITWITHTIMEOUT" ...).
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY dataChanged)
    Q_PROPERTY(QDateTime callDate READ callDate WRITE setCallDate NOTIFY dataChanged)
    // The list's section header: the call's day.
    Q_PROPERTY(QString section READ section NOTIFY dataChanged)
    // Seconds; -1 when the platform sent no number.
    Q_PROPERTY(int talkTime READ talkTime WRITE setTalkTime NOTIFY dataChanged)
    Q_PROPERTY(int waitTime READ waitTime WRITE setWaitTime NOTIFY dataChanged)
    Q_PROPERTY(bool containsHandled READ containsHandled WRITE setContainsHandled NOTIFY dataChanged)
    Q_PROPERTY(QString handledNote READ handledNote WRITE setHandledNote NOTIFY dataChanged)
    Q_PROPERTY(QString handledUserId READ handledUserId WRITE setHandledUserId NOTIFY dataChanged)
    Q_PROPERTY(QString handledAssignedUserId READ handledAssignedUserId WRITE setHandledAssignedUserId NOTIFY
                   dataChanged)
    Q_PROPERTY(QString handledCreatedBy READ handledCreatedBy WRITE setHandledCreatedBy NOTIFY dataChanged)
    // "new", "inprogress" or "handled".
    Q_PROPERTY(QString handledStatus READ handledStatus WRITE setHandledStatus NOTIFY dataChanged)
    Q_PROPERTY(QDateTime handledAdded READ handledAdded WRITE setHandledAdded NOTIFY dataChanged)
    Q_PROPERTY(QDateTime handledUpdated READ handledUpdated WRITE setHandledUpdated NOTIFY dataChanged)
    Q_PROPERTY(QString transcriptionId READ transcriptionId CONSTANT)
    Q_PROPERTY(QString transcriptionStatus READ transcriptionStatus CONSTANT)
    Q_PROPERTY(QString type READ type CONSTANT)

public:
    // The history filters of the views; at most the first that is set applies.
    struct filter
    {
        bool answered = false;
        bool missedHandled = false;
        bool missedUnhandled = false;

        // The query items of "/queue/cdr" for this filter.
        apiUrl::queryItems query() const;
        // Whether a record belongs in a list shown under this filter.
        bool accepts(const queueHistory& row) const;
    };

    explicit queueHistory(contactCentreContext& context = contactCentreContext::none());

    zuv::contact* srcContact() const { return m_srcContact.data(); }
    zuv::contact* dstContact() const { return m_dstContact.data(); }
    // The queue of the call; null when unknown or gone.
    zuv::queue* queue() const;
    QSharedPointer<zuv::queue> queueShared() const { return m_queue.toStrongRef(); }
    QString srcNumber() const { return m_srcNumber; }
    QString dstNumber() const { return m_dstNumber; }
    QString callGuid() const { return m_callGuid; }
    QString queueId() const { return m_queueId; }
    QString disposition() const { return m_disposition; }
    QString answeredBy() const { return m_answeredBy; }
    QString userId() const { return m_userId; }
    QString reason() const { return m_reason; }
    QDateTime callDate() const { return m_callDate; }
    QString section() const;
    int talkTime() const { return m_talkTime; }
    int waitTime() const { return m_waitTime; }
    bool containsHandled() const { return m_containsHandled; }
    QString handledNote() const { return m_handledNote; }
    QString handledUserId() const { return m_handledUserId; }
    QString handledAssignedUserId() const { return m_handledAssignedUserId; }
    QString handledCreatedBy() const { return m_handledCreatedBy; }
    QString handledStatus() const { return m_handledStatus; }
    QDateTime handledAdded() const { return m_handledAdded; }
    QDateTime handledUpdated() const { return m_handledUpdated; }
    QString transcriptionId() const { return m_transcriptionId; }
    QString transcriptionStatus() const { return m_transcriptionStatus; }
    QString type() const { return QStringLiteral("callhistory"); }

    void setSrcNumber(const QString& value);
    void setDstNumber(const QString& value);
    void setCallGuid(const QString& value);
    void setQueueId(const QString& value);
    void setDisposition(const QString& value);
    void setAnsweredBy(const QString& value);
    void setUserId(const QString& value);
    void setReason(const QString& value);
    void setCallDate(const QDateTime& value);
    void setTalkTime(int value);
    void setWaitTime(int value);
    void setContainsHandled(bool value);
    void setHandledNote(const QString& value);
    void setHandledUserId(const QString& value);
    void setHandledAssignedUserId(const QString& value);
    void setHandledCreatedBy(const QString& value);
    void setHandledStatus(const QString& value);
    void setHandledAdded(const QDateTime& value);
    void setHandledUpdated(const QDateTime& value);

    bool parseFromJSON(const QJsonObject& object) override;
    bool update(QSharedPointer<zuv::listItem> other) override;
    // Overwrites the handled state from a handled object (a record's
    // "handled", a handled update's reply, a "queue.cdr.handled" payload);
    // emits nothing.
    void parseHandled(const QJsonObject& handled);

    void setQueue(const QSharedPointer<zuv::queue>& queue);
    // The queue with that id among the context's queues; null when none.
    void setQueueById(const QString& id);

public Q_SLOTS:
    // Stores a new handled state on the platform; autoDelete drops the row
    // from its lists once the platform took it (the state no longer fits
    // the view's filter). A refused update keeps the row's state and is
    // shown to the user as a notification.
    void requestUpdateHandled(const QString& note, const QString& status, const QString& assignedUserId,
                              bool autoDelete);
    void requestUpdateHandled(const QString& note, const QString& status, const QString& assignedUserId);
    // Reads the handled state back from the platform.
    void requestHandled(bool autoDelete);
    void requestHandled();

private:
    template <typename T>
    void change(T& field, const T& value);
    QStringList handledPath() const;
    // The platform's handled state of the row: applied, and the row leaves
    // its lists when the request asked for that.
    void onHandledReply(zuv::networkRequest& reply);
    void tellUpdateFailed();

    contactCentreContext& m_context;
    QSharedPointer<zuv::contact> m_srcContact;
    QSharedPointer<zuv::contact> m_dstContact;
    // Weak: the queue holds its history rows.
    QWeakPointer<zuv::queue> m_queue;
    QString m_srcNumber;
    QString m_dstNumber;
    QString m_callGuid;
    QString m_queueId;
    QString m_disposition;
    QString m_answeredBy;
    QString m_userId;
    QString m_reason;
    QDateTime m_callDate;
    int m_talkTime = 0;
    int m_waitTime = 0;
    bool m_containsHandled = false;
    QString m_handledNote;
    QString m_handledUserId;
    QString m_handledAssignedUserId;
    QString m_handledCreatedBy;
    QString m_handledStatus;
    QDateTime m_handledAdded;
    QDateTime m_handledUpdated;
    QString m_transcriptionId;
    QString m_transcriptionStatus;
};

} // namespace zuv
