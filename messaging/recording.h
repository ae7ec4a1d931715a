#pragma once

#include "base/listitem.h"
#include "messaging/messagingcontext.h"

#include <QDateTime>
#include <QJsonObject>
#include <QSharedPointer>
#include <QString>
#include <QUrl>

Q_MOC_INCLUDE("contacts/contact.h")

namespace zuv {

class contact;

// One stored call recording as the recordings list holds it: who was on the
// other end, when, how long, and its audio fetched into a file. Everything
// but downloading is fixed once parsed.
class recording : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QDateTime added READ added CONSTANT)
    // Seconds; -1 when the platform gave no number.
    Q_PROPERTY(int duration READ duration CONSTANT)
    Q_PROPERTY(QString direction READ direction CONSTANT)
    Q_PROPERTY(QString cdrId READ cdrId CONSTANT)
    Q_PROPERTY(QString remoteCallerId READ remoteCallerId CONSTANT)
    // The directory's name, else the name the platform sent, else the number.
    Q_PROPERTY(QString remoteName READ remoteName CONSTANT)
    Q_PROPERTY(bool containsRemoteName READ containsRemoteName CONSTANT)
    // The remote party's directory entry, or null.
    Q_PROPERTY(zuv::contact* contact READ contactItem CONSTANT)
    // Day heading of the list section.
    Q_PROPERTY(QString sectionName READ sectionName CONSTANT)
    // The view sets it when it asks for the audio; the item clears it.
    Q_PROPERTY(bool downloading READ downloading WRITE setDownloading NOTIFY dataChanged)

public:
    // The context must outlive the item.
    explicit recording(zuv::messagingContext& context = zuv::messagingContext::none());

    QDateTime added() const { return m_added; }
    int duration() const { return m_duration; }
    QString direction() const { return m_direction; }
    QString cdrId() const { return m_cdrId; }
    QString remoteCallerId() const { return m_remoteCallerId; }
    QString remoteName() const;
    bool containsRemoteName() const;
    QSharedPointer<zuv::contact> contact() const { return m_contact; }
    zuv::contact* contactItem() const;
    QString sectionName() const { return m_sectionName; }
    bool downloading() const { return m_downloading; }
    void setDownloading(bool value);
    // The second line of the new-recording notice.
    QString notificationText() const;

    bool parseFromJSON(const QJsonObject& object) override;
    // Nothing to take over: a recording never changes on the platform.
    bool update(QSharedPointer<zuv::listItem> other) override;

Q_SIGNALS:
    // The audio is in fileName, written whole.
    void downloadFinished(bool autoplay, const QString& fileName);

public Q_SLOTS:
    // Into fileName (a local file URL) or, when empty, into the cache.
    void download(bool autoplay, const QUrl& fileName);
    void download(bool autoplay);

private:
    // The name the platform sent, unless it stands for none.
    bool hasSentName() const;
    QString contactName() const;

    zuv::messagingContext& m_context;
    QString m_direction;
    QString m_cdrId;
    QString m_remoteCallerId;
    QString m_remoteNameText;
    QString m_remoteUserId;
    QString m_remoteContactId;
    QDateTime m_added;
    QString m_sectionName;
    int m_duration = 0;
    bool m_downloading = false;
    QSharedPointer<zuv::contact> m_contact;
};

} // namespace zuv
