#pragma once

#include "base/listitem.h"

#include <QJsonObject>
#include <QString>

namespace zuv {

// A request from the command line, a link or another start of the program
// that waits in the model hub's pendingCmdlActions until its consumer can
// run it: "call" (data: the number), "hangup" (no data) or "login" (data:
// user name, "__sep__", password). The id is the type followed by the data,
// except that a login's id ends with the user name: the password stays out
// of ids and logs.
class pendingCmdlAction : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY dataChanged)
    Q_PROPERTY(QString data READ data WRITE setData NOTIFY dataChanged)

public:
    static constexpr auto loginSeparator = "__sep__";

    pendingCmdlAction();
    pendingCmdlAction(const QString& type, const QString& data);

    QString type() const { return m_type; }
    void setType(const QString& value);
    QString data() const { return m_data; }
    void setData(const QString& value);

    // Takes "type" and "data" when present, through the lenient text reader
    // (which undoes the percent-encoding of toJSON).
    bool parseFromJSON(const QJsonObject& object) override;
    // Nothing to take over; false (with a warning) for a missing item.
    bool update(QSharedPointer<zuv::listItem> other) override;
    // The instance message: {"data": percent-encoded data, "type": type}.
    QJsonObject toJSON() const;

private:
    void updateId();

    QString m_type;
    QString m_data;
};

} // namespace zuv
