/*
 * Loads the omnichannel groups and keeps those with a web chat channel in the context's list.
 * init() sends the request and returns at once; when the reply finishes, omnigroupConfigReceived
 * parses it, updates the list and then announces the groups one by one.
 */
#include "contactcentre/omnigroups.h"

#include "backend/networkrequest.h"
#include "base/list.h"
#include "base/logger.h"
#include "contactcentre/contactcentrecontext.h"
#include "contacts/directoryrequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace zuv {

namespace {

// The groups reach queued slots and QML as plain object pointers: Qt adds
// the conversion of a shared pointer to a QObject to QObject* when the type
// is registered.
bool registerOmnigroupTypes()
{
    return qRegisterMetaType<QSharedPointer<omnigroup>>() > 0;
}

} // namespace

omnigroups::omnigroups(contactCentreContext& context, QObject* parent) : QObject(parent), m_context(context)
{
    // The static makes the registration run once per process, however many managers are built.
    static const bool registered = registerOmnigroupTypes();
    Q_UNUSED(registered)
    setObjectName(QStringLiteral("omnigroups"));
}

void omnigroups::init()
{
    const QString module = logger::classModule(this);
    logger::instance()->info(module, QStringLiteral("initiating omnigroups"));
    networkRequest* sent =
        directoryRequest::send(this, m_context.rest(), QStringLiteral("init"), QNetworkAccessManager::GetOperation,
                               {QStringLiteral("user"), QStringLiteral("omnigroup")});
    if (!sent)
        return;
    // The module name is captured by value because the handler runs after init() has returned.
    connect(sent, &networkRequest::errorOccurred, this, [module](QNetworkReply::NetworkError code) {
        logger::instance()->warning(module, QStringLiteral("error when sending get channels request: ") +
                                                QString::number(int(code)));
    });
    connect(sent, &networkRequest::finished, this, &omnigroups::omnigroupConfigReceived);
}

void omnigroups::omnigroupConfigReceived()
{
    // The reply is found through sender(), so this works only as a slot called by the request's
    // signal; a direct call returns here.
    auto* reply = qobject_cast<networkRequest*>(sender());
    list* hub = m_context.omnigroups();
    if (!reply)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    if (!document.isArray()) {
        // Keeps the groups already known rather than losing them to a bad reply.
        logger::instance()->warning(logger::classModule(this), QStringLiteral("omnigroups reply is no list"));
        return;
    }
    QList<QSharedPointer<listItem>> kept;
    QList<QSharedPointer<omnigroup>> created;
    QSet<QString> ids;
    for (const QJsonValue& element : document.array()) {
        auto group = QSharedPointer<omnigroup>::create();
        group->parseFromJSON(element.toObject());
        // The first group with an id wins: ids 5, 7, 5 keep two groups. Groups without web chat
        // are dropped before their id is noted.
        if (!group->hasWebchat() || ids.contains(group->id()))
            continue;
        ids.insert(group->id());
        kept.append(group);
        created.append(group);
    }
    // The list is updated before the signals, so their receivers meet the new state. An empty
    // array gets this far too and is passed on as an empty list. Each kept group is announced on
    // every reply, even when its id was listed before.
    hub->update(kept);
    for (const QSharedPointer<omnigroup>& group : std::as_const(created))
        Q_EMIT omnigroupCreated(group);
}

} // namespace zuv
