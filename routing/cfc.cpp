#include "routing/cfc.h"

#include "backend/networkrequest.h"
#include "base/logger.h"
#include "base/timesource.h"
#include "base/utility.h"
#include "contacts/directoryrequest.h"
#include "routing/soundupload.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zuv {

namespace {

// Only a plain yes grants: true, a number other than 0 or a text reading as
// one. A false, a null or an unreadable text must not open a switch.
bool grants(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    return value.isString() && utility::parseInt(value, 0) != 0;
}

} // namespace

cfc::cfc(const routingContext& context)
    : m_context(context)
{
}

void cfc::setName(const QString& name)
{
    if (store(m_name, name))
        Q_EMIT dataChanged();
}

void cfc::setState(int state)
{
    if (store(m_state, state))
        Q_EMIT dataChanged();
}

void cfc::select(QSharedPointer<cfcSound>& selection, const cfcSound* sound)
{
    if (selection.data() == sound)
        return;
    selection = sound ? m_sounds.getById(sound->id()).objectCast<cfcSound>() : nullptr;
    Q_EMIT dataChanged();
}

void cfc::setSelectedSoundActive(cfcSound* sound)
{
    select(m_selectedSoundActive, sound);
}

void cfc::setSelectedSoundInactive(cfcSound* sound)
{
    select(m_selectedSoundInactive, sound);
}

void cfc::readRecord(const QJsonObject& object)
{
    const auto text = [&object](const char* key, QString& field) {
        const QLatin1String name(key);
        if (object.contains(name))
            field = utility::parseString(object.value(name));
    };
    if (object.contains(QLatin1String("id")))
        setId(utility::parseString(object.value(QLatin1String("id"))));
    text("name", m_name);
    text("description", m_description);
    text("pbx_destination_id_on", m_destinationIdOn);
    text("pbx_destination_id_off", m_destinationIdOff);
    text("pbx_soundfile_id_on", m_soundFileIdOn);
    text("pbx_soundfile_id_off", m_soundFileIdOff);
    text("number", m_number);
    if (object.contains(QLatin1String("state")))
        m_state = utility::parseInt(object.value(QLatin1String("state")), -1);
    if (object.contains(QLatin1String("permissions"))) {
        const QJsonObject permissions = object.value(QLatin1String("permissions")).toObject();
        const auto flag = [&permissions](const char* key, bool& field) {
            const QLatin1String name(key);
            if (permissions.contains(name))
                field = grants(permissions.value(name));
        };
        flag("close", m_permissionClose);
        flag("open", m_permissionOpen);
        flag("update", m_permissionUpdate);
        flag("update_inactive", m_permissionUpdateInactive);
    }
}

bool cfc::parseFromJSON(const QJsonObject& object)
{
    readRecord(object);
    requestSounds();
    Q_EMIT dataChanged();
    return true;
}

bool cfc::update(QSharedPointer<listItem> other)
{
    const cfc* source = updateSource<cfc>(other);
    if (!source)
        return false;
    setDeprecated(source->deprecated());
    setId(source->id());
    m_name = source->m_name;
    m_description = source->m_description;
    m_destinationIdOn = source->m_destinationIdOn;
    m_destinationIdOff = source->m_destinationIdOff;
    m_soundFileIdOn = source->m_soundFileIdOn;
    m_soundFileIdOff = source->m_soundFileIdOff;
    m_number = source->m_number;
    m_state = source->m_state;
    requestSounds();
    Q_EMIT dataChanged();
    return true;
}

void cfc::requestSounds()
{
    // Without a sound on either side the old sounds would still show as
    // the destinations.
    if (m_soundFileIdOn.isEmpty() && m_soundFileIdOff.isEmpty()) {
        m_selectedSoundActive.reset();
        m_selectedSoundInactive.reset();
        m_sounds.clear();
        return;
    }
    directoryRequest::send(this, m_context.rest(), QStringLiteral("requestSounds"),
                           QNetworkAccessManager::GetOperation, {QStringLiteral("cfc"), id(), QStringLiteral("sound")},
                           {}, [this](networkRequest& reply) { onSounds(reply.readAll()); });
}

void cfc::onSounds(const QByteArray& body)
{
    m_selectedSoundActive.reset();
    m_selectedSoundInactive.reset();
    m_sounds.clear();
    for (const QJsonValue& element : QJsonDocument::fromJson(body).array()) {
        auto sound = QSharedPointer<cfcSound>::create(m_context, id());
        sound->parseFromJSON(element.toObject());
        m_sounds.append(sound);
    }
    m_selectedSoundActive = m_sounds.getById(m_soundFileIdOn).objectCast<cfcSound>();
    m_selectedSoundInactive = m_sounds.getById(m_soundFileIdOff).objectCast<cfcSound>();
    Q_EMIT dataChanged();
}

void cfc::patch(const QByteArray& body)
{
    directoryRequest::send(this, m_context.rest(), QStringLiteral("patch"), QNetworkAccessManager::CustomOperation,
                           {QStringLiteral("cfc"), id()}, body);
}

void cfc::patchState()
{
    patch(m_state > 0 ? "state=1" : "state=0");
}

void cfc::patchSounds()
{
    QByteArray body;
    if (m_selectedSoundActive)
        body = "pbx_soundfile_id_on=" + m_selectedSoundActive->id().toUtf8();
    if (m_selectedSoundInactive) {
        if (!body.isEmpty())
            body += '&';
        body += "pbx_soundfile_id_off=" + m_selectedSoundInactive->id().toUtf8();
    }
    patch(body);
}

void cfc::uploadRecording(const QString& name, const QString& description, const QString& fileName)
{
    soundUpload::send(
        this, m_context.rest(), {QStringLiteral("cfc"), id(), QStringLiteral("sound")}, name, description, fileName,
        {{QStringLiteral("name"), name}, {QStringLiteral("added"), m_context.time()->now()}},
        [this](const QString& soundId, networkRequest& reply) {
            auto sound = QSharedPointer<cfcSound>::create(m_context, id());
            sound->setId(soundId);
            sound->setName(reply.value(QStringLiteral("name")).toString());
            sound->setAdded(reply.value(QStringLiteral("added")).toDateTime());
            m_sounds.insertItem(0, sound);
        },
        [this](const QString& reason) { Q_EMIT uploadFailed(reason); });
}

} // namespace zuv
