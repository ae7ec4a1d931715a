#pragma once

#include "base/listitem.h"
#include "sip/callselection.h"

#include <QJsonObject>
#include <QPointer>
#include <QStringList>

// A call of the layer above the softphone: its SIP call id, and the devices
// handed to it ("microphone 3", "speakers 0"), in order.
class selectedCallDouble : public zuv::listItem
{
public:
    int sipCallId() const { return m_sipCallId; }
    void setSipCallId(int id)
    {
        m_sipCallId = id;
        Q_EMIT dataChanged();
    }
    bool parseFromJSON(const QJsonObject&) override { return false; }
    bool update(QSharedPointer<zuv::listItem>) override { return false; }

    QStringList devices;

private:
    int m_sipCallId = -1;
};

// The selection the composition root hands the softphone's helpers: the call
// the test selects, or none.
class callSelectionDouble : public zuv::callSelection
{
public:
    QPointer<selectedCallDouble> call;

    zuv::listItem* item() const override { return call.data(); }
    int sipCallId() const override { return call ? call->sipCallId() : -1; }
    void setMicrophone(int deviceId) const override { hand("microphone ", deviceId); }
    void setSpeakers(int deviceId) const override { hand("speakers ", deviceId); }

private:
    void hand(const char* what, int deviceId) const
    {
        if (call)
            call->devices.append(QLatin1String(what) + QString::number(deviceId));
    }
};
