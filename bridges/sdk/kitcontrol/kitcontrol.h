#pragma once

#include <QByteArray>
#include <QJsonObject>

namespace zuv {

class kitDevices;
class kitDriver;

// Answers one control line: a JSON object naming an "op".
//   {"op":"attach","id":1,"name":"Headset"}   a device appears
//   {"op":"detach","id":1}                    it goes
//   {"op":"press","id":1,"button":"answer","value":true}
//   {"op":"key","id":1,"key":"5"}
//   {"op":"state"}  -> {"devices":[{"id":1,"name":..,"ringer":..,"hook":..,"mute":..,"online":..}]}
//   {"op":"calls","clear":true} -> {"calls":["SetRinger(1,true)",...]}
// Without "id", detach, press and key act on the first attached device.
// Other ops go to the driver. The answer is {"ok":true}, the data asked
// for, or {"error":"..."}.
class kitControl
{
public:
    kitControl(kitDevices& devices, kitDriver& driver);

    QByteArray answer(const QByteArray& line);

private:
    QJsonObject dispatch(const QJsonObject& command);
    QJsonObject attach(const QJsonObject& command);
    QJsonObject detach(int id);
    QJsonObject press(int id, const QJsonObject& command);
    QJsonObject key(int id, const QJsonObject& command);

    kitDevices& m_devices;
    kitDriver& m_driver;
};

} // namespace zuv
