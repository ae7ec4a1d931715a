#include "routing/cfc.h"

#include "backend/networkrequest.h"
#include "base/logger.h"
#include "base/timesource.h"
#include "calls/jsonrecord.h"
#include "contacts/directoryrequest.h"
#include "routing/soundupload.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zuv {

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
    const jsonRecord record(object, this);
    if (const std::optional<QString> id = record.text("id"))
        setId(*id);
    record.readText("name", m_name);
    record.readText("description", m_description);
    record.readText("pbx_destination_id_on", m_destinationIdOn);
    record.readText("pbx_destination_id_off", m_destinationIdOff);
    record.readText("pbx_soundfile_id_on", m_soundFileIdOn);
    record.readText("pbx_soundfile_id_off", m_soundFileIdOff);
    record.readText("number", m_number);
    record.readInt("state", m_state);
    // Only a plain yes grants: a false, a null or a word must not open a
    // switch.
    const jsonRecord permissions(record.object("permissions"), this);
    permissions.readFlag("close", m_permissionClose);
    permissions.readFlag("open", m_permissionOpen);
    permissions.readFlag("update", m_permissionUpdate);
    permissions.readFlag("update_inactive", m_permissionUpdateInactive);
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
