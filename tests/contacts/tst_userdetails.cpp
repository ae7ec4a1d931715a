// The user-details editor against the platform stand-in: the own avatars
// (list, multipart upload, activation, removal), the custom fields of a user
// and a contact, and the removal of a contact by its creator.
#include "tests/support/timescale.h"

#include "contacts/avatar.h"
#include "contacts/contact.h"
#include "contacts/contacts.h"
#include "contacts/contactsmodel.h"
#include "contacts/field.h"
#include "contacts/userdetails.h"
#include "tests/calls/platformsession.h"
#include "tests/support/directorycontextdouble.h"

#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

using uploadFailure = zuv::userDetails::UploadFailure;

// 15 * 1024 * 1024 bytes. The limit itself still counts as allowed: the upload test sends exactly
// this many bytes, and the refusal test expects TooLarge at 15728641.
constexpr qint64 maxPicture = 15728640;

// The directory the client loads: the stand-in's demo user 1001 with its
// active avatar, a colleague, the demo user's own contact 50020, a common
// contact it created (50001) and one created by the colleague (50002).
QJsonObject smallCompany()
{
    // The same object serves as the signed-in user and as the first directory entry, so both
    // places agree on id 1001 and on avatar 400001.
    const QJsonObject own{{"id", "1001"}, {"name", "Demo"}, {"extension", "101"}, {"pbx_avatar_id", "400001"}};
    const QJsonArray users{own, QJsonObject{{"id", "1002"}, {"name", "Tess"}, {"extension", "102"}}};
    return {{"user", own}, {"icons", QJsonArray()}, {"users", users}};
}

// Creator and owner differ on purpose: 50001 and 50020 were created by 1001, 50002 by 1002, and
// the removal test picks its rows by that difference.
QJsonArray smallContacts()
{
    return {QJsonObject{{"id", "50001"}, {"name", "Acme"}, {"creator_pbx_user_id", "1001"}},
            QJsonObject{{"id", "50002"}, {"name", "Globex"}, {"creator_pbx_user_id", "1002"}},
            QJsonObject{{"id", "50020"}, {"name", "Initech"}, {"pbx_user_id", "1001"}, {"creator_pbx_user_id", "1001"}}};
}

// Keeps the list's order, so comparing two results checks the order as well as the members.
QStringList idsOf(const zuv::list& items)
{
    QStringList ids;
    for (const QSharedPointer<zuv::listItem>& item : items.items())
        ids.append(item->id());
    return ids;
}

} // namespace

// Qt Test runs the slots in the order declared here, and they share one session, model and editor.
// avatarListReplaces expects exactly two avatars and so has to come before the uploads, which add
// more; the removal test then empties the list. A new test must allow for what the earlier ones
// left behind.
class tst_userdetails : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void avatarListReplaces();
    void uploadSendsThePictureWithItsType_data();
    void uploadSendsThePictureWithItsType();
    void refusedUploadIsTold_data();
    void refusedUploadIsTold();
    void removedActiveAvatarGivesWayToTheFirst();
    void fieldsComeBackPushed_data();
    void fieldsComeBackPushed();
    void contactLeavesOnlyAfterItsRemoval_data();
    void contactLeavesOnlyAfterItsRemoval();

private:
    // initTestCase ends by checking that this is not null, which is why the tests use it without a
    // check.
    zuv::contact* own() const { return m_context.ownUser(); }
    // Takes the list id with its kind, such as "1001_user" or "50001_contact". The result is null
    // when the model has no such entry, and while a test holds the pointer the object outlives its
    // removal from the model.
    QSharedPointer<zuv::contact> entry(const QString& listId) const
    {
        return m_model.contactById(listId).objectCast<zuv::contact>();
    }
    // A file of that size in the test's folder, its first bytes the
    // picture's signature; returns its file URL.
    QString pictureFile(const QString& name, const QByteArray& signature, qint64 size = 64);
    // The requests of that method whose path starts with prefix.
    QJsonArray requestsOf(const QString& method, const QString& prefix);
    // Uploads a PNG picture and waits until the reloaded list shows it
    // active; its id, empty when it did not.
    QString uploadAndWait(const QString& fileUrl);
    // The own avatars were listed once since the requests were cleared.
    bool reloadedOnce();

    // Members are destroyed in reverse order, so the editor and the manager go before the model,
    // context and session whose pointers they were given. Keep the two unique_ptrs last.
    platformSession m_session;
    QTemporaryDir m_files;
    directoryContextDouble m_context;
    zuv::contactsModel m_model;
    std::unique_ptr<zuv::contacts> m_manager;
    std::unique_ptr<zuv::userDetails> m_editor;
};

void tst_userdetails::initTestCase()
{
    QVERIFY(m_files.isValid());
    QVERIFY(m_session.start());
    // The replies must be in place before the manager's init() below, which loads the directory.
    // Replies and failures are registered without the "/v1" that the recorded request paths carry.
    QVERIFY(m_session.platform.setReply("GET", "/combifetch", {{"json", smallCompany()}}));
    QVERIFY(m_session.platform.setReply("GET", "/user/contacts", {{"json", QJsonObject{{"contacts", smallContacts()}}}}));
    // The context is filled before the manager and the editor are built on it.
    m_context.restManager = m_session.rest.get();
    m_context.directory = &m_model.directory();
    m_manager = std::make_unique<zuv::contacts>(&m_context, &m_context, &m_model, m_session.events.get());
    m_editor = std::make_unique<zuv::userDetails>(&m_context, &m_model);
    // The spy is connected before init() so that the signal can't be missed.
    QSignalSpy loaded(m_manager.get(), &zuv::contacts::initialized);
    m_manager->init();
    QVERIFY(loaded.wait(scaledMs(platformSession::waitMs)));
    QVERIFY(own());
}

// Runs before each test function and again before each data row. A failure set by one row
// therefore can't reach the next, and the request counts start from zero; avatars, fields and
// contacts are not reset.
void tst_userdetails::init()
{
    QVERIFY(m_session.platform.clearFailures());
    QVERIFY(m_session.platform.clearRequests());
}

QString tst_userdetails::pictureFile(const QString& name, const QByteArray& signature, qint64 size)
{
    const QString path = m_files.filePath(name);
    QFile file(path);
    // Pads the signature with 'a' up to the size: a 64-byte PNG is 8 bytes of signature and 56 of
    // padding. An open or write that falls short gives an empty string instead of a URL. Closing
    // the file on return flushes it before the caller uses the URL.
    if (!file.open(QIODevice::WriteOnly) || file.write(signature) != signature.size()
        || file.write(QByteArray(size - signature.size(), 'a')) != size - signature.size())
        return {};
    return QUrl::fromLocalFile(path).toString();
}

// The method must match exactly, the path only at its start, so a trailing slash matters:
// "/v1/user/avatar/" finds the activation of one avatar but not the upload to "/v1/user/avatar".
QJsonArray tst_userdetails::requestsOf(const QString& method, const QString& prefix)
{
    QJsonArray found;
    for (const QJsonValue& request : m_session.platform.requests()) {
        if (request["method"].toString() == method && request["path"].toString().startsWith(prefix))
            found.append(request);
    }
    return found;
}

bool tst_userdetails::reloadedOnce()
{
    return m_session.platform.requestsTo("GET", "/v1/user/1001/avatar").size() == 1;
}

// Waits for the list's signals, in a running event loop: the network thread
// takes the picture through this thread in small chunks, which polling
// with sleeps would slow down a hundredfold.
QString tst_userdetails::uploadAndWait(const QString& fileUrl)
{
    // The id is given by the platform, so the new avatar is recognised as the one that was not in
    // the list before.
    const QStringList before = idsOf(*own()->avatars());
    const auto added = [&]() -> QString {
        for (const QSharedPointer<zuv::listItem>& item : own()->avatars()->items()) {
            if (!before.contains(item->id()) && item.objectCast<zuv::avatar>()->active())
                return item->id();
        }
        return {};
    };
    QSignalSpy listed(own()->avatars(), &zuv::list::countChanged);
    m_editor->qmlUploadAvatar(fileUrl);
    // One change of the count may not be the awaited one, so the list is looked at again after
    // each signal. The loop ends when the avatar is there and active, or when a full wait passes
    // without a signal.
    while (added().isEmpty() && listed.wait(scaledMs(platformSession::waitMs))) {
    }
    // Looks once more, so an avatar that became active without a further count change is still
    // found after the last wait.
    return added();
}

// The list replaces what the own user had; a record merges into the item
// with its id, and one of an owner outside the directory is dropped.
void tst_userdetails::avatarListReplaces()
{
    // This avatar exists only on the client. Its disappearance shows that the reply was applied
    // and that it replaced the list instead of adding to it.
    own()->avatars()->append(zuv::avatar::create("499999", "1001", &m_context));

    m_editor->init();
    QVERIFY(QTest::qWaitFor([&] { return !own()->avatars()->getById("499999"); }, scaledMs(platformSession::waitMs)));
    QCOMPARE(idsOf(*own()->avatars()), (QStringList{"400001", "400002"}));

    // Feeds two records in directly, with no request: 400002 is already listed and only turns
    // active, while 2999 is not in the directory, so 499998 must not appear.
    m_editor->parseAvatars({QJsonObject{{"id", "400002"}, {"pbx_user_id", "1001"}, {"active", true}},
                            QJsonObject{{"id", "499998"}, {"pbx_user_id", "2999"}, {"active", true}}});
    QCOMPARE(idsOf(*own()->avatars()), (QStringList{"400001", "400002"}));
    QVERIFY(own()->avatars()->getById("400002").objectCast<zuv::avatar>()->active());
}

void tst_userdetails::uploadSendsThePictureWithItsType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("type");

    const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // The explicit length is needed because the signature contains zero bytes; without it the
    // array would end after the first four.
    const QByteArray jpeg("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11);
    QTest::newRow("png") << "face.png" << png << qint64(64) << "image/png";
    // The type must not depend on the case of the file's extension.
    QTest::newRow("upper-case JPG") << "face.JPG" << jpeg << qint64(64) << "image/jpeg";
    QTest::newRow("jpeg") << "face.jpeg" << jpeg << qint64(64) << "image/jpeg";
    QTest::newRow("exactly 15 MiB") << "big.png" << png << maxPicture << "image/png";
}

// One multipart POST with the part "avatar", the file's name and its own
// type; the new avatar is activated, then the reloaded list shows it active.
void tst_userdetails::uploadSendsThePictureWithItsType()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, signature);
    QFETCH(qint64, size);
    QFETCH(QString, type);
    QSignalSpy failed(m_editor.get(), &zuv::userDetails::avatarUploadFailed);

    // Returns only once the reloaded list shows the avatar active, so the upload, the activation
    // and the reload have all been sent by the time they are counted.
    const QString added = uploadAndWait(pictureFile(name, signature, size));
    QVERIFY(!added.isEmpty());
    QVERIFY(reloadedOnce());
    QCOMPARE(failed.size(), 0);

    const QJsonArray uploads = requestsOf("POST", "/v1/user/avatar");
    QCOMPARE(uploads.size(), 1);
    QVERIFY(uploads[0]["headers"]["content-type"].toString().startsWith("multipart/form-data; boundary="));
    const QString body = uploads[0]["body"].toString();
    QVERIFY(body.contains(QStringLiteral("Content-Disposition: form-data; name=\"avatar\"; filename=\"%1\"").arg(name)));
    QVERIFY(body.contains("Content-Type: " + type + "\r\n"));
    const QJsonArray activations = requestsOf("PATCH", "/v1/user/avatar/");
    QCOMPARE(activations.size(), 1);
    // Ties the activation to the id that turned up in the list, not just to any avatar.
    QCOMPARE(activations[0]["path"].toString(), "/v1/user/avatar/" + added);
    QCOMPARE(activations[0]["body"].toString(), QStringLiteral("active=1"));
}

void tst_userdetails::refusedUploadIsTold_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("platformRefuses");
    QTest::addColumn<uploadFailure>("reason");

    const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QTest::newRow("one byte over 15 MiB") << "huge.png" << png << maxPicture + 1 << false << uploadFailure::TooLarge;
    // An empty name stands for a file that was never written; the test then builds a URL to
    // "gone.png".
    QTest::newRow("missing file") << "" << QByteArray() << qint64(0) << false << uploadFailure::Unreadable;
    // The file is readable and small, so its content and name are the only grounds left for
    // refusing it.
    QTest::newRow("not an image") << "notes.txt" << QByteArray("hello") << qint64(64) << false
                                  << uploadFailure::NotAnImage;
    QTest::newRow("platform refuses") << "face.png" << png << qint64(64) << true << uploadFailure::Refused;
}

void tst_userdetails::refusedUploadIsTold()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, signature);
    QFETCH(qint64, size);
    QFETCH(bool, platformRefuses);
    QFETCH(uploadFailure, reason);
    if (platformRefuses)
        QVERIFY(m_session.platform.setFailure("POST", "/user/avatar", 500));
    const QString url = name.isEmpty() ? QUrl::fromLocalFile(m_files.filePath("gone.png")).toString()
                                       : pictureFile(name, signature, size);
    const QStringList before = idsOf(*own()->avatars());
    QSignalSpy failed(m_editor.get(), &zuv::userDetails::avatarUploadFailed);

    m_editor->qmlUploadAvatar(url);
    // A refusal found on the client may be signalled during the call itself, and wait() counts
    // only new signals, so the spy is checked first.
    QVERIFY(!failed.isEmpty() || failed.wait(scaledMs(platformSession::waitMs)));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed[0][0].toString(), url);
    QCOMPARE(failed[0][1].value<uploadFailure>(), reason);
    // The three refusals made on the client must not send anything; only the platform's own
    // refusal follows a POST.
    QCOMPARE(requestsOf("POST", "/v1/user/avatar").size(), platformRefuses ? 1 : 0);
    QCOMPARE(idsOf(*own()->avatars()), before);
}

// Removing the active avatar makes the first remaining one active (with its
// activation sent); removing another one changes only the list; removing
// the last leaves none.
void tst_userdetails::removedActiveAvatarGivesWayToTheFirst()
{
    const QString png = pictureFile("removal.png", QByteArray("\x89PNG\r\n\x1a\n", 8));
    // Tops the list up to three, so the test also works when run alone: one active avatar, one to
    // take over and at least one other.
    while (own()->avatars()->count() < 3)
        QVERIFY(!uploadAndWait(png).isEmpty());
    // The uploads above sent activations of their own, which would spoil the count of one below.
    QVERIFY(m_session.platform.clearRequests());
    const QStringList ids = idsOf(*own()->avatars());
    // Makes the first avatar the active one, whichever upload was activated last.
    own()->setAvatarId(ids[0]);
    const auto removed = [&](const QString& id) {
        m_editor->qmlRemoveAvatar(id);
        return QTest::qWaitFor([&] { return !own()->avatars()->getById(id); }, scaledMs(platformSession::waitMs));
    };

    QVERIFY(removed(ids[0]));
    // Not waited for: the successor must already be set when the removed avatar has left the list.
    QCOMPARE(own()->avatarId(), ids[1]);
    QVERIFY(own()->selectedAvatar());
    QCOMPARE(own()->selectedAvatar()->id(), ids[1]);
    // The activation goes out over the network and may be recorded later than the change in the
    // list, hence the wait.
    QTRY_COMPARE_WITH_TIMEOUT(requestsOf("PATCH", "/v1/user/avatar/").size(), 1, scaledMs(platformSession::waitMs));
    const QJsonObject activation = requestsOf("PATCH", "/v1/user/avatar/").at(0).toObject();
    QCOMPARE(activation["path"].toString(), "/v1/user/avatar/" + ids[1]);
    QCOMPARE(activation["body"].toString(), QStringLiteral("active=1"));

    // Skips ids[0], already gone, and ids[1], now active, leaving the ones whose removal must not
    // touch the active avatar.
    for (const QString& other : ids.mid(2))
        QVERIFY(removed(other));
    QCOMPARE(own()->avatarId(), ids[1]);
    QCOMPARE(idsOf(*own()->avatars()), QStringList{ids[1]});

    QVERIFY(removed(ids[1]));
    QCOMPARE(own()->avatarId(), QString());
    QVERIFY(!own()->selectedAvatar());
    QCOMPARE(requestsOf("DELETE", "/v1/user/1001/avatar/").size(), ids.size());
    // Still the one activation from the first removal: neither the inactive avatars nor the last
    // one caused another.
    QCOMPARE(requestsOf("PATCH", "/v1/user/avatar/").size(), 1);
}

void tst_userdetails::fieldsComeBackPushed_data()
{
    QTest::addColumn<QString>("listId");
    QTest::addColumn<QString>("path");

    QTest::newRow("user") << "1001_user" << "/v1/user/1001/field";
    QTest::newRow("contact") << "50001_contact" << "/v1/contact/50001/field";
}

// The field shows once its event arrives, and leaves with the next one.
void tst_userdetails::fieldsComeBackPushed()
{
    QFETCH(QString, listId);
    QFETCH(QString, path);
    const QSharedPointer<zuv::contact> target = entry(listId);
    QVERIFY(target);
    // The space, "&", "+" and "=" all have a meaning in form encoding, so the value comes back
    // unchanged only if it was escaped on the way out.
    const QString value = QStringLiteral("R&D + 1=2");
    const auto added = [&]() -> QSharedPointer<zuv::field> {
        for (const QSharedPointer<zuv::listItem>& item : target->fields()->items()) {
            const auto candidate = item.objectCast<zuv::field>();
            if (candidate->value() == value && candidate->type() == "tag")
                return candidate;
        }
        return nullptr;
    };

    m_editor->qmlCreateField(target.data(), "tag", value);
    QVERIFY(QTest::qWaitFor([&] { return !added().isNull(); }, scaledMs(platformSession::waitMs)));
    QCOMPARE(requestsOf("POST", path).size(), 1);

    // Copied before the removal, since the field can't be looked up by its value once it has left
    // the list.
    const QString fieldId = added()->id();
    m_editor->qmlRemoveField(target.data(), added().data());
    QVERIFY(QTest::qWaitFor([&] { return !target->fields()->getById(fieldId); }, scaledMs(platformSession::waitMs)));
    QCOMPARE(requestsOf("DELETE", path + "/" + fieldId).size(), 1);
}

void tst_userdetails::contactLeavesOnlyAfterItsRemoval_data()
{
    QTest::addColumn<QString>("listId");
    QTest::addColumn<bool>("platformRefuses");
    QTest::addColumn<int>("deletes");
    QTest::addColumn<bool>("removed");

    // "deletes" is the number of DELETE requests expected and also tells whether the editor should
    // offer the removal; "removed" is the outcome.
    QTest::newRow("own contact") << "50020_contact" << false << 1 << true;
    // The user created this contact, so the request is sent, but the failure reply must leave the
    // contact in the model.
    QTest::newRow("platform refuses") << "50001_contact" << true << 1 << false;
    QTest::newRow("another user's contact") << "50002_contact" << false << 0 << false;
    QTest::newRow("a user") << "1002_user" << false << 0 << false;
}

void tst_userdetails::contactLeavesOnlyAfterItsRemoval()
{
    QFETCH(QString, listId);
    QFETCH(bool, platformRefuses);
    QFETCH(int, deletes);
    QFETCH(bool, removed);
    const QSharedPointer<zuv::contact> target = entry(listId);
    QVERIFY(target);
    const QString path = (target->isUser() ? "/v1/user/" : "/v1/contact/") + target->baseId();
    if (platformRefuses)
        QVERIFY(m_session.platform.setFailure("DELETE", "/contact/" + target->baseId(), 500));
    QSignalSpy gone(m_editor.get(), &zuv::userDetails::contactRemoved);
    QSignalSpy kept(m_editor.get(), &zuv::userDetails::contactRemovalFailed);
    // The permission doesn't foresee the platform's answer: it is true for 50001 too, although
    // that removal will be refused.
    QCOMPARE(m_editor->canRemoveContact(target.data()), deletes == 1);

    m_editor->qmlRemoveContact(target.data());
    // Still present right after the call, because the entry may leave only once the platform has
    // confirmed.
    QVERIFY(entry(listId));
    QSignalSpy& told = removed ? gone : kept;
    QVERIFY(!told.isEmpty() || told.wait(scaledMs(platformSession::waitMs)));
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0][0].toString(), listId);
    // Exactly one of the two signals may come, so a removal is never reported as both done and
    // failed.
    QCOMPARE(gone.size() + kept.size(), 1);
    QCOMPARE(entry(listId).isNull(), removed);
    QCOMPARE(requestsOf("DELETE", path).size(), deletes);
}

QTEST_MAIN(tst_userdetails)
#include "tst_userdetails.moc"
