#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QStringList>

class companyFixture;

// Time-based routings and sound files for the opening-hours views' cases, in
// the company fixture's routing feature, where its managers (opening hours,
// sound files) and the scheduler see them. Their requests reach the company
// fixture's recording platform on loopback (answering each request with 200
// and {}, or with the reply set).
//
//     const routing = openingHoursFixture.addRouting({id: "t1", name: "Main"})
//     openingHoursFixture.setReply("POST /user/tbr/t1/exception", 200, {id: "e1"})
//     tryCompare(openingHoursFixture, "requests", ["POST /user/tbr/t1/exception name=..."])
class openingHoursFixture : public QObject
{
    Q_OBJECT
    // Every request since the last clear(), in order: "VERB /path body".
    Q_PROPERTY(QStringList requests READ requests NOTIFY requestsChanged)

public:
    // company must outlive the fixture.
    explicit openingHoursFixture(companyFixture& company, QObject* parent = nullptr);
    ~openingHoursFixture() override;

    // Appends a routing read from a routing list entry to the feature's list
    // and returns the zuv::timeBasedRouting.
    Q_INVOKABLE QObject* addRouting(const QJsonObject& record);
    // Appends a sound file read from a platform sound file to the feature's list.
    Q_INVOKABLE QObject* addSoundFile(const QJsonObject& record);
    // The row of the hub's exception list (the scheduler's), for selecting it.
    Q_INVOKABLE QObject* exception(int row) const;
    // The platform's reply (an object or an array) to every later "VERB /path" request.
    Q_INVOKABLE void setReply(const QString& verbAndPath, int status, const QJsonValue& json);
    // Empties the lists and the selections and forgets requests and replies.
    Q_INVOKABLE void clear();

    QStringList requests() const;

Q_SIGNALS:
    void requestsChanged();

private:
    companyFixture& m_company;
};
