#pragma once

#include "tests/support/directorycontextdouble.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <memory>

namespace zuv {
class directoryFeature;
class restAPIManager;
class scheduler;
} // namespace zuv

class platformRecorder;

// Directory entries for the profile and user-details views' cases, in the
// directory feature's directory as the directory manager keeps them, their
// profiles in the feature's profile list. Their requests, and those of the fixture's own
// scheduler, reach a recording platform on loopback.
//
//     const ada = directoryViewsFixture.addEntry({id: "7", name: "Ada", profiles: [...]}, true)
//     directoryViewsFixture.select(ada)
//     popup.scheduler = directoryViewsFixture.scheduler
//     tryVerify(() => directoryViewsFixture.requests.length === 1)
class directoryViewsFixture : public QObject
{
    Q_OBJECT
    // "VERB /path body" of every request since the last clear().
    Q_PROPERTY(QStringList requests READ requests NOTIFY requestsChanged)
    Q_PROPERTY(QObject* scheduler READ schedulerObject CONSTANT)

public:
    // directory must outlive the fixture.
    explicit directoryViewsFixture(zuv::directoryFeature& directory, QObject* parent = nullptr);
    ~directoryViewsFixture() override;

    // A user (user: true) or contact read from a platform record, appended
    // to the directory; returns the zuv::contact.
    Q_INVOKABLE QObject* addEntry(const QJsonObject& record, bool user);
    // Selects the entry (null: none) as the directory views do.
    Q_INVOKABLE void select(QObject* entry);
    // Makes the entry the signed-in user.
    Q_INVOKABLE void makeOwnUser(QObject* entry);
    // The platform's reply to every later "VERB /path" request (200 and {} unless set).
    Q_INVOKABLE void setReply(const QString& verbAndPath, int status);
    // Empties the directory, the profiles and the selections; forgets the
    // requests and the replies set.
    Q_INVOKABLE void clear();

    QStringList requests() const;
    QObject* schedulerObject() const;

Q_SIGNALS:
    void requestsChanged();

private:
    // The feature's profile list stands for the context's, so copies the
    // views make find the profiles the entries brought.
    class context : public directoryContextDouble
    {
    public:
        zuv::list* hubProfiles = nullptr;
        zuv::list* profiles() const override { return hubProfiles; }
    };

    zuv::directoryFeature& m_directory;
    context m_context;
    std::unique_ptr<platformRecorder> m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    std::unique_ptr<zuv::scheduler> m_scheduler;
};
