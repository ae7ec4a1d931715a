/*
 * Holds one outgoing number read from the platform and asks the platform to use it as the caller
 * ID. The setters, parseFromJSON and update change the local fields and emit dataChanged. activate
 * and nextCall change no local state: they only post requests through the context's network
 * manager, with the caller ID and the action as parts of the URL.
 */
#include "calls/outgoingnumber.h"

#include "base/logger.h"
#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "calls/callscontext.h"
#include "calls/jsonrecord.h"

#include <memory>

namespace zuv {

outgoingNumber::outgoingNumber(const callsContext* context)
    : m_context(context ? context : &callsContext::none())
{
}

// Compare, store and notify for the text setters; field is a reference to the member to change.
void outgoingNumber::setText(QString& field, const QString& value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT dataChanged();
}

void outgoingNumber::setName(const QString& value) { setText(m_name, value); }
void outgoingNumber::setUserId(const QString& value) { setText(m_userId, value); }
void outgoingNumber::setLanguage(const QString& value) { setText(m_language, value); }
void outgoingNumber::setType(const QString& value) { setText(m_type, value); }
void outgoingNumber::setE164Number(const QString& value) { setText(m_e164Number, value); }
void outgoingNumber::setLabel(const QString& value) { setText(m_label, value); }

QString outgoingNumber::displayText() const
{
    return m_label;
}

bool outgoingNumber::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    QString id;
    if (record.readText("id", id))
        setId(id);
    // An absent key leaves its field as it was. m_name is not read from the record, so it too
    // keeps its value.
    record.readText("pbx_user_id", m_userId);
    record.readText("ast_language_id", m_language);
    record.readText("type", m_type);
    record.readText("e164", m_e164Number);
    record.readText("label", m_label);
    Q_EMIT dataChanged();
    return true;
}

bool outgoingNumber::update(QSharedPointer<zuv::listItem> other)
{
    const outgoingNumber* source = updateSource<outgoingNumber>(other);
    if (!source)
        return false;
    setId(source->id());
    setDeprecated(source->deprecated());
    m_name = source->m_name;
    m_userId = source->m_userId;
    m_language = source->m_language;
    m_type = source->m_type;
    m_e164Number = source->m_e164Number;
    m_label = source->m_label;
    Q_EMIT dataChanged();
    return true;
}

// Clears the choice for the next call first, then sets or clears the forced number. For id "17",
// yes posts "0" with "nextcall" and then "17" with "force"; no posts "0" for both.
void outgoingNumber::activate(bool yes)
{
    postCallerId(QStringLiteral("0"), QStringLiteral("nextcall"));
    postCallerId(idOrNone(yes), QStringLiteral("force"));
}

// Leaves the forced number alone; "0" withdraws the choice.
void outgoingNumber::nextCall(bool yes)
{
    postCallerId(idOrNone(yes), QStringLiteral("nextcall"));
}

QString outgoingNumber::idOrNone(bool yes) const
{
    return yes ? id() : QStringLiteral("0");
}

void outgoingNumber::postCallerId(const QString& cid, const QString& action) const
{
    restAPIManager* rest = m_context->rest();
    if (!rest) {
        logger::instance()->warning(logger::classModule(this), "caller id request without a network manager",
                                    action);
        // Without a manager the request is dropped, not queued; the warning names the action.
        return;
    }
    // The id comes from the platform: it stays one path segment whatever it holds.
    const QUrl url = apiUrl::build({QStringLiteral("user"), QStringLiteral("cid"), cid, action});
    if (!url.isValid())
        return;
    // The body is empty because the URL says everything; the manager takes ownership of the
    // request.
    rest->send(std::make_unique<networkRequest>(QNetworkAccessManager::PostOperation, QNetworkRequest(url), QByteArray()));
}

} // namespace zuv
