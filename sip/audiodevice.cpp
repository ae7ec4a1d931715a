/*
 * Fills one audio device entry from the engine's JSON, from another entry or from a Qt device.
 * These bulk paths write the fields directly and set the id with signals blocked, so listeners
 * hear one dataChanged after the whole entry is consistent. The single-property setters go through
 * store, which signals only on a real change.
 */
#include "sip/audiodevice.h"

#include "base/utility.h"

namespace zuv {

namespace {

void readFlag(const QJsonObject& object, QLatin1String key, bool& field)
{
    if (object.contains(key))
        field = utility::parseBool(object.value(key));
}

} // namespace

audioDevice::audioDevice() = default;

// Assigns before signalling, so that a slot on dataChanged reads the new value; an equal value
// returns early, which also ends a two-way binding that writes back what it just read.
template <typename T>
void audioDevice::store(T& member, const T& value)
{
    if (member == value)
        return;
    member = value;
    Q_EMIT dataChanged();
}

void audioDevice::setName(const QString& value)
{
    store(m_name, value);
}

void audioDevice::setIsOutput(bool value)
{
    store(m_isOutput, value);
}

void audioDevice::setIsInput(bool value)
{
    store(m_isInput, value);
}

void audioDevice::setIsDefaultInput(bool value)
{
    store(m_isDefaultInput, value);
}

void audioDevice::setIsDefaultOutput(bool value)
{
    store(m_isDefaultOutput, value);
}

// The callers signal once for the whole change.
void audioDevice::setQuietId(const QString& value)
{
    const QSignalBlocker quiet(this);
    setId(value);
}

// The id becomes decimal text, so index 3 is stored as "3"; dataChanged goes out even when no
// value differed.
bool audioDevice::parseFromJSON(const QJsonObject& object)
{
    if (object.contains(QLatin1String("id")))
        setQuietId(QString::number(utility::parseInt(object.value(QLatin1String("id")), -1)));
    if (object.contains(QLatin1String("name")))
        m_name = utility::parseString(object.value(QLatin1String("name")));
    readFlag(object, QLatin1String("isOutput"), m_isOutput);
    readFlag(object, QLatin1String("isInput"), m_isInput);
    readFlag(object, QLatin1String("isDefaultInput"), m_isDefaultInput);
    readFlag(object, QLatin1String("isDefaultOutput"), m_isDefaultOutput);
    Q_EMIT dataChanged();
    return true;
}

bool audioDevice::update(QSharedPointer<zuv::listItem> other)
{
    const audioDevice* source = updateSource<audioDevice>(other);
    if (!source)
        return false;
    setQuietId(source->id());
    m_name = source->m_name;
    m_isOutput = source->m_isOutput;
    m_isInput = source->m_isInput;
    m_isDefaultInput = source->m_isDefaultInput;
    m_isDefaultOutput = source->m_isDefaultOutput;
    Q_EMIT dataChanged();
    return true;
}

// isOutput settles both sides: a default device from the output list gets isOutput and
// isDefaultOutput, while both input flags become false.
void audioDevice::fromQtDevice(const QAudioDevice& device, bool isOutput)
{
    setQuietId(QString::fromUtf8(device.id()));
    m_name = device.description();
    m_isOutput = isOutput;
    m_isInput = !isOutput;
    m_isDefaultInput = device.isDefault() && !isOutput;
    m_isDefaultOutput = device.isDefault() && isOutput;
    Q_EMIT dataChanged();
}

} // namespace zuv
