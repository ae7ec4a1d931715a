#pragma once

#include "base/list.h"
#include "base/listproxy.h"

#include <QObject>
#include <QString>

namespace zuv {

class contact;
class contactFormContext;
class directoryContext;
class field;
class networkRequest;

// The editor behind the contact form: one contact's name, kind, department
// and fields while the user edits it. It creates a new contact or saves the
// selected directory entry, moves the contact between departments and puts
// the stored contact into the directory. A save runs as a chain of requests
// (save, department steps, details); the form keeps its input until the
// whole chain went through, so a refused step loses nothing. GUI thread.
class contactCreator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString contactName READ contactName WRITE setContactName NOTIFY contactNameChanged)
    Q_PROPERTY(bool commonContact READ commonContact WRITE setCommonContact NOTIFY commonContactChanged)
    Q_PROPERTY(bool departmentContact READ departmentContact WRITE setDepartmentContact NOTIFY departmentContactChanged)
    Q_PROPERTY(QString departmentId READ departmentId WRITE setDepartmentId NOTIFY departmentIdChanged)
    Q_PROPERTY(zuv::listProxy* numbers READ numbers CONSTANT)
    Q_PROPERTY(zuv::listProxy* emails READ emails CONSTANT)
    Q_PROPERTY(zuv::listProxy* tags READ tags CONSTANT)
    Q_PROPERTY(zuv::listProxy* customFields READ customFields CONSTANT)
    // A save of the form's contact is under way: the form keeps its input
    // and offers no second save.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // Why the last save of the form's contact failed; empty otherwise.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    // Whether the own user may remove the selected entry: only its creator
    // may, so the views offer "Remove Contact" to nobody else.
    Q_PROPERTY(bool canRemoveSelectedContact READ canRemoveSelectedContact NOTIFY canRemoveSelectedContactChanged)

public:
    // The context gives the REST manager, the own user and the selected
    // entry, the form's context the directory grid and the selection of
    // what it stored; both must outlive the editor.
    contactCreator(const zuv::directoryContext* context, const zuv::contactFormContext* form,
                   QObject* parent = nullptr);
    ~contactCreator() override;

    QString contactName() const { return m_contactName; }
    void setContactName(const QString& value);
    bool commonContact() const { return m_commonContact; }
    void setCommonContact(bool value);
    bool departmentContact() const { return m_departmentContact; }
    void setDepartmentContact(bool value);
    QString departmentId() const { return m_departmentId; }
    void setDepartmentId(const QString& value);
    zuv::listProxy* numbers() { return &m_numbers; }
    zuv::listProxy* emails() { return &m_emails; }
    zuv::listProxy* tags() { return &m_tags; }
    zuv::listProxy* customFields() { return &m_customFields; }
    zuv::list* fields() { return &m_fields; }
    bool busy() const { return m_busy; }
    QString errorText() const { return m_errorText; }
    bool canRemoveSelectedContact() const { return m_canRemoveSelectedContact; }

public Q_SLOTS:
    // Adds a field unless one with that type and value is there already.
    void qmlCreateField(const QString& type, const QString& value);
    // Removes it from the editor only; null does nothing.
    void qmlRemoveField(zuv::field* field);
    // Loads the selected entry when it is a contact; a colleague is no
    // contact of the form.
    void qmlEditSelectedContact();
    // Saves the editor into the contact it loaded, whatever is selected by
    // now.
    void update();
    // Creates a new contact.
    void send();
    // Empties the editor without telling; a chain still running goes on
    // but no longer touches the form.
    void reset();
    // The selected entry or the own user changed.
    void refreshCanRemove();

Q_SIGNALS:
    void contactNameChanged();
    void commonContactChanged();
    void departmentContactChanged();
    void departmentIdChanged();
    void busyChanged();
    void errorTextChanged();
    void canRemoveSelectedContactChanged();
    // The form's contact is stored, in the directory and selected; the
    // editor is empty again.
    void saved();
    // The form's contact was not (fully) stored; the editor keeps it.
    void saveFailed(const QString& error);

private Q_SLOTS:
    void sendFinished();
    void updateFinished();
    void requestCreateDepartmentContact(const QString& baseContactId, const QString& departmentId);
    void requestRemoveDepartmentContact(const QString& baseContactId, const QString& departmentId);
    void requestUpdateDepartmentContact(const QString& baseContactId, const QString& oldDepartmentId,
                                        const QString& newDepartmentId);
    void requestContactDetails(const QString& baseContactId);
    void contactDetailsFinished();

private:
    void setUpView(zuv::listProxy& view, const QStringList& types);
    // Whether a save may start; tells the form why not.
    bool readyToSave(const char* operation);
    QByteArray contactBody(bool withOwner) const;
    void saveContact(const QString& baseId, const QString& listId, const QString& currentDepartmentId);
    void linkDepartment(const QString& baseId, const QString& departmentId, int session);
    // Unlinks, then links to next when not empty, else fetches the details.
    void unlinkDepartment(const QString& baseId, const QString& departmentId, const QString& next, int session);
    void fetchDetails(const QString& baseId, int session);
    // Sends one step of a chain; a refused step ends it, unless it was
    // refused with toleratedStatus, which the caller handles. Null when
    // nothing could be sent (the form is told).
    zuv::networkRequest* sendStep(const char* operation, int verb, const QStringList& segments,
                                  const QByteArray& body, const QVariantHash& values, int toleratedStatus = 0);
    void stepFailed(const char* operation, zuv::networkRequest& request);
    void failSave(int session, const QString& error);
    void finishSave(int session);
    void setBusy(bool value);
    void setErrorText(const QString& value);
    zuv::contact* selectedEntry() const;

    const zuv::directoryContext* m_context;
    const zuv::contactFormContext* m_form;
    QString m_contactName;
    QString m_departmentId;
    zuv::list m_fields;
    zuv::listProxy m_numbers;
    zuv::listProxy m_emails;
    zuv::listProxy m_tags;
    zuv::listProxy m_customFields;
    bool m_commonContact = false;
    bool m_departmentContact = false;

    bool m_busy = false;
    QString m_errorText;
    bool m_canRemoveSelectedContact = false;
    // One per editing session: a chain tells the form only while the form
    // still holds the contact it saves.
    int m_session = 0;
    // The contact this session created whose chain did not go through: a
    // second try saves into it rather than creating another, with the
    // department the platform holds for it.
    QString m_createdBaseId;
    QString m_createdDepartmentId;
    // The contact qmlEditSelectedContact loaded: its list id, platform id
    // and department then. Empty when the editor holds a new contact.
    QString m_editedListId;
    QString m_editedBaseId;
    QString m_editedDepartmentId;
};

} // namespace zuv
