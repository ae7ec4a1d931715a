#pragma once

#include <QObject>
#include <QString>

namespace zuv {
class callsFeature;
} // namespace zuv

// The calls feature's phone devices for the automation editor's "Accounts" choices:
// a case adds the devices it needs and removes them again.
//
//     automationsFixture.addPhoneDevice("desk-1", "Desk phone")
class automationsFixture : public QObject
{
    Q_OBJECT

public:
    // calls must outlive the fixture.
    explicit automationsFixture(zuv::callsFeature& calls, QObject* parent = nullptr);

    Q_INVOKABLE void addPhoneDevice(const QString& id, const QString& label);
    // Removes the devices this fixture added.
    Q_INVOKABLE void clear();

private:
    zuv::callsFeature& m_calls;
    QStringList m_added;
};
