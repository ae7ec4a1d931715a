/*
 * Drives the contact-centre feature's queues from JSON records through the queues manager's own
 * parsing step. restart() imitates a new program start: it saves the settings, takes the queue
 * order back from the file, empties the lists and loads the records again, so the order in memory
 * is the one that was really stored. clear() empties that order as well as the lists, and also
 * runs at destruction.
 */
#include "queuesmodulefixture.h"

#include "contactcentrerig.h"

#include "app/application.h"
#include "contactcentre/contactcentrefeature.h"
#include "contactcentre/queuehistory.h"
#include "settings/settings.h"
#include "settings/user.h"

#include <QFile>
#include <QJsonDocument>
#include <QMetaObject>
#include <QSharedPointer>

queuesModuleFixture::queuesModuleFixture(zuv::application& app, contactCentreRig& rig, QObject* parent)
    : QObject(parent)
    , m_app(app)
    , m_feature(rig.feature())
{
}

// The rows hold the rig's feature, which goes after the fixture.
queuesModuleFixture::~queuesModuleFixture()
{
    clear();
}

// The step is called by name through the meta-object, so renaming it there would not fail to
// compile here. The direct connection makes it run before load() returns.
void queuesModuleFixture::load(const QJsonArray& records)
{
    // The manager's own step for the queues of a combined load.
    QMetaObject::invokeMethod(m_feature.queuesManager(), "parseQueues", Qt::DirectConnection,
                              Q_ARG(QJsonArray, records));
}

bool queuesModuleFixture::restart(const QJsonArray& records)
{
    zuvPref::user* shared = m_app.settings()->selectedUserShared();
    if (!shared)
        return false;
    m_app.settings()->save();
    QFile file(zuv::settings::sharedFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonArray users = QJsonDocument::fromJson(file.readAll()).object().value("users").toArray();
    QJsonArray storedOrder;
    bool found = false;
    for (const QJsonValue& user : users) {
        zuvPref::user reread;
        reread.parseFromJSON(user.toObject());
        // The file holds a list of users; the login picks out the record of the selected one.
        if (reread.login() != shared->login())
            continue;
        storedOrder = reread.queuesOrder();
        found = true;
    }
    // Each failure returns before the order in memory or the lists are touched.
    if (!found)
        return false;
    // What the next start knows is what the file holds.
    shared->setQueuesOrder(QJsonArray());
    shared->setQueuesOrder(storedOrder);
    m_feature.writeSelectedQueue(nullptr);
    m_feature.queuesCallers()->clear();
    m_feature.queues()->clear();
    load(records);
    return true;
}

void queuesModuleFixture::clear()
{
    m_feature.writeSelectedQueue(nullptr);
    m_feature.queuesCallers()->clear();
    m_feature.queues()->clear();
    m_feature.allQueuesHistory()->clear();
    if (zuvPref::user* shared = m_app.settings()->selectedUserShared())
        shared->setQueuesOrder(QJsonArray());
}

QObject* queuesModuleFixture::addHistoryRow(QObject* rows, const QJsonObject& record)
{
    // Anything that is not a list, null included, ends up as null here, and no row is made.
    auto* list = qobject_cast<zuv::list*>(rows);
    if (!list)
        return nullptr;
    auto row = QSharedPointer<zuv::queueHistory>::create(m_feature);
    row->parseFromJSON(record);
    list->append(row);
    return row.data();
}
