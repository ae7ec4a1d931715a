#pragma once

#include "base/channelstatus.h"
#include "base/listitem.h"
#include "calls/phonedevice.h"

#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

#include <optional>

namespace zuv {

class callsContext;

// One leg of a call on one of the signed-in user's phone devices: the back
// end's channel record, plus the program call id when the leg is a SIP call
// of this client. Its list id is the back end's channel id.
class channel : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QString phoneDeviceId READ phoneDeviceId WRITE setPhoneDeviceId NOTIFY dataChanged)
    Q_PROPERTY(QString statusText READ statusText WRITE setStatusText NOTIFY dataChanged)
    Q_PROPERTY(int sipCallId READ sipCallId WRITE setSipCallId NOTIFY dataChanged)
    Q_PROPERTY(zuv::phoneDevice* phoneDevice READ phoneDevicePointer NOTIFY dataChanged)
    Q_PROPERTY(zuv::ChannelStatus::Enum status READ status WRITE setStatus NOTIFY dataChanged)
    Q_PROPERTY(bool isSipChannel READ isSipChannel NOTIFY dataChanged)
    Q_PROPERTY(bool answer READ answer NOTIFY dataChanged)

public:
    // One leg of a call record as read, without an item: a key the record
    // lacks has no value.
    struct record
    {
        std::optional<QString> id;
        std::optional<QString> phoneDeviceId;
        std::optional<QString> statusText;
        std::optional<int> sipCallId;
        std::optional<int> status;
        std::optional<bool> answer;
        std::optional<QString> dialogCallId;

        // Unreadable values are reported under the channel's class.
        static record read(const QJsonObject& object);
    };

    // The context's phone devices are where the channel finds its device;
    // without a context it finds none. The context must outlive the channel.
    explicit channel(const zuv::callsContext* context = nullptr);

    QString phoneDeviceId() const { return m_phoneDeviceId; }
    void setPhoneDeviceId(const QString& value);
    QString statusText() const { return m_statusText; }
    void setStatusText(const QString& value);
    // -1 when the leg is not a SIP call of this client.
    int sipCallId() const { return m_sipCallId; }
    void setSipCallId(int value);
    QSharedPointer<zuv::phoneDevice> phoneDevice() const { return m_phoneDevice; }
    void setPhoneDevice(const QSharedPointer<zuv::phoneDevice>& value);
    // May hold a value that names no enumerator (-1 for an unreadable state).
    ChannelStatus::Enum status() const { return ChannelStatus::Enum(m_status); }
    void setStatus(int value);
    bool isSipChannel() const { return m_sipCallId != -1; }
    // The SIP Call-ID of the leg's call; empty when unknown. A direct SIP
    // call carries no ids of the platform's: this is what ties the
    // platform's leg to the softphone's.
    QString dialogCallId() const { return m_dialogCallId; }
    void setDialogCallId(const QString& value);
    // The back end may answer this leg for the user.
    bool answer() const { return m_answer; }

    // The label of the resolved phone device; empty without one.
    QString displayText() const override;
    // Reads the channel record's keys that are present and resolves the
    // phone device again from phoneDeviceId.
    bool parseFromJSON(const QJsonObject& object) override;
    // parseFromJSON of a record already read.
    void readRecord(const record& leg);
    // The values a leg freshly read from the record would have, as update
    // takes them, but dataChanged only when one of them changed; true then.
    bool takeRecord(const record& leg);
    // Takes the other channel's state; a SIP call id this client assigned
    // survives a copy that does not carry one.
    bool update(QSharedPointer<zuv::listItem> other) override;

private:
    zuv::phoneDevice* phoneDevicePointer() const { return m_phoneDevice.data(); }
    QSharedPointer<zuv::phoneDevice> findPhoneDevice() const;

    const zuv::callsContext* m_context;
    QString m_phoneDeviceId;
    QString m_statusText;
    int m_sipCallId = -1;
    QString m_dialogCallId;
    bool m_answer = false;
    QSharedPointer<zuv::phoneDevice> m_phoneDevice;
    int m_status = ChannelStatus::Unknown;
};

} // namespace zuv
