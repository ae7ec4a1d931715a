/*
 * Fills one recording from the platform's JSON, chooses the name to show for the remote party, and
 * has the audio fetched into a file. parseFromJSON comes first: it stores the fields and looks up
 * the contact, and the name getters then choose among these on each call. A download is handed to
 * downloadFile, whose callbacks clear the downloading flag and emit downloadFinished.
 */
#include "messaging/recording.h"

#include "base/logger.h"
#include "base/utility.h"
#include "calls/jsonrecord.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "messaging/downloadfile.h"

namespace zuv {

recording::recording(messagingContext& context)
    : m_context(context)
{
}

bool recording::hasSentName() const
{
    // The text "Missing", in any letter case, counts as no name, so remoteName goes on to the
    // number.
    return !m_remoteNameText.isEmpty() && m_remoteNameText.compare(QLatin1String("Missing"), Qt::CaseInsensitive) != 0;
}

QString recording::contactName() const
{
    return m_contact ? m_contact->fullName() : QString();
}

QString recording::remoteName() const
{
    const QString name = contactName();
    if (!name.isEmpty())
        return name;
    return hasSentName() ? m_remoteNameText : m_remoteCallerId;
}

bool recording::containsRemoteName() const
{
    return !contactName().isEmpty() || hasSentName();
}

QString recording::notificationText() const
{
    return containsRemoteName() ? remoteName() : m_remoteCallerId;
}

contact* recording::contactItem() const
{
    return m_contact.data();
}

void recording::setDownloading(bool value)
{
    if (store(m_downloading, value))
        Q_EMIT dataChanged();
}

bool recording::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    // Without an id in the object the item keeps the one it has.
    if (const std::optional<QString> id = record.text("id"))
        setId(*id);
    record.readText("pbx_cdr_id", m_cdrId);
    record.readText("direction", m_direction);
    record.readText("remote_pbx_user_id", m_remoteUserId);
    record.readText("remote_pbx_contact_id", m_remoteContactId);
    record.readText("remote_name", m_remoteNameText);
    record.readText("remote_callerid", m_remoteCallerId);
    record.readDateTime("added", m_added);
    record.readInt("duration", m_duration);

    const contactsModel* directory = m_context.directory();
    // The user id wins when both are sent: user 12 and contact 34 look up 12_user. With neither,
    // the key is empty and m_contact stays as it was.
    const QString listId = !m_remoteUserId.isEmpty()      ? m_remoteUserId + QStringLiteral("_user")
                           : !m_remoteContactId.isEmpty() ? m_remoteContactId + QStringLiteral("_contact")
                                                          : QString();
    // Without a directory the contact becomes null, and remoteName falls back to the sent name or
    // the number.
    if (!listId.isEmpty())
        m_contact = directory ? directory->contactById(listId).objectCast<zuv::contact>() : nullptr;
    if (m_added.isValid())
        m_sectionName = utility::formatDate(m_added, QStringLiteral("ddd MMMM d yyyy"));
    Q_EMIT dataChanged();
    // Missing fields are not reported here, so callers check the values they need, as
    // recordingEvent does with the duration.
    return true;
}

bool recording::update(QSharedPointer<listItem> other)
{
    if (!other) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("update: item pointer is null"));
        return false;
    }
    Q_EMIT dataChanged();
    return true;
}

void recording::download(bool autoplay, const QUrl& fileName)
{
    // The id is used twice: for id 7 in the path parts recording, stored, 7, wav and in the file
    // name recording_7.wav.
    downloadFile::start(
        m_context, this,
        {{QStringLiteral("recording"), QStringLiteral("stored"), id(), QStringLiteral("wav")},
         QStringLiteral("recording_"), id(), QStringLiteral(".wav"), QStringLiteral("recording"),
         tr("Recording not downloaded"), downloadFile::recordingMaxBytes},
        autoplay, fileName, [this] { setDownloading(false); },
        [this](bool play, const QString& path) { Q_EMIT downloadFinished(play, path); });
}

void recording::download(bool autoplay)
{
    download(autoplay, QUrl());
}

} // namespace zuv
