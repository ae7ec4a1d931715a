/*
 * Fills the program's own directory with a fixed set of users and personal contacts, and sends
 * what they request to a recorder. The first fill() or setReply() starts the recorder, the REST
 * layer and a selected desk phone; later calls reuse them. Entries are created on the fixture's
 * context, which carries the REST layer and the directory, so both are set there before the
 * entries are made. Because the directory outlives the fixture, the destructor takes the entries
 * out of it.
 */
#include "contactsfixture.h"

#include "platformrecorder.h"

#include "app/models.h"
#include "calls/callsfeature.h"
#include "backend/restapimanager.h"
#include "calls/phonedevice.h"
#include "contacts/contactsmodel.h"
#include "contacts/directoryfeature.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Serves both kinds of entry; the department fields are read only for users and stay empty for
// personal contacts.
struct companyEntry
{
    QString id;
    QString name;
    QString surname;
    QString departmentId;
    QString departmentName;
    bool favorite;
    QJsonArray fields;
};

QJsonObject numberField(const QString& id, const QString& type, const QString& value)
{
    return {{"id", id}, {"field", value}, {"type", type}};
}

// The list id is the record's id with a suffix, so a user and a personal contact with the same
// number stay apart. Bob, with id "2", is listed as "2_user" and gets extension "12", while his
// record keeps the bare "2".
QSharedPointer<zuv::contact> companyUser(const directoryContextDouble& context, const companyEntry& person)
{
    auto entry = QSharedPointer<zuv::contact>::create(&context);
    entry->setId(person.id + "_user");
    entry->parseFromJSON({{"id", person.id}, {"name", person.name}, {"surname", person.surname},
                          {"extension", "1" + person.id}, {"status", 0},
                          {"department_id", person.departmentId}, {"department_name", person.departmentName},
                          {"favorite", person.favorite}, {"fields", person.fields}});
    return entry;
}

// Personal contacts get no extension or status and an empty list of departments. Dora, with id
// "7", is listed as "7_contact".
QSharedPointer<zuv::contact> companyContact(const directoryContextDouble& context, const companyEntry& person)
{
    auto entry = QSharedPointer<zuv::contact>::create(&context);
    entry->setId(person.id + "_contact");
    entry->parseFromJSON({{"id", person.id}, {"name", person.name}, {"surname", person.surname},
                          {"favorite", person.favorite}, {"departments", QJsonArray()},
                          {"fields", person.fields}});
    return entry;
}

} // namespace

contactsFixture::contactsFixture(zuv::models& models, zuv::callsFeature& calls, zuv::directoryFeature& directory,
                                 QObject* parent)
    : QObject(parent)
    , m_models(models)
    , m_calls(calls)
    , m_directory(directory)
{
}

// The entries go before the context they hold.
contactsFixture::~contactsFixture()
{
    // Each entry was given the address of m_context, a member of this fixture, so none may stay
    // behind in the directory once the fixture is gone.
    m_directory.setSelectedContact(nullptr);
    m_directory.contactsModel()->clearAll();
}

void contactsFixture::startPlatform()
{
    // Starting again would replace the recorder the REST layer reaches and add a second desk
    // phone.
    if (m_platform)
        return;
    m_platform = std::make_unique<platformRecorder>();
    connect(m_platform.get(), &platformRecorder::requestsChanged, this, &contactsFixture::requestsChanged);
    // Requests build their addresses on the deployment's API address.
    qputenv("ZUV_API_URL", m_platform->url().toString().toUtf8());
    // Created after the variable is set, because the REST layer takes its base address from it.
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_context.restManager = m_rest.get();

    auto desk = QSharedPointer<zuv::phoneDevice>::create();
    desk->setId(QStringLiteral("desk-1"));
    desk->setName(QStringLiteral("Desk phone"));
    m_calls.phoneDevices()->append(desk);
    m_calls.setSelectedPhoneDevice(desk);
}

void contactsFixture::fill()
{
    startPlatform();
    // Clearing first makes a repeated fill() give the same six entries, not twelve. It also
    // forgets the replies set, so a case has to call setReply() after fill().
    clear();
    zuv::contactsModel& grid = *m_directory.contactsModel();
    m_context.directory = &grid.directory();
    const QList<QSharedPointer<zuv::contact>> entries{
        companyUser(m_context, {"1", "Ada", "Lund", "3", "Sales", false, {}}),
        companyUser(m_context, {"2", "Bob", "Berg", "3", "Sales", false,
                                {numberField("f21", "mobile", "+46701112233")}}),
        companyUser(m_context, {"3", "Cy", "Chen", "4", "Support", false, {}}),
        companyUser(m_context, {"4", "Eve", "Ek", "4", "Support", true, {}}),
        companyContact(m_context, {"7", "Dora", "Dahl", {}, {}, false,
                                   {numberField("f71", "work", "+4940123"), numberField("f72", "mobile", "+4917055")}}),
        companyContact(m_context, {"8", "Finn", "Falk", {}, {}, false, {numberField("f81", "home", "+4930777")}}),
    };
    for (const auto& entry : entries)
        grid.directory().append(entry);
    // The id names one of the entries just appended, so this comes after the loop; the grid is
    // sorted once everything is in place.
    m_directory.setOwnUserById(QStringLiteral("1_user"));
    grid.sortAndUpdate(true);
}

void contactsFixture::clear()
{
    // Selection and picker rows go before the entries they refer to. The requests are forgotten
    // last, so that ones caused by the clearing do not show up in the next case.
    m_directory.setSelectedContact(nullptr);
    m_directory.contactsModel()->clearPopupMembersModel();
    m_directory.contactsModel()->clearAll();
    clearRequests();
}

QObject* contactsFixture::entry(const QString& listId) const
{
    return m_directory.contactsModel()->contactById(listId).data();
}

void contactsFixture::setPickerMembers(const QStringList& listIds)
{
    zuv::contactsModel& grid = *m_directory.contactsModel();
    QList<QSharedPointer<zuv::listItem>> members;
    for (const QString& id : listIds) {
        // An id that is unknown, or whose item is not a contact, is skipped: with ["2_user",
        // "99_user"] only Bob becomes a member.
        if (auto member = grid.contactById(id).objectCast<zuv::contact>()) {
            member->setIsMember(true);
            members << member;
        }
    }
    // The members have to be handed over before the rows are rebuilt from them.
    grid.setPopupMembers(members);
    grid.updatePopupModel();
}

QStringList contactsFixture::requests() const
{
    // Before the recorder has started there is nothing to report, so the list is empty.
    return m_platform ? m_platform->requests() : QStringList();
}

void contactsFixture::clearRequests()
{
    if (m_platform)
        m_platform->clear();
}

void contactsFixture::setReply(const QString& verbAndPath, int status, const QJsonObject& json)
{
    startPlatform();
    m_platform->setReply(verbAndPath, status, QJsonDocument(json).toJson(QJsonDocument::Compact));
}
