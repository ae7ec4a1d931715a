#pragma once

#include "media/audiodeviceentry.h"

#include <QAudioDevice>
#include <QJsonObject>
#include <QString>

namespace zuv {

// One audio device as the preferences show it: a device of the SIP engine
// (id: the engine's device index in decimal) or an output of the system
// (id: the system's device id).
class audioDevice : public audioDeviceEntry
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY dataChanged)
    Q_PROPERTY(bool isOutput READ isOutput WRITE setIsOutput NOTIFY dataChanged)
    Q_PROPERTY(bool isInput READ isInput WRITE setIsInput NOTIFY dataChanged)
    Q_PROPERTY(bool isDefaultInput READ isDefaultInput WRITE setIsDefaultInput NOTIFY dataChanged)
    Q_PROPERTY(bool isDefaultOutput READ isDefaultOutput WRITE setIsDefaultOutput NOTIFY dataChanged)

public:
    audioDevice();

    QString name() const override { return m_name; }
    void setName(const QString& value);
    bool isOutput() const { return m_isOutput; }
    void setIsOutput(bool value);
    bool isInput() const { return m_isInput; }
    void setIsInput(bool value);
    bool isDefaultInput() const { return m_isDefaultInput; }
    void setIsDefaultInput(bool value);
    bool isDefaultOutput() const { return m_isDefaultOutput; }
    void setIsDefaultOutput(bool value);

    QString displayText() const override { return m_name; }
    // One entry of the engine's device list: "id" (its index), "name" and the
    // four flags; absent keys leave the field as it is.
    bool parseFromJSON(const QJsonObject& object) override;
    // Takes the other device's values.
    bool update(QSharedPointer<zuv::listItem> other) override;
    // A system device; isOutput tells which of the system's lists it is from.
    void fromQtDevice(const QAudioDevice& device, bool isOutput);

private:
    void setQuietId(const QString& value);
    template <typename T>
    void store(T& member, const T& value);

    QString m_name;
    bool m_isOutput = false;
    bool m_isInput = false;
    bool m_isDefaultInput = false;
    bool m_isDefaultOutput = false;
};

} // namespace zuv
