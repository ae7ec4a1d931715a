#pragma once

#include "base/chatmessagetype.h"
#include "base/listitem.h"
#include "messaging/messagingcontext.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSharedPointer>
#include <QString>
#include <QVariantList>

Q_MOC_INCLUDE("contacts/contact.h")

namespace zuv {

class contact;

// One message of a conversation: a chat room's or the assistant's. It
// carries its kind (which view draws it), the display text, its times and,
// for the assistant's widgets, the widget items. Every change is told by
// dataChanged, and only when a value really changed.
//
// The list id of a new message is the next number of a counter of the whole
// process ("1", "2", ...); a message read from the platform takes the
// platform's id instead.
class chatMessageBase : public zuv::listItem
{
    Q_OBJECT
    // A zuv::ChatMessageType value.
    Q_PROPERTY(int type READ typeValue WRITE setTypeValue NOTIFY dataChanged)
    // Display text: rich text that is safe to show (see chatMessage).
    Q_PROPERTY(QString text READ text NOTIFY dataChanged)
    Q_PROPERTY(QDateTime created READ created WRITE setCreated NOTIFY dataChanged)
    // Day label, computed when created is set.
    Q_PROPERTY(QString sectionName READ sectionName NOTIFY dataChanged)
    // Computed at each read, so that "today" moves on.
    Q_PROPERTY(QString displayTime READ displayTime NOTIFY dataChanged)
    Q_PROPERTY(bool isOwn READ isOwn NOTIFY dataChanged)
    Q_PROPERTY(bool isInternal READ isInternal WRITE setIsInternal NOTIFY dataChanged)
    Q_PROPERTY(bool isEdited READ isEdited WRITE setIsEdited NOTIFY dataChanged)
    // The author; null for the assistant's widgets and unknown authors.
    Q_PROPERTY(zuv::contact* contact READ contactItem NOTIFY dataChanged)
    Q_PROPERTY(QVariantList attachments READ attachmentsList NOTIFY dataChanged)

public:
    using Type = zuv::ChatMessageType::Enum;

    // The context must outlive the message.
    explicit chatMessageBase(zuv::messagingContext& context = zuv::messagingContext::none());
    ~chatMessageBase() override;

    Type type() const { return m_type; }
    void setType(Type value);
    int typeValue() const { return m_type; }
    void setTypeValue(int value);
    QString text() const { return m_text; }
    QDateTime created() const { return m_created; }
    // Stored in local time; recomputes sectionName.
    void setCreated(const QDateTime& value);
    QString sectionName() const { return m_sectionName; }
    QString displayTime() const;
    bool isOwn() const;
    bool isInternal() const { return m_isInternal; }
    void setIsInternal(bool value);
    bool isEdited() const { return m_isEdited; }
    void setIsEdited(bool value);
    const QJsonArray& attachments() const { return m_attachments; }
    QVariantList attachmentsList() const { return m_attachments.toVariantList(); }

    // Always null here; the author of a chat message.
    virtual QSharedPointer<zuv::contact> author() const;
    zuv::contact* contactItem() const;

    // Copies the base's values (created without recomputing sectionName).
    bool update(QSharedPointer<zuv::listItem> other) override;

    // The type that a widget payload's kind selects; Invalid for any other
    // text, a different case included.
    static Type typeFromKind(const QString& kind);

protected:
    zuv::messagingContext& context() const { return m_context; }
    // Plain stores for the subclass, which tells the change once.
    void storeText(const QString& value) { m_text = value; }
    void storeType(Type value) { m_type = value; }
    void storeAttachments(const QJsonArray& value) { m_attachments = value; }
    // Stores created without signal; true when it changed.
    bool storeCreated(const QDateTime& value);

private:
    template <typename T>
    void assign(T& field, const T& value);
    QString sectionNameOf(const QDateTime& when) const;

    zuv::messagingContext& m_context;
    Type m_type = Type::Invalid;
    QDateTime m_created;
    QString m_text;
    QString m_sectionName;
    bool m_isInternal = false;
    bool m_isEdited = false;
    QJsonArray m_attachments;
};

} // namespace zuv
