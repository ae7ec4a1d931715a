#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include <functional>
#include <optional>

namespace zuv {

class avatar;
class contact;
class contactsModel;
class directoryContext;
class field;
class networkRequest;

// The changes the user-details view makes to directory entries: the own
// user's pictures (list, upload, active one, removal), the custom fields of
// a user or contact, and the removal of a contact the own user created. It
// keeps no entries of its own: the own user comes from the context, the
// entries from the directory, and field changes come back as pushed events.
class userDetails : public QObject
{
    Q_OBJECT

public:
    // Why an upload did not happen or failed.
    enum class UploadFailure { Unreadable, TooLarge, NotAnImage, Refused };
    Q_ENUM(UploadFailure)

    // The largest picture the platform takes.
    static constexpr qint64 maxAvatarBytes = 15 * 1024 * 1024;

    // context and directory must outlive the editor.
    userDetails(const zuv::directoryContext* context, zuv::contactsModel* directory, QObject* parent = nullptr);

    // Merges avatar records into the avatars of the directory entries that
    // own them; one whose owner is not in the directory is dropped.
    void parseAvatars(const QJsonArray& avatars);

public Q_SLOTS:
    // Loads the own user's avatars.
    void init();
    // type: "work", "mobile", "number", "home", "email", "tag" or "custom".
    void qmlCreateField(zuv::contact* entry, const QString& type, const QString& value);
    void qmlRemoveField(zuv::contact* entry, zuv::field* entryField);
    void qmlPatchAvatar(zuv::avatar* picture, bool active);
    // fileName: a file URL as a file dialog gives it.
    void qmlUploadAvatar(const QString& fileName);
    void qmlRemoveAvatar(const QString& avatarId);
    // Only the contact's creator may remove it; it leaves the directory
    // once the platform has removed it.
    void qmlRemoveContact(zuv::contact* entry);
    // Whether the own user may remove the entry: a contact it created.
    bool canRemoveContact(zuv::contact* entry) const;

Q_SIGNALS:
    // The picture was not sent, or the platform did not take it.
    void avatarUploadFailed(const QString& fileName, zuv::userDetails::UploadFailure reason);
    // The contact has left the directory (list id).
    void contactRemoved(const QString& contactId);
    // The contact stays: the own user may not remove it, or the platform
    // refused.
    void contactRemovalFailed(const QString& contactId);

private:
    void onAvatarList(const QByteArray& reply);
    // The picture's bytes; nothing (refused and told) when it cannot go up.
    std::optional<QByteArray> readPicture(const QString& fileName, const QString& path);
    void onUploaded(const QByteArray& reply, const QString& fileName);
    void onAvatarRemoved(const QString& avatarId);
    // Logged and told to the view.
    void refuseUpload(const QString& fileName, zuv::userDetails::UploadFailure reason, const QString& warning);
    zuv::networkRequest* patchAvatar(const QString& avatarId, bool active);
    // The sent request, null when nothing was sent (logged).
    zuv::networkRequest* send(const QString& operation, QNetworkAccessManager::Operation verb,
                              const QStringList& segments, const QByteArray& body = {},
                              const std::function<void(zuv::networkRequest&)>& onReply = {},
                              const QVariantHash& values = {});
    void warn(const QString& text, const QString& data = {}) const;

    const zuv::directoryContext* m_context;
    zuv::contactsModel* m_directory;
};

} // namespace zuv
