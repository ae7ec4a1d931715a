/*
 * Holds the editable form of one directory contact and saves it to the platform as a chain of REST
 * requests. A new contact is posted and an edited one updated; then the department link is made,
 * moved or removed where needed, and at last the stored contact is read back and parsed into the
 * directory grid. The finished handler of one step starts the next, and a failed step leaves the
 * form's content in place for another try. Each request carries the number of the form session it
 * was sent for. reset moves that number on, so a chain begun from an earlier form can still bring
 * its contact into the directory but no longer changes the form's state.
 */
#include "contacts/contactcreator.h"

#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "base/logger.h"
#include "base/utility.h"
#include "contacts/contact.h"
#include "contacts/contactformcontext.h"
#include "contacts/contactsmodel.h"
#include "contacts/directorycontext.h"
#include "contacts/field.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

namespace zuv {

namespace {

// Field ids of the editor, counted over the program run. The prefix keeps
// them apart from the platform's numeric field ids, which replace them with
// the stored contact.
int creatorFieldCounter = 0;
const QString creatorFieldIdPrefix = QStringLiteral("new-");

constexpr int creatorNotFound = 404;

QString creatorContactPart() { return QStringLiteral("contact"); }
QString creatorDepartmentPart() { return QStringLiteral("department"); }

} // namespace

// The context and the form are used later without a null check, so both must be given and must
// outlive this object.
contactCreator::contactCreator(const directoryContext* context, const contactFormContext* form, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_form(form)
{
    setUpView(m_numbers, {QStringLiteral("work"), QStringLiteral("mobile"), QStringLiteral("number"),
                          QStringLiteral("home")});
    setUpView(m_emails, {QStringLiteral("email")});
    setUpView(m_tags, {QStringLiteral("tag")});
    setUpView(m_customFields, {QStringLiteral("custom")});
    reset();
}

contactCreator::~contactCreator() = default;

// Makes the view a filtered window on m_fields, which stays the one store of the form's fields. A
// field whose type is in none of the views' lists shows in no view, yet contactBody still sends
// it.
void contactCreator::setUpView(listProxy& view, const QStringList& types)
{
    view.setSourceModel(&m_fields);
    // The row is one of m_fields, not of the view. The types are captured by value because the
    // list passed in is gone when the filter runs.
    view.setFilterFunction([this, types](int row) {
        const auto* item = qobject_cast<const field*>(m_fields.itemAt(row));
        return item && types.contains(item->type());
    });
}

// Signals only a real change, as the other setters here do, so a two-way binding with an input
// does not go round in circles.
void contactCreator::setContactName(const QString& value)
{
    if (m_contactName == value)
        return;
    m_contactName = value;
    Q_EMIT contactNameChanged();
}

void contactCreator::setCommonContact(bool value)
{
    if (m_commonContact == value)
        return;
    m_commonContact = value;
    Q_EMIT commonContactChanged();
}

void contactCreator::setDepartmentContact(bool value)
{
    if (m_departmentContact == value)
        return;
    m_departmentContact = value;
    Q_EMIT departmentContactChanged();
}

void contactCreator::setDepartmentId(const QString& value)
{
    if (m_departmentId == value)
        return;
    m_departmentId = value;
    Q_EMIT departmentIdChanged();
}

// A field with the same type and the same value, compared exactly, is not added twice; the same
// value under another type is. The first field made in a program run gets the id "new-1".
void contactCreator::qmlCreateField(const QString& type, const QString& value)
{
    for (const QSharedPointer<listItem>& item : m_fields.items()) {
        const auto* known = qobject_cast<const field*>(item.data());
        if (known && known->type() == type && known->value() == value)
            return;
    }
    auto created = QSharedPointer<field>::create(m_context);
    created->setId(creatorFieldIdPrefix + QString::number(++creatorFieldCounter));
    created->setValue(value);
    created->setType(type);
    // Appended last, when the type is set, because the views choose their rows by type.
    m_fields.append(created);
}

// Removal goes by id, so ids must be unique within the form. Null is ignored.
void contactCreator::qmlRemoveField(field* field)
{
    if (field)
        m_fields.remove(field->id());
}

// The editor takes copies of the entry's fields: what the form changes
// reaches the entry only through the stored contact.
void contactCreator::qmlEditSelectedContact()
{
    // Comes before the checks, so the form ends up empty when nothing is selected or the selection
    // is a user rather than a contact.
    reset();
    contact* entry = selectedEntry();
    if (!entry || !entry->isContact())
        return;
    // These three remember which contact is edited, apart from the selection: update saves this
    // contact even if the user has selected another one since.
    m_editedListId = entry->id();
    m_editedBaseId = entry->baseId();
    m_editedDepartmentId = entry->departmentId();
    QList<QSharedPointer<listItem>> copies;
    for (const QSharedPointer<listItem>& item : entry->fields()->items()) {
        auto copy = QSharedPointer<field>::create(m_context);
        copy->update(item);
        copies.append(copy);
    }
    m_fields.insert(0, copies);
    setContactName(entry->name());
    setCommonContact(entry->isCommon());
    setDepartmentContact(!entry->departmentId().isEmpty());
    setDepartmentId(entry->departmentId());
}

void contactCreator::reset()
{
    // Requests under way are not stopped. Their replies carry the old number, so failSave and
    // finishSave ignore them, and busy can be cleared below although such a request is still
    // running.
    ++m_session;
    m_contactName.clear();
    m_departmentId.clear();
    m_fields.clear();
    m_commonContact = false;
    m_departmentContact = false;
    // Forgetting the created id matters: while it is set, send updates that contact instead of
    // creating a new one.
    m_createdBaseId.clear();
    m_createdDepartmentId.clear();
    m_editedListId.clear();
    m_editedBaseId.clear();
    m_editedDepartmentId.clear();
    setBusy(false);
    setErrorText(QString());
}

// Only the user who created a contact may remove it. The test for an empty creator id keeps a
// contact without a known creator from matching an own user whose id is empty too.
void contactCreator::refreshCanRemove()
{
    const contact* entry = selectedEntry();
    const contact* own = m_context->ownUser();
    const bool value = entry && own && entry->isContact() && !entry->creatorId().isEmpty()
        && entry->creatorId() == own->baseId();
    if (m_canRemoveSelectedContact == value)
        return;
    m_canRemoveSelectedContact = value;
    Q_EMIT canRemoveSelectedContactChanged();
}

// The checks shared by send and update. Apart from the busy case, a refusal is shown in the form
// through failSave.
bool contactCreator::readyToSave(const char* operation)
{
    // Only logged: failSave would clear the busy state of the save that is still running.
    if (m_busy) {
        logger::instance()->warning(logger::classModule(this), QLatin1String(operation) + ": a save is under way");
        return false;
    }
    // contactBody reads the own user's id for a private contact without a null check, so this test
    // has to come first.
    if (!m_commonContact && !m_context->ownUser()) {
        logger::instance()->warning(logger::classModule(this), QLatin1String(operation) + ": own user is null");
        failSave(m_session, tr("Your own user is not loaded yet, so a private contact cannot be saved."));
        return false;
    }
    if (m_departmentContact && m_departmentId.isEmpty()) {
        failSave(m_session, tr("Choose the contact's department."));
        return false;
    }
    return true;
}

// Builds the form-encoded body. A common contact with one field of type work and value 12 gives
// name, then "fields[0][type]=work&fields[0][field]=12"; with withOwner an empty "pbx_user_id="
// stands between them. A private contact names the own user as owner in both cases.
QByteArray contactCreator::contactBody(bool withOwner) const
{
    QByteArray body = "name=" + utility::escape(m_contactName) + '&';
    if (!m_commonContact)
        body += "pbx_user_id=" + m_context->ownUser()->baseId().toLatin1() + '&';
    else if (withOwner)
        body += "pbx_user_id=&";
    int index = 0;
    for (const QSharedPointer<listItem>& item : m_fields.items()) {
        const auto* entry = qobject_cast<const field*>(item.data());
        if (!entry)
            continue;
        // The index grows only for fields that are written, so the numbers run from 0 without
        // gaps.
        const QByteArray key = "fields[" + QByteArray::number(index++) + "]";
        body += key + "[type]=" + utility::escape(entry->type()) + '&';
        body += key + "[field]=" + utility::escape(entry->value()) + '&';
    }
    // Every part ends in '&' and the name is always written, so there is always one trailing '&'
    // to cut.
    body.chop(1);
    return body;
}

void contactCreator::send()
{
    if (!readyToSave("send"))
        return;
    setErrorText(QString());
    if (!m_createdBaseId.isEmpty()) {
        // Created already by an earlier try whose later step failed.
        saveContact(m_createdBaseId, m_createdBaseId + QStringLiteral("_contact"), m_createdDepartmentId);
        return;
    }
    // The department choice travels with the request, so changes made in the form while it runs do
    // not alter what the later steps do.
    networkRequest* request = sendStep(
        "send", QNetworkAccessManager::PostOperation, {creatorContactPart()}, contactBody(false),
        {{QStringLiteral("isDepartmentContact"), m_departmentContact},
         {QStringLiteral("departmentId"), m_departmentContact ? m_departmentId : QString()},
         {QStringLiteral("session"), m_session}});
    if (request)
        connect(request, &networkRequest::finished, this, &contactCreator::sendFinished);
}

void contactCreator::sendFinished()
{
    auto* request = qobject_cast<networkRequest*>(sender());
    if (!request)
        return;
    const int session = request->value(QStringLiteral("session")).toInt();
    const QJsonObject object = QJsonDocument::fromJson(request->readAll()).object();
    if (!object.contains(QLatin1String("id"))) {
        // Stored, but not named: the next directory load brings it.
        finishSave(session);
        return;
    }
    // From here on the contact exists on the platform. Keeping its id lets a second send, after a
    // failed later step, update it instead of creating a duplicate. A reply for an earlier form
    // must not leave its id in the present one.
    const QString id = utility::parseString(object.value(QLatin1String("id")));
    if (session == m_session)
        m_createdBaseId = id;
    const QString wanted = request->value(QStringLiteral("departmentId")).toString();
    if (request->value(QStringLiteral("isDepartmentContact")).toBool() && !wanted.isEmpty())
        linkDepartment(id, wanted, session);
    else
        fetchDetails(id, session);
}

void contactCreator::update()
{
    if (m_editedListId.isEmpty()) {
        logger::instance()->warning(logger::classModule(this), "update: no contact loaded");
        failSave(m_session, tr("The form holds no contact of the directory to save."));
        return;
    }
    if (!readyToSave("update"))
        return;
    setErrorText(QString());
    // The grid's entry knows the latest department link; the one remembered when editing began
    // serves only if the entry has left the grid.
    const contactsModel* grid = m_form->directoryGrid();
    const QSharedPointer<contact> entry =
        grid ? grid->contactById(m_editedListId).objectCast<contact>() : QSharedPointer<contact>();
    saveContact(m_editedBaseId, m_editedListId, entry ? entry->departmentId() : m_editedDepartmentId);
}

// The entry's owner and fields stay as they are until the stored contact
// replaces them.
void contactCreator::saveContact(const QString& baseId, const QString& listId, const QString& currentDepartmentId)
{
    networkRequest* request = sendStep(
        "update", QNetworkAccessManager::CustomOperation, {creatorContactPart(), baseId}, contactBody(true),
        {{QStringLiteral("contactId"), listId},
         {QStringLiteral("baseId"), baseId},
         {QStringLiteral("isDepartmentContact"), m_departmentContact},
         {QStringLiteral("departmentId"), m_departmentContact ? m_departmentId : QString()},
         {QStringLiteral("currentDepartmentId"), currentDepartmentId},
         {QStringLiteral("session"), m_session}});
    if (request)
        connect(request, &networkRequest::finished, this, &contactCreator::updateFinished);
}

// A department link is made only for a department contact, and only an
// existing link is removed.
void contactCreator::updateFinished()
{
    auto* request = qobject_cast<networkRequest*>(sender());
    if (!request)
        return;
    const int session = request->value(QStringLiteral("session")).toInt();
    const contactsModel* grid = m_form->directoryGrid();
    const QSharedPointer<contact> entry =
        grid ? grid->contactById(request->value(QStringLiteral("contactId")).toString()).objectCast<contact>()
             : QSharedPointer<contact>();
    const QString baseId = request->value(QStringLiteral("baseId")).toString();
    const QString wanted = request->value(QStringLiteral("departmentId")).toString();
    const bool isDepartment = request->value(QStringLiteral("isDepartmentContact")).toBool();
    const QString current =
        entry ? entry->departmentId() : request->value(QStringLiteral("currentDepartmentId")).toString();
    // With current 5 and wanted 7, link 5 is removed first and 7 is made afterwards; with 7 and 7
    // nothing is changed and the contact is just read back. Wanted is not empty for a department
    // contact, because readyToSave refuses the save otherwise.
    if (isDepartment && current.isEmpty())
        linkDepartment(baseId, wanted, session);
    else if (isDepartment && current != wanted)
        unlinkDepartment(baseId, current, wanted, session);
    else if (!isDepartment && !current.isEmpty())
        unlinkDepartment(baseId, current, QString(), session);
    else
        fetchDetails(baseId, session);
}

// This and the next three requests run in the present form session: a failure shows in the form,
// and success ends in finishSave, which empties the form and emits saved.
void contactCreator::requestCreateDepartmentContact(const QString& baseContactId, const QString& departmentId)
{
    linkDepartment(baseContactId, departmentId, m_session);
}

void contactCreator::requestRemoveDepartmentContact(const QString& baseContactId, const QString& departmentId)
{
    unlinkDepartment(baseContactId, departmentId, QString(), m_session);
}

void contactCreator::requestUpdateDepartmentContact(const QString& baseContactId, const QString& oldDepartmentId,
                                                    const QString& newDepartmentId)
{
    unlinkDepartment(baseContactId, oldDepartmentId, newDepartmentId, m_session);
}

void contactCreator::requestContactDetails(const QString& baseContactId)
{
    fetchDetails(baseContactId, m_session);
}

void contactCreator::linkDepartment(const QString& baseId, const QString& departmentId, int session)
{
    networkRequest* request =
        sendStep("requestCreateDepartmentContact", QNetworkAccessManager::PostOperation,
                 {creatorContactPart(), baseId, creatorDepartmentPart()}, "department_id=" + utility::escape(departmentId),
                 {{QStringLiteral("contactId"), baseId}, {QStringLiteral("session"), session}});
    if (!request)
        return;
    // Noting the link lets a retry after a failed read-back find current equal to wanted, so it
    // does not make the same link again.
    connect(request, &networkRequest::finished, this, [this, baseId, departmentId, session] {
        if (baseId == m_createdBaseId)
            m_createdDepartmentId = departmentId;
        fetchDetails(baseId, session);
    });
}

// A link that is gone already (404) is as good as removed.
void contactCreator::unlinkDepartment(const QString& baseId, const QString& departmentId, const QString& next,
                                      int session)
{
    networkRequest* request = sendStep(
        "requestRemoveDepartmentContact", QNetworkAccessManager::DeleteOperation,
        {creatorContactPart(), baseId, creatorDepartmentPart(), departmentId}, QByteArray(),
        {{QStringLiteral("contactId"), baseId}, {QStringLiteral("newDepartmentId"), next},
         {QStringLiteral("session"), session}},
        creatorNotFound);
    if (!request)
        return;
    // The noted link is cleared before the new one is requested. If that request fails, a retry
    // sees no current department and only has to make the link.
    const auto unlinked = [this, baseId, departmentId, next, session] {
        if (baseId == m_createdBaseId && m_createdDepartmentId == departmentId)
            m_createdDepartmentId.clear();
        if (next.isEmpty())
            fetchDetails(baseId, session);
        else
            linkDepartment(baseId, next, session);
    };
    connect(request, &networkRequest::finished, this, unlinked);
    // sendStep is told to tolerate this status and stays silent on it, so the chain has to be
    // carried on here. Other errors are reported by sendStep's own handler.
    connect(request, &networkRequest::errorOccurred, this, [request, unlinked] {
        if (request->httpStatusCode() == creatorNotFound)
            unlinked();
    });
}

void contactCreator::fetchDetails(const QString& baseId, int session)
{
    networkRequest* request = sendStep("requestContactDetails", QNetworkAccessManager::GetOperation,
                                       {creatorContactPart(), baseId}, QByteArray(),
                                       {{QStringLiteral("session"), session}});
    if (request)
        connect(request, &networkRequest::finished, this, &contactCreator::contactDetailsFinished);
}

void contactCreator::contactDetailsFinished()
{
    auto* request = qobject_cast<networkRequest*>(sender());
    if (!request)
        return;
    const int session = request->value(QStringLiteral("session")).toInt();
    const QJsonObject object = QJsonDocument::fromJson(request->readAll()).object();
    contactsModel* grid = m_form->directoryGrid();
    // The save itself has succeeded by now, so the message says that only reading the contact back
    // failed.
    if (!object.contains(QLatin1String("id")) || !grid) {
        logger::instance()->warning(logger::classModule(this), "contactDetailsFinished: no contact in the reply");
        failSave(session, tr("The contact was saved, but the platform's copy could not be read."));
        return;
    }
    const QString listId = utility::parseString(object.value(QLatin1String("id"))) + QStringLiteral("_contact");
    QSharedPointer<listItem> stored = grid->contactById(listId);
    // A known entry is parsed in place rather than replaced, so views bound to the object stay
    // valid.
    if (stored) {
        stored->parseFromJSON(object);
    } else {
        auto created = QSharedPointer<contact>::create(m_context);
        // The id is set and the record parsed before the append, so the grid receives a complete
        // entry.
        created->setId(listId);
        created->parseFromJSON(object);
        grid->directory().append(created);
        stored = created;
    }
    grid->update();
    // The form's own contact is shown once stored; an earlier chain's
    // finishing does not move the selection away from what the user looks at.
    if (session == m_session)
        m_form->selectContact(stored);
    // Has to follow the selection: it resets the form, which changes m_session, and the comparison
    // above would then fail.
    finishSave(session);
}

// Sends one step of the chain, with the values stored on the request for its handlers. Returns
// null, with the failure already reported, when there is no REST manager or the segments give no
// valid address. The operation must be a string that outlives the request, such as a literal,
// because the error handler keeps the pointer.
networkRequest* contactCreator::sendStep(const char* operation, int verb, const QStringList& segments,
                                         const QByteArray& body, const QVariantHash& values, int toleratedStatus)
{
    const int session = values.value(QStringLiteral("session")).toInt();
    restAPIManager* rest = m_context->rest();
    const QUrl url = apiUrl::build(segments);
    if (!rest || !url.isValid()) {
        logger::instance()->warning(logger::classModule(this), QLatin1String(operation) + ": cannot be sent");
        failSave(session, tr("The contact cannot be sent to the platform now."));
        return nullptr;
    }
    auto request = std::make_unique<networkRequest>(QNetworkAccessManager::Operation(verb), QNetworkRequest(url), body);
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        request->setValue(value.key(), value.value());
    // Taken before the move below, which hands the request's ownership to the manager and leaves
    // the unique_ptr empty.
    networkRequest* sent = request.get();
    connect(sent, &networkRequest::errorOccurred, this, [this, operation, sent, toleratedStatus] {
        // Zero means that no status is tolerated. It is tested by itself so that a failure without
        // an HTTP status, should it read as 0, is still reported.
        if (toleratedStatus == 0 || sent->httpStatusCode() != toleratedStatus)
            stepFailed(operation, *sent);
    });
    // A later step of an earlier form's chain must not make the present form look busy.
    if (session == m_session)
        setBusy(true);
    rest->send(std::move(request));
    return sent;
}

// Turns a failed request into the form's error text. Status 409 with the body
// {"error":"Duplicate"} gives "The platform refused the contact (409). Duplicate"; a body that is
// not JSON or has no such text leaves just the first sentence.
void contactCreator::stepFailed(const char* operation, networkRequest& request)
{
    const int status = request.httpStatusCode();
    logger::instance()->warning(logger::classModule(this), QLatin1String(operation) + ": refused",
                                QStringLiteral("status: ") + QString::number(status));
    const QString reason =
        QJsonDocument::fromJson(request.readAll()).object().value(QLatin1String("error")).toString();
    QString text = status > 0 ? tr("The platform refused the contact (%1).").arg(status)
                              : tr("The platform could not be reached; the contact was not saved.");
    if (!reason.isEmpty())
        text += QLatin1Char(' ') + reason;
    failSave(request.value(QStringLiteral("session")).toInt(), text);
}

void contactCreator::failSave(int session, const QString& error)
{
    if (session != m_session)
        return;
    // Busy is cleared before the signal, so a slot on saveFailed can start the save again at once.
    // The form's content and the created id are kept for that.
    setBusy(false);
    setErrorText(error);
    Q_EMIT saveFailed(error);
}

void contactCreator::finishSave(int session)
{
    if (session != m_session)
        return;
    // The form is emptied before saved is emitted, so slots on saved find it ready for the next
    // contact.
    reset();
    Q_EMIT saved();
}

void contactCreator::setBusy(bool value)
{
    if (m_busy == value)
        return;
    m_busy = value;
    Q_EMIT busyChanged();
}

void contactCreator::setErrorText(const QString& value)
{
    if (m_errorText == value)
        return;
    m_errorText = value;
    Q_EMIT errorTextChanged();
}

// Null when nothing is selected or the selected object is not a contact; the callers check for it.
contact* contactCreator::selectedEntry() const
{
    return qobject_cast<contact*>(m_context->selectedContact());
}

} // namespace zuv
