#pragma once

#include "base/listitem.h"

#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

namespace zuv {

// An omnichannel group of the platform; the program reads only its web chat
// channel. Web chat sessions and history rows find their group by its id.
class omnigroup : public zuv::listItem
{
    Q_OBJECT

public:
    omnigroup();

    QString name() const { return m_name; }
    QString webchatChannelId() const { return m_webchatChannelId; }
    bool hasWebchat() const { return m_hasWebchat; }

    bool parseFromJSON(const QJsonObject& object) override;
    bool update(QSharedPointer<zuv::listItem> other) override;

private:
    QString m_name;
    QString m_webchatChannelId;
    bool m_hasWebchat = false;
};

} // namespace zuv
