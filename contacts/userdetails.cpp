/*
 * Turns the views' requests about the own user's pictures, an entry's fields and contacts into
 * REST calls and brings the replies back into the directory's objects. Requests go through send(),
 * except the picture upload, which builds its own multipart request. An upload runs in a chain:
 * the file is checked and read, posted, made active with patchAvatar(), and then init() loads the
 * list again. Replies arrive later, so handlers that need the own user look it up anew and do
 * nothing but warn when there is none.
 */
#include "contacts/userdetails.h"

#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "base/logger.h"
#include "base/utility.h"
#include "contacts/avatar.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "contacts/directorycontext.h"
#include "contacts/directoryrequest.h"
#include "contacts/field.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>

#include <memory>
#include <optional>

namespace zuv {

namespace {

// "user" or "contact" and the platform id: where an entry's fields live.
QStringList entryPath(const contact& entry)
{
    // The suffix of the list id alone decides the kind: an id that does not end in exactly "_user"
    // is addressed as a contact. The path itself carries baseId(), not the list id.
    const bool user = entry.id().endsWith(QStringLiteral("_user"));
    return {user ? QStringLiteral("user") : QStringLiteral("contact"), entry.baseId()};
}

QByteArray activeBody(bool active)
{
    return active ? QByteArrayLiteral("active=1") : QByteArrayLiteral("active=0");
}

} // namespace

// A null context is replaced by directoryContext::none(), so m_context is dereferenced everywhere
// without a test. The directory gets no such substitute and must not be null once replies are
// handled.
userDetails::userDetails(const directoryContext* context, contactsModel* directory, QObject* parent)
    : QObject(parent)
    , m_context(context ? context : &directoryContext::none())
    , m_directory(directory)
{
}

void userDetails::init()
{
    const contact* own = m_context->ownUser();
    if (!own) {
        warn(QStringLiteral("browseAvatars: own user is null"));
        return;
    }
    send(QStringLiteral("browseAvatars"), QNetworkAccessManager::GetOperation,
         {QStringLiteral("user"), own->baseId(), QStringLiteral("avatar")}, {},
         [this](networkRequest& reply) { onAvatarList(reply.readAll()); });
}

void userDetails::onAvatarList(const QByteArray& reply)
{
    contact* own = m_context->ownUser();
    if (!own) {
        warn(QStringLiteral("browseAvatars reply: own user is null"));
        return;
    }
    // Emptied before parsing, so pictures the platform no longer lists disappear. A reply that is
    // not a JSON array parses to an empty one and leaves the list empty.
    own->avatars()->clear();
    parseAvatars(QJsonDocument::fromJson(reply).array());
}

void userDetails::parseAvatars(const QJsonArray& avatars)
{
    for (const QJsonValue& value : avatars) {
        auto parsed = QSharedPointer<avatar>::create(m_context);
        parsed->parseFromJSON(value.toObject());
        // The picture goes to the entry its own user id names, which need not be the own user; one
        // whose owner is not in the directory is skipped.
        const QSharedPointer<contact> owner = m_directory->contactById(parsed->userId()).objectCast<contact>();
        if (!owner)
            continue;
        // A known id is updated in place, so the list keeps its object and an id that comes twice
        // in one reply gives one entry.
        if (const QSharedPointer<listItem> known = owner->avatars()->getById(parsed->id()))
            known->update(parsed);
        else
            owner->avatars()->append(parsed);
    }
}

void userDetails::qmlCreateField(contact* entry, const QString& type, const QString& value)
{
    if (!entry)
        return;
    // Type and value are escaped before they are joined, because a raw "&" in a value would start
    // another parameter. The entry's own fields are not touched here.
    send(QStringLiteral("qmlCreateField"), QNetworkAccessManager::PostOperation,
         entryPath(*entry) << QStringLiteral("field"),
         "field=" + utility::escape(value) + "&type=" + utility::escape(type));
}

void userDetails::qmlRemoveField(contact* entry, field* entryField)
{
    if (!entry || !entryField)
        return;
    send(QStringLiteral("qmlRemoveField"), QNetworkAccessManager::DeleteOperation,
         entryPath(*entry) << QStringLiteral("field") << entryField->id());
}

void userDetails::qmlPatchAvatar(avatar* picture, bool active)
{
    if (picture)
        patchAvatar(picture->id(), active);
}

// Returns the sent request, or null when none was sent; onUploaded() relies on this to know
// whether a signal will follow.
networkRequest* userDetails::patchAvatar(const QString& avatarId, bool active)
{
    return send(QStringLiteral("qmlPatchAvatar"), QNetworkAccessManager::CustomOperation,
                {QStringLiteral("user"), QStringLiteral("avatar"), avatarId}, activeBody(active));
}

// The part carries the picture's own type, found from its content and name
// (any case of the suffix), and the boundary is Qt's random one, which the
// picture's bytes cannot end early.
void userDetails::qmlUploadAvatar(const QString& fileName)
{
    // The path serves file access, while fileName stays as the view gave it and is what
    // avatarUploadFailed reports back.
    const QString path = utility::qmlUrlToFilePath(fileName);
    // On failure readPicture() has already logged and signalled the reason, so a second report
    // here would be a duplicate.
    const std::optional<QByteArray> bytes = readPicture(fileName, path);
    if (!bytes)
        return;
    restAPIManager* rest = m_context->rest();
    if (!rest) {
        refuseUpload(fileName, UploadFailure::Refused, QStringLiteral("qmlUploadAvatar: no network manager"));
        return;
    }
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, QMimeDatabase().mimeTypeForFile(path).name());
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QByteArray("form-data; name=\"avatar\"; filename=\"")
                       + utility::escape(QFileInfo(path).fileName()) + '"');
    part.setBody(*bytes);
    auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    parts->append(part);
    auto request = std::make_unique<networkRequest>(
        QNetworkAccessManager::PostOperation,
        QNetworkRequest(apiUrl::build(rest->apiBase(), {QStringLiteral("user"), QStringLiteral("avatar")})),
        QByteArray());
    request->setMultiPart(parts);
    // Taken before the move below empties the unique_ptr. Both signals are connected before
    // sending, so an early result is not missed.
    networkRequest* sent = request.get();
    connect(sent, &networkRequest::finished, this, [this, sent, fileName] { onUploaded(sent->readAll(), fileName); });
    connect(sent, &networkRequest::errorOccurred, this, [this, fileName] {
        refuseUpload(fileName, UploadFailure::Refused, QStringLiteral("qmlUploadAvatar: the platform refused"));
    });
    rest->send(std::move(request));
}

// At most one byte past the limit is read, so that a device without a size
// (a pipe) or a file that grew is bounded too.
std::optional<QByteArray> userDetails::readPicture(const QString& fileName, const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        refuseUpload(fileName, UploadFailure::Unreadable, QStringLiteral("qmlUploadAvatar: file cannot be read"));
        return std::nullopt;
    }
    if (!QMimeDatabase().mimeTypeForFile(path).name().startsWith(QLatin1String("image/"))) {
        refuseUpload(fileName, UploadFailure::NotAnImage, QStringLiteral("qmlUploadAvatar: not an image"));
        return std::nullopt;
    }
    // The extra byte tells a file of exactly maxAvatarBytes, which passes, from a longer one,
    // which is refused.
    QByteArray bytes = file.read(maxAvatarBytes + 1);
    // read() also returns an empty array on failure, so the error state has to be asked to tell
    // that from an empty file.
    if (file.error() != QFileDevice::NoError) {
        refuseUpload(fileName, UploadFailure::Unreadable, QStringLiteral("qmlUploadAvatar: file cannot be read"));
        return std::nullopt;
    }
    if (bytes.size() > maxAvatarBytes) {
        refuseUpload(fileName, UploadFailure::TooLarge, QStringLiteral("Too large image, max 15MBytes allowed"));
        return std::nullopt;
    }
    return bytes;
}

// The list is read again once the new picture is the active one, so that it
// shows as such.
void userDetails::onUploaded(const QByteArray& reply, const QString& fileName)
{
    // Expects {"avatar": {"id": ...}}. A missing level reads as an empty object, so the one test
    // for an empty id covers malformed replies too.
    const QString id = utility::parseString(QJsonDocument::fromJson(reply).object()
                                                .value(QStringLiteral("avatar")).toObject().value(QStringLiteral("id")));
    if (id.isEmpty()) {
        refuseUpload(fileName, UploadFailure::Refused, QStringLiteral("qmlUploadAvatar: no avatar in the reply"));
        return;
    }
    networkRequest* activation = patchAvatar(id, true);
    // Without a request no signal would come, so the list is loaded directly.
    if (!activation) {
        init();
        return;
    }
    connect(activation, &networkRequest::finished, this, &userDetails::init);
    // The picture is already uploaded even if activating it fails, so the list is loaded again in
    // both cases.
    connect(activation, &networkRequest::errorOccurred, this, &userDetails::init);
}

void userDetails::refuseUpload(const QString& fileName, UploadFailure reason, const QString& warning)
{
    logger::instance()->warning(logger::classModule(this), warning, QStringLiteral("fileName: ") + fileName);
    Q_EMIT avatarUploadFailed(fileName, reason);
}

void userDetails::qmlRemoveAvatar(const QString& avatarId)
{
    const contact* own = m_context->ownUser();
    if (!own || avatarId.isEmpty()) {
        warn(QStringLiteral("qmlRemoveAvatar: own user is null or avatar id is empty"), avatarId);
        return;
    }
    // The id travels with the request as a value, and the reply handler reads it back from there.
    send(QStringLiteral("qmlRemoveAvatar"), QNetworkAccessManager::DeleteOperation,
         {QStringLiteral("user"), own->baseId(), QStringLiteral("avatar"), avatarId}, {},
         [this](networkRequest& reply) { onAvatarRemoved(reply.value(QStringLiteral("avatarId")).toString()); },
         {{QStringLiteral("avatarId"), avatarId}});
}

void userDetails::onAvatarRemoved(const QString& avatarId)
{
    contact* own = m_context->ownUser();
    if (!own) {
        warn(QStringLiteral("qmlRemoveAvatar reply: own user is null"));
        return;
    }
    // Read before the list and the active id change. With pictures A, B, C and A active, removing
    // A makes B active; removing B leaves A active and sends nothing.
    const bool wasActive = own->avatarId() == avatarId;
    own->avatars()->remove(avatarId);
    if (!wasActive)
        return;
    auto* next = qobject_cast<avatar*>(own->avatars()->itemAt(0));
    // With no picture left, the active id becomes empty, the selection null, and no activation is
    // sent.
    own->setAvatarId(next ? next->id() : QString());
    own->setSelectedAvatar(next);
    if (next)
        patchAvatar(next->id(), true);
}

bool userDetails::canRemoveContact(contact* entry) const
{
    const contact* own = m_context->ownUser();
    // The test for an empty creator id matters because it would otherwise equal an empty own id.
    return entry && own && entry->isContact() && !entry->creatorId().isEmpty() && entry->creatorId() == own->baseId();
}

// The entry leaves the directory only once the platform has removed it: a
// refused removal keeps it, and the view hears either way.
void userDetails::qmlRemoveContact(contact* entry)
{
    // Copied now because the callbacks run later, when the entry may be gone; they capture the id
    // and not the pointer. A null entry is reported with an empty id.
    const QString listId = entry ? entry->id() : QString();
    if (!canRemoveContact(entry)) {
        warn(QStringLiteral("qmlRemoveContact: invalid contact or not creator, removal skipped"));
        Q_EMIT contactRemovalFailed(listId);
        return;
    }
    networkRequest* sent = send(QStringLiteral("qmlRemoveContact"), QNetworkAccessManager::DeleteOperation,
                                {QStringLiteral("contact"), entry->baseId()}, {}, [this, listId](networkRequest&) {
                                    // Removed before the signal, so listeners find the directory
                                    // already without the entry.
                                    m_directory->removeContact(listId);
                                    Q_EMIT contactRemoved(listId);
                                });
    // No request means neither callback will run, so the failure is signalled here.
    if (!sent) {
        Q_EMIT contactRemovalFailed(listId);
        return;
    }
    connect(sent, &networkRequest::errorOccurred, this, [this, listId] {
        warn(QStringLiteral("qmlRemoveContact: the platform refused the removal"), listId);
        Q_EMIT contactRemovalFailed(listId);
    });
}

networkRequest* userDetails::send(const QString& operation, QNetworkAccessManager::Operation verb,
                                  const QStringList& segments, const QByteArray& body,
                                  const std::function<void(networkRequest&)>& onReply, const QVariantHash& values)
{
    return directoryRequest::send(this, m_context->rest(), operation, verb, segments, body, onReply, {}, values);
}

void userDetails::warn(const QString& text, const QString& data) const
{
    logger::instance()->warning(logger::classModule(this), text, data);
}

} // namespace zuv
