#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace zuv {

class profile;

// The end times a user is offered when switching to a profile: "Always",
// then durations and fixed times that suit the profile's kind (lunch ends
// at 13:00, sickness the next morning, ...).
class endTimeChoices : public QObject
{
    Q_OBJECT

public:
    explicit endTimeChoices(QObject* parent = nullptr);

    // The proposals in order, each {"text", "minutes", "end"}: "Always" has
    // 0 minutes and no end, a duration its minutes, a fixed time its end.
    Q_INVOKABLE static QVariantList proposals(const zuv::profile* chosen, const QDateTime& now);
    // The end a proposal stands for when chosen at now; invalid for "Always".
    Q_INVOKABLE static QDateTime endOf(const QVariantMap& proposal, const QDateTime& now);
    // The custom end: date at hour:minute:00; invalid when it is not later
    // than now or the parts do not make a time.
    Q_INVOKABLE static QDateTime customEnd(const QDate& date, int hour, int minute, const QDateTime& now);

    static QString durationText(int minutes);
    static QString untilText(const QDateTime& end, const QDateTime& now);
};

} // namespace zuv
