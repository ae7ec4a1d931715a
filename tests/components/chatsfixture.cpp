/*
 * Gives the chat views' cases a messaging feature that borrows the program's services and
 * directory but sends its requests to a recorder. The constructor makes the recorder, then the
 * REST layer on it, then the feature that is handed both the REST layer and the shell, so the
 * order of these steps matters. Rooms and messages are parsed from JSON records and appended to
 * the feature's own lists, where the views read them. ZUV_API_URL is one variable for the whole
 * process, so the entry points that lead to requests point it at this recorder again first.
 */
#include "chatsfixture.h"

#include "platformrecorder.h"
#include "tests/support/timescale.h"

#include "app/application.h"
#include "app/models.h"
#include "app/modules.h"
#include "backend/restapimanager.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "contacts/directoryfeature.h"
#include "messaging/chat.h"
#include "messaging/chatmessage.h"
#include "messaging/messagingfeature.h"
#include "backend/featureservices.h"
#include "backend/featureshell.h"
#include "backend/services.h"

#include <QJsonDocument>

// The window of the fixture's feature: nothing is shown or opened, and the
// user is always looking.
class chatsFixture::shell final : public zuv::featureShell
{
public:
    void showNotification(const QString&, const QString&, int, const QJsonObject&) override {}
    void removeNotification(const QString&) override {}
    void navigateTo(const QString&, const QJsonObject&) override {}
    bool isWindowActive() const override { return true; }
    QString currentModuleObjectName() const override { return {}; }
    QString currentSubmoduleObjectName() const override { return {}; }
};

chatsFixture::chatsFixture(zuv::application& app, QObject* parent)
    : QObject(parent)
    , m_app(app)
    , m_platform(std::make_unique<platformRecorder>())
    , m_shell(std::make_unique<shell>())
{
    connect(m_platform.get(), &platformRecorder::requestsChanged, this, &chatsFixture::requestsChanged);
    m_rest = m_platform->makeRest();
    // This is a local copy of the program's services: swapping its REST layer, events and
    // permission lookup changes nothing for the program itself.
    zuv::featureServices shared = zuv::featureServices::of(*app.services(), m_shell.get());
    shared.rest = m_rest.get();
    shared.events = nullptr;
    zuv::permissions* acl = app.services()->permissions();
    // The hash is read at each call, so a permission set later applies without rebuilding the
    // feature. A stored 0 counts as set and denies everything: after setDepartmentPermission("3",
    // 0) the answer for "3" is 0, while a department without an entry gets the program's bits.
    shared.departmentPermission = [this, acl](const QString& id) {
        return m_departmentPermissions.value(id, acl->departmentPermission(id));
    };
    zuv::directoryFeature* directory = app.modules()->directory();
    m_feature = std::make_unique<zuv::messagingFeature>(shared, directory->contactsModel(),
                                                        app.modules()->callsFeature()->outgoingNumbers(),
                                                        app.modules()->callsFeature());
    // Called once by hand for the user already known, since the signal reports only later changes.
    // The feature is the connection's context object, so the directory, which outlives it, stops
    // calling this once the feature is destroyed.
    const auto followOwnUser = [this, directory] { m_feature->setOwnUser(directory->ownUser()); };
    followOwnUser();
    connect(directory, &zuv::directoryFeature::ownUserChanged, m_feature.get(), followOwnUser);
    connect(directory, &zuv::directoryFeature::searchTextChanged, m_feature.get(),
            [this, directory] { m_feature->setSearchText(directory->searchText()); });
    zuv::messagingFeature::setQmlInstance(m_feature.get());
}

// The rooms go before the feature they hold.
chatsFixture::~chatsFixture()
{
    clear();
}

// Requests build their addresses on the deployment's API address, which
// the other fixtures point at their own recorders when they start.
void chatsFixture::useRecorder()
{
    qputenv("ZUV_API_URL", m_platform->url().toString().toUtf8());
}

QObject* chatsFixture::manager()
{
    useRecorder();
    return m_feature->chatsManager();
}

zuv::messagingFeature& chatsFixture::messaging()
{
    useRecorder();
    return *m_feature;
}

QObject* chatsFixture::addRoom(const QJsonObject& record)
{
    useRecorder();
    // The room is parsed before it is appended, so the list's views first see it filled. The list
    // holds the shared pointer; the caller gets a bare pointer with no share in the ownership.
    auto room = QSharedPointer<zuv::chat>::create(*m_feature);
    room->parseFromJSON(record);
    m_feature->chats()->append(room);
    // The new room has to be in the source list before the visible rooms are worked out again.
    m_feature->visibleChats()->invalidate();
    return room.data();
}

int chatsFixture::scaledMs(int ms) const
{
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::scaledMs(ms);
}

QObject* chatsFixture::addMessage(QObject* item, const QJsonObject& record)
{
    // The cast gives null for a null item as well as for an object of another type, so both return
    // null and add nothing.
    auto* room = qobject_cast<zuv::chat*>(item);
    if (!room)
        return nullptr;
    auto message = QSharedPointer<zuv::chatMessage>::create(*m_feature);
    message->parseFromJSON(record);
    room->messages()->append(message);
    return message.data();
}

void chatsFixture::setAllRowsCount(QObject* item, int count)
{
    if (auto* room = qobject_cast<zuv::chat*>(item))
        room->setAllRowsCount(count);
}

void chatsFixture::setWrittingContact(QObject* item, const QString& listId)
{
    // An id without a directory entry gives a null pointer, which is passed on and leaves nobody
    // typing.
    if (auto* room = qobject_cast<zuv::chat*>(item))
        room->setWrittingContact(m_app.modules()->directory()->contactsModel()->contactById(listId).objectCast<zuv::contact>());
}

void chatsFixture::setDepartmentPermission(const QString& departmentId, int bits)
{
    m_departmentPermissions.insert(departmentId, bits);
}

void chatsFixture::clear()
{
    m_departmentPermissions.clear();
    // The selection goes before the list is emptied, so the feature does not keep a selected room
    // that has left it. The requests are forgotten last, which also drops those the steps above
    // may have caused.
    m_feature->writeSelectedChat(nullptr);
    m_feature->chats()->clear();
    clearRequests();
}

QStringList chatsFixture::requests() const
{
    return m_platform->requests();
}

void chatsFixture::clearRequests()
{
    m_platform->clear();
}

void chatsFixture::abortRequests()
{
    m_rest->abortAll();
}

void chatsFixture::setReply(const QString& verbAndPath, int status, const QJsonObject& json)
{
    useRecorder();
    m_platform->setReply(verbAndPath, status, QJsonDocument(json).toJson(QJsonDocument::Compact));
}
