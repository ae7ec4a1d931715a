#include "messaging/chatmessagebase.h"

#include "base/timesource.h"
#include "base/utility.h"
#include "contacts/contact.h"

#include <atomic>

namespace zuv {

namespace {

// Ids of messages made here; the first message of the process is "1".
std::atomic<quint64> messageCounter{0};

} // namespace

chatMessageBase::chatMessageBase(messagingContext& context)
    : m_context(context)
    , m_created(context.time()->now().toLocalTime())
{
    setId(QString::number(++messageCounter));
    // Made now, so today's label; the clock is not asked twice.
    m_sectionName = m_created.toString(QStringLiteral("hh:mm"));
}

chatMessageBase::~chatMessageBase() = default;

template <typename T>
void chatMessageBase::assign(T& field, const T& value)
{
    if (store(field, value))
        Q_EMIT dataChanged();
}

void chatMessageBase::setType(Type value) { assign(m_type, value); }
void chatMessageBase::setIsInternal(bool value) { assign(m_isInternal, value); }
void chatMessageBase::setIsEdited(bool value) { assign(m_isEdited, value); }

void chatMessageBase::setTypeValue(int value)
{
    setType(static_cast<Type>(value));
}

bool chatMessageBase::storeCreated(const QDateTime& value)
{
    const QDateTime local = value.isValid() ? value.toLocalTime() : QDateTime();
    if (m_created == local && m_created.isValid() == local.isValid())
        return false;
    m_created = local;
    m_sectionName = sectionNameOf(m_created);
    return true;
}

void chatMessageBase::setCreated(const QDateTime& value)
{
    if (storeCreated(value))
        Q_EMIT dataChanged();
}

QString chatMessageBase::sectionNameOf(const QDateTime& when) const
{
    if (!when.isValid())
        return {};
    const QDateTime now = m_context.time()->now().toLocalTime();
    if (when.date() >= now.date())
        return when.toString(QStringLiteral("hh:mm"));
    if (when.daysTo(now) == 1)
        return tr("Yesterday");
    return utility::formatDate(when, QStringLiteral("ddd MMMM d yyyy"));
}

QString chatMessageBase::displayTime() const
{
    if (!m_created.isValid())
        return {};
    const QDate today = m_context.time()->now().toLocalTime().date();
    if (m_created.date() == today)
        return m_created.toString(QStringLiteral("hh:mm"));
    if (m_created.date().year() == today.year())
        return m_created.toString(QStringLiteral("MM-dd hh:mm"));
    return m_created.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

QSharedPointer<contact> chatMessageBase::author() const
{
    return nullptr;
}

contact* chatMessageBase::contactItem() const
{
    return author().data();
}

bool chatMessageBase::isOwn() const
{
    const QSharedPointer<contact> writer = author();
    return writer && writer.data() == m_context.ownUser();
}

bool chatMessageBase::update(QSharedPointer<listItem> other)
{
    const chatMessageBase* source = updateSource<chatMessageBase>(other);
    if (!source)
        return false;
    setDeprecated(source->deprecated());
    m_type = source->m_type;
    m_created = source->m_created;
    m_text = source->m_text;
    m_isInternal = source->m_isInternal;
    m_isEdited = source->m_isEdited;
    m_attachments = source->m_attachments;
    return true;
}

chatMessageBase::Type chatMessageBase::typeFromKind(const QString& kind)
{
    static const QList<std::pair<QString, Type>> kinds = {
        {QStringLiteral("text"), Type::Text},         {QStringLiteral("stats"), Type::Stats},
        {QStringLiteral("bars"), Type::Bars},         {QStringLiteral("followups"), Type::Followups},
        {QStringLiteral("image"), Type::Image},       {QStringLiteral("webb_preview"), Type::WebPreview},
    };
    for (const auto& [name, type] : kinds) {
        if (name == kind)
            return type;
    }
    return Type::Invalid;
}

} // namespace zuv
