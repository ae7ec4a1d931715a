/*
 * Turns one line of JSON into one line of reply. The line is parsed, its "op" picks a handler, and
 * for operations on an attached device the id is settled before the handler runs. Handlers check
 * their own fields, keep the device table in step and hand the event to the driver. The driver's
 * returned text then decides between {"ok":true} and an error.
 */
#include "kitcontrol.h"

#include "kitdevices.h"
#include "kitdriver.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace zuv {

namespace {

QJsonObject failure(const QString& text)
{
    return {{QStringLiteral("error"), text}};
}

// An empty text means success, as the kitDriver methods return it.
QJsonObject outcome(const QString& error)
{
    return error.isEmpty() ? QJsonObject{{QStringLiteral("ok"), true}} : failure(error);
}

// A device id is a whole number that every kit's id type holds.
std::optional<int> deviceId(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range test comes first, so the conversion to int cannot overflow. The last test refuses
    // fractions: 7.0 converts to 7 and is equal, 7.5 also converts to 7 and differs.
    if (number < 0 || number > 65535 || number != double(int(number)))
        return std::nullopt;
    return int(number);
}

} // namespace

kitControl::kitControl(kitDevices& devices, kitDriver& driver)
    : m_devices(devices)
    , m_driver(driver)
{
}

QByteArray kitControl::answer(const QByteArray& line)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
    QJsonObject reply;
    if (parseError.error != QJsonParseError::NoError)
        reply = failure(QStringLiteral("not JSON: %1").arg(parseError.errorString()));
    else if (!document.isObject())
        reply = failure(QStringLiteral("not a JSON object"));
    else
        reply = dispatch(document.object());
    // Compact JSON holds no raw line break, since those inside strings are escaped, so the added
    // one marks the end of the reply.
    return QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n';
}

QJsonObject kitControl::dispatch(const QJsonObject& command)
{
    // A missing "op", or one that is not a string, becomes an empty text and ends up at the
    // driver's other().
    const QString op = command.value(QStringLiteral("op")).toString();
    if (op == QLatin1String("attach"))
        return attach(command);
    if (op == QLatin1String("state"))
        return {{QStringLiteral("devices"), m_devices.state()}};
    if (op == QLatin1String("calls"))
        return {{QStringLiteral("calls"), QJsonArray::fromStringList(m_devices.calls(command.value(QStringLiteral("clear")).toBool()))}};
    // Other operations leave before the id is looked at, so a driver's own operation works without
    // an "id" or an attached device.
    if (op != QLatin1String("detach") && op != QLatin1String("press") && op != QLatin1String("key"))
        return m_driver.other(command);

    std::optional<int> id;
    // An "id" that is present but wrong is an error; only a missing one falls back to the first
    // device.
    if (command.contains(QStringLiteral("id"))) {
        id = deviceId(command.value(QStringLiteral("id")));
        if (!id)
            return failure(QStringLiteral("\"id\" must be a number from 0 to 65535"));
        if (!m_devices.contains(*id))
            return failure(QStringLiteral("no device %1").arg(*id));
    } else {
        id = m_devices.first();
        if (!id)
            return failure(QStringLiteral("no device is attached"));
    }
    if (op == QLatin1String("detach"))
        return detach(*id);
    if (op == QLatin1String("press"))
        return press(*id, command);
    return key(*id, command);
}

QJsonObject kitControl::attach(const QJsonObject& command)
{
    const std::optional<int> id = deviceId(command.value(QStringLiteral("id")));
    if (!id)
        return failure(QStringLiteral("\"id\" must be a number from 0 to 65535"));
    // Without a text in "name", device 3 is called "Headset 3".
    const QString name = command.value(QStringLiteral("name")).toString(QStringLiteral("Headset %1").arg(*id));
    if (!m_devices.attach(*id, name))
        return failure(QStringLiteral("device %1 is attached already").arg(*id));
    // The device is in the table by now, as the driver expects. If the driver objects, the entry
    // is taken out again, so the same id can be attached later.
    const QString error = m_driver.attached(*id, command);
    if (!error.isEmpty())
        m_devices.detach(*id);
    return outcome(error);
}

QJsonObject kitControl::detach(int id)
{
    m_devices.detach(id);
    return outcome(m_driver.detached(id));
}

QJsonObject kitControl::press(int id, const QJsonObject& command)
{
    const QJsonValue button = command.value(QStringLiteral("button"));
    if (!button.isString() || button.toString().isEmpty())
        return failure(QStringLiteral("\"button\" must name a button"));
    const QJsonValue value = command.value(QStringLiteral("value"));
    if (!value.isUndefined() && !value.isBool())
        return failure(QStringLiteral("\"value\" must be true or false"));
    // A missing "value" counts as pressed.
    return outcome(m_driver.press(id, button.toString(), value.toBool(true), command));
}

QJsonObject kitControl::key(int id, const QJsonObject& command)
{
    const QString key = command.value(QStringLiteral("key")).toString();
    static const QString keys = QStringLiteral("0123456789*#");
    // The length is tested too because contains() looks for a piece of text: "12" and the empty
    // text would both be found in keys.
    if (key.size() != 1 || !keys.contains(key))
        return failure(QStringLiteral("\"key\" must be one of 0-9, * and #"));
    return outcome(m_driver.key(id, key));
}

} // namespace zuv
