#pragma once

#include "tests/support/directorycontextdouble.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <memory>

namespace zuv {
class callsFeature;
class directoryFeature;
class models;
class restAPIManager;
} // namespace zuv

class platformRecorder;

// A small company in the directory feature's directory for the contacts views' cases:
// users in two departments, a favourite, personal contacts, and a desk
// phone as the selected device, so that the calls manager places calls
// through the platform. Every request (the entries' own, the calls
// manager's) reaches a recording platform on loopback, which answers each
// with 200; fill() points the process's API address at it.
//
//     contactsFixture.fill()
//     mouseClick(favoriteButton)
//     tryCompare(contactsFixture, "requests", ["POST /user/2/favorite"])
class contactsFixture : public QObject
{
    Q_OBJECT
    // Every request since the last clearRequests(), in order: "VERB /path body".
    Q_PROPERTY(QStringList requests READ requests NOTIFY requestsChanged)

public:
    // models, calls and directory must outlive the fixture.
    contactsFixture(zuv::models& models, zuv::callsFeature& calls, zuv::directoryFeature& directory,
                    QObject* parent = nullptr);
    ~contactsFixture() override;

    // Puts the company into the directory, sorted and shown; Ada (1_user)
    // is the own user. Again: the same company anew.
    Q_INVOKABLE void fill();
    // Empties the directory and forgets the requests.
    Q_INVOKABLE void clear();
    // The directory entry with that list id; null when none.
    Q_INVOKABLE QObject* entry(const QString& listId) const;
    // Marks the entries as members of the picker's room or queue and
    // rebuilds the picker's rows.
    Q_INVOKABLE void setPickerMembers(const QStringList& listIds);

    QStringList requests() const;
    // Forgets the requests and the replies set.
    Q_INVOKABLE void clearRequests();
    // The platform's reply to every later "VERB /path" request; others get 200 and {}.
    Q_INVOKABLE void setReply(const QString& verbAndPath, int status, const QJsonObject& json);

Q_SIGNALS:
    void requestsChanged();

private:
    void startPlatform();

    zuv::models& m_models;
    zuv::callsFeature& m_calls;
    zuv::directoryFeature& m_directory;
    directoryContextDouble m_context;
    std::unique_ptr<platformRecorder> m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
};
