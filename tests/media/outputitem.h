#pragma once

#include "media/audiodeviceentry.h"

#include <QJsonObject>

// A row of the hub's outputAudioDevices view, of which the media items read
// only the name.
class outputItem : public zuv::audioDeviceEntry
{
    Q_OBJECT

public:
    static QSharedPointer<outputItem> make(const QString& name)
    {
        static int nextId = 0;
        auto item = QSharedPointer<outputItem>::create();
        item->setId(QString::number(++nextId));
        item->m_name = name;
        return item;
    }

    QString name() const override { return m_name; }
    bool parseFromJSON(const QJsonObject&) override { return true; }
    bool update(QSharedPointer<zuv::listItem>) override { return true; }

private:
    QString m_name;
};
