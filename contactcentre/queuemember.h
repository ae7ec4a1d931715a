#pragma once

#include "base/listitem.h"
#include "contactcentre/contactcentrecontext.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSharedPointer>
#include <QString>

Q_MOC_INCLUDE("contacts/contact.h")

namespace zuv {

class contact;
class networkRequest;

// One agent of a queue. Its list id is the platform's member id. An agent
// outside the company directory gets a directory entry of its own, held by
// the member only, so that views can show it like a colleague.
class queueMember : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY dataChanged)
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY dataChanged)
    Q_PROPERTY(QString queueId READ queueId WRITE setQueueId NOTIFY dataChanged)
    Q_PROPERTY(QString remoteNumber READ remoteNumber WRITE setRemoteNumber NOTIFY dataChanged)
    Q_PROPERTY(QString remoteName READ remoteName WRITE setRemoteName NOTIFY dataChanged)
    // Why the platform paused the agent; empty for a pause set by hand.
    Q_PROPERTY(QString pausedReason READ pausedReason WRITE setPausedReason NOTIFY dataChanged)
    // False only while paused by hand.
    Q_PROPERTY(bool active READ isActive NOTIFY dataChanged)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY dataChanged)
    Q_PROPERTY(int remoteSeconds READ remoteSeconds WRITE setRemoteSeconds NOTIFY dataChanged)
    Q_PROPERTY(int penalty READ penalty WRITE setPenalty NOTIFY dataChanged)
    Q_PROPERTY(int priority READ priority WRITE setPriority NOTIFY dataChanged)
    Q_PROPERTY(int warpuptime READ warpuptime WRITE setWarpuptime NOTIFY dataChanged)
    Q_PROPERTY(int callsTaken READ callsTaken WRITE setCallsTaken NOTIFY dataChanged)
    Q_PROPERTY(int webchatsTaken READ webchatsTaken WRITE setWebchatsTaken NOTIFY dataChanged)
    // Seconds since the agent's last call.
    // Seconds since the agent's last call; ticks every second like durBridged.
    Q_PROPERTY(int lastCall READ lastCall WRITE setLastCall NOTIFY lastCallChanged)
    Q_PROPERTY(int avgCallLength READ avgCallLength WRITE setAvgCallLength NOTIFY dataChanged)
    Q_PROPERTY(int skills READ skills WRITE setSkills NOTIFY dataChanged)
    // Seconds of the current call; -1 until known. Ticks every second, so it
    // has a signal of its own and leaves the rest of the row alone.
    Q_PROPERTY(int durBridged READ durBridged WRITE setDurBridged NOTIFY durBridgedChanged)
    Q_PROPERTY(zuv::contact* contact READ contactItem CONSTANT)

public:
    // The context sends the agent's requests and finds its directory entry;
    // it must outlive the member.
    explicit queueMember(zuv::contactCentreContext& context = zuv::contactCentreContext::none());
    ~queueMember() override;

    QString name() const { return m_name; }
    void setName(const QString& value);
    QString userId() const { return m_userId; }
    void setUserId(const QString& value);
    QString queueId() const { return m_queueId; }
    void setQueueId(const QString& value);
    QString remoteNumber() const { return m_remoteNumber; }
    void setRemoteNumber(const QString& value);
    QString remoteName() const { return m_remoteName; }
    void setRemoteName(const QString& value);
    QString pausedReason() const { return m_pausedReason; }
    void setPausedReason(const QString& value);
    bool isActive() const;
    bool paused() const { return m_paused; }
    void setPaused(bool value);
    int remoteSeconds() const { return m_remoteSeconds; }
    void setRemoteSeconds(int value);
    int penalty() const { return m_penalty; }
    void setPenalty(int value);
    int priority() const { return m_priority; }
    void setPriority(int value);
    int warpuptime() const { return m_warpuptime; }
    void setWarpuptime(int value);
    int callsTaken() const { return m_callsTaken; }
    void setCallsTaken(int value);
    int webchatsTaken() const { return m_webchatsTaken; }
    void setWebchatsTaken(int value);
    int lastCall() const { return m_lastCall; }
    void setLastCall(int value);
    int avgCallLength() const { return m_avgCallLength; }
    void setAvgCallLength(int value);
    int skills() const { return m_skills; }
    void setSkills(int value);
    int durBridged() const { return m_durBridged; }
    void setDurBridged(int value);
    QSharedPointer<zuv::contact> contact() const { return m_contact; }
    zuv::contact* contactItem() const { return m_contact.data(); }

    // Reads the present keys, then finds or makes the directory entry.
    bool parseFromJSON(const QJsonObject& object) override;
    // Takes everything but the list id; a web chat count survives a report
    // of none.
    bool update(QSharedPointer<zuv::listItem> other) override;

    enum class change
    {
        remove,
        pause,
        resume,
    };
    // The request of remove, pause or resume, for a caller that waits for
    // the platform's answer; null when nothing was sent.
    zuv::networkRequest* sendChange(change what);

Q_SIGNALS:
    void durBridgedChanged();
    void lastCallChanged();

public Q_SLOTS:
    void remove();
    void pause();
    void resume();

private:
    template <typename T>
    void assign(T& field, const T& value);
    void findContact();
    zuv::networkRequest* send(const QString& operation, QNetworkAccessManager::Operation verb,
                              const QByteArray& body, const QString& failureText);

    zuv::contactCentreContext& m_context;
    QSharedPointer<zuv::contact> m_contact;
    QString m_name;
    QString m_userId;
    QString m_queueId;
    QString m_remoteNumber;
    QString m_remoteName;
    QString m_pausedReason;
    bool m_paused = false;
    int m_remoteSeconds = 0;
    int m_penalty = 0;
    int m_priority = 0;
    int m_warpuptime = 0;
    int m_callsTaken = 0;
    int m_webchatsTaken = 0;
    int m_lastCall = 0;
    int m_avgCallLength = 0;
    int m_skills = 0;
    int m_durBridged = -1;
};

} // namespace zuv
