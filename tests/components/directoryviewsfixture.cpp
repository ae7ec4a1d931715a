/*
 * Lets the cases of the directory views add single entries from JSON records to the program's
 * directory, with their requests going to a recorder. The first addEntry() starts the recorder,
 * the REST layer and the scheduler, so merely constructing the fixture leaves the API address
 * alone. Entries, profiles and scheduler share one context, which is why the REST layer is put
 * into it before any of them is made. clear() empties the lists but keeps these parts for the next
 * case.
 */
#include "directoryviewsfixture.h"

#include "platformrecorder.h"

#include "backend/restapimanager.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "contacts/directoryfeature.h"
#include "contacts/profile.h"
#include "contacts/scheduler.h"

#include <QJsonArray>
#include <QSharedPointer>

directoryViewsFixture::directoryViewsFixture(zuv::directoryFeature& directory, QObject* parent)
    : QObject(parent)
    , m_directory(directory)
{
    m_context.hubProfiles = directory.profiles();
    m_context.directory = &directory.contactsModel()->directory();
}

directoryViewsFixture::~directoryViewsFixture()
{
    clear();
}

QObject* directoryViewsFixture::addEntry(const QJsonObject& record, bool user)
{
    if (!m_platform) {
        m_platform = std::make_unique<platformRecorder>();
        connect(m_platform.get(), &platformRecorder::requestsChanged, this, &directoryViewsFixture::requestsChanged);
        // The entries build their addresses on the deployment's API address.
        qputenv("ZUV_API_URL", m_platform->url().toString().toUtf8());
        m_rest = std::make_unique<zuv::restAPIManager>();
        m_context.restManager = m_rest.get();
        // Built last, since the context it is handed has to carry the REST layer by then.
        m_scheduler = std::make_unique<zuv::scheduler>(&m_context, &m_context, m_directory.contactsModel(), nullptr);
    }
    // The directory manager keeps the profiles in the feature, apart from the entry.
    for (const QJsonValue& value : record.value(QStringLiteral("profiles")).toArray()) {
        // A record without "profiles" gives an empty array, so the loop does nothing.
        auto item = QSharedPointer<zuv::profile>::create(&m_context);
        item->parseFromJSON(value.toObject());
        m_directory.profiles()->append(item);
    }
    auto entry = QSharedPointer<zuv::contact>::create(&m_context);
    entry->parseFromJSON(record);
    // Record id "5" becomes "5_user" or "5_contact". The id has to be a string: toString() gives
    // an empty one for a number, which would leave just the suffix.
    entry->setId(record.value(QStringLiteral("id")).toString() + (user ? QStringLiteral("_user") : QStringLiteral("_contact")));
    m_directory.contactsModel()->directory().append(entry);
    return entry.data();
}

void directoryViewsFixture::select(QObject* entry)
{
    // Null, or an object that is no list item, is passed on as null and so clears the selection.
    m_directory.writeSelectedContact(qobject_cast<zuv::listItem*>(entry));
}

void directoryViewsFixture::makeOwnUser(QObject* entry)
{
    if (auto* item = qobject_cast<zuv::listItem*>(entry))
        m_directory.setOwnUserById(item->id());
}

void directoryViewsFixture::setReply(const QString& verbAndPath, int status)
{
    // Has an effect only after the first addEntry(), which creates the recorder. The body is {}
    // for each status.
    if (m_platform)
        m_platform->setReply(verbAndPath, status, QByteArrayLiteral("{}"));
}

void directoryViewsFixture::clear()
{
    // The selection and own user are let go before the entries are removed from the directory.
    m_directory.writeSelectedContact(nullptr);
    m_directory.setOwnUserById(QString());
    m_directory.contactsModel()->directory().clear();
    m_directory.profiles()->clear();
    if (m_platform)
        m_platform->clear();
}

QStringList directoryViewsFixture::requests() const
{
    return m_platform ? m_platform->requests() : QStringList();
}

QObject* directoryViewsFixture::schedulerObject() const
{
    // Null until the first addEntry(); the fixture keeps ownership.
    return m_scheduler.get();
}
