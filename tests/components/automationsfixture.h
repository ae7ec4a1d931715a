#pragma once

#include <QObject>
#include <QString>

namespace zuv {
class models;
} // namespace zuv

// The hub's phone devices for the automation editor's "Accounts" choices:
// a case adds the devices it needs and removes them again.
//
//     automationsFixture.addPhoneDevice("desk-1", "Desk phone")
class automationsFixture : public QObject
{
    Q_OBJECT

public:
    // models must outlive the fixture.
    explicit automationsFixture(zuv::models& models, QObject* parent = nullptr);

    Q_INVOKABLE void addPhoneDevice(const QString& id, const QString& label);
    // Removes the devices this fixture added.
    Q_INVOKABLE void clear();

private:
    zuv::models& m_models;
    QStringList m_added;
};
