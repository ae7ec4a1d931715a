#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

namespace zuv {
class application;
class contactCentreFeature;
} // namespace zuv

class contactCentreRig;

// The queues list as the queues manager loads it, for the queues module's
// cases: load() hands platform queue records to the rig's manager (stored order, hidden flags and member order of the signed-in
// user's shared preferences apply); restart() writes the preferences to the
// settings file, reads the user's record back from it as the next start
// would and loads the same records again into an emptied queues list.
//
//     queuesModuleFixture.load(records)
//     mouseClick(eyeButton)                  // the view hides a queue
//     queuesModuleFixture.restart(records)
//     compare(hiddenOf(ZUVContactCentre.queues), [...])
class queuesModuleFixture : public QObject
{
    Q_OBJECT

public:
    // app and rig must outlive the fixture.
    queuesModuleFixture(zuv::application& app, contactCentreRig& rig, QObject* parent = nullptr);
    ~queuesModuleFixture() override;

    Q_INVOKABLE void load(const QJsonArray& records);
    // False when the settings file could not be written or read back.
    Q_INVOKABLE bool restart(const QJsonArray& records);
    // Empties the queues, their callers and histories and the stored order.
    Q_INVOKABLE void clear();
    // A call record read as the platform sends it, appended to rows (a
    // queue's history or the all-queues history); returns the row.
    Q_INVOKABLE QObject* addHistoryRow(QObject* rows, const QJsonObject& record);

private:
    zuv::application& m_app;
    zuv::contactCentreFeature& m_feature;
};
