#pragma once

#include <QJsonObject>
#include <QString>

namespace zuv {

// A stand-in kit's side of the control: turns the generic operations into
// the kit's own events (posted to the kit's callback thread). The device
// table is already updated when attached and detached are called. Each
// returns an empty text when it went through, else what was wrong.
class kitDriver
{
public:
    virtual ~kitDriver() = default;

    virtual QString attached(int id, const QJsonObject& command) = 0;
    virtual QString detached(int id) = 0;
    // button: "answer", "hangup", "mute", "reject" or a kit's own name;
    // value: pressed (true) or released.
    virtual QString press(int id, const QString& button, bool value, const QJsonObject& command) = 0;
    // key: one of "0"-"9", "*", "#".
    virtual QString key(int id, const QString& key) = 0;
    // An operation the generic control does not know; the answer is sent as it is.
    virtual QJsonObject other(const QJsonObject& command);
};

} // namespace zuv
