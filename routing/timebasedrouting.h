#pragma once

#include "base/list.h"
#include "base/listitem.h"
#include "base/listproxy.h"

#include <QByteArray>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

namespace zuv {

class networkRequest;
class routingContext;
class schedule;

// One of the company's opening-hours routings: whether it is open now and
// when that changes, the queue it serves, the exception kinds it allows,
// and the requests that list, create, change and remove its exceptions.
// The exceptions themselves land as calendar entries in the context's
// routing schedules, which the calendar draws. Made by the opening-hours
// manager; always held by shared pointer.
class timeBasedRouting : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name NOTIFY dataChanged)
    Q_PROPERTY(QDateTime openUntil READ openUntil NOTIFY dataChanged)
    Q_PROPERTY(QDateTime nextOpen READ nextOpen NOTIFY dataChanged)
    Q_PROPERTY(bool containsLinkedQueues READ containsLinkedQueues NOTIFY dataChanged)
    Q_PROPERTY(QString activeScheduleName READ activeScheduleName NOTIFY dataChanged)
    Q_PROPERTY(QString colorHex READ colorHex NOTIFY dataChanged)
    // "Queue opening hours" or "Opening hours", translated.
    Q_PROPERTY(QString sectionName READ sectionName NOTIFY dataChanged)
    Q_PROPERTY(zuv::list* exceptions READ exceptions CONSTANT)
    Q_PROPERTY(zuv::listProxy* visibleExceptions READ visibleExceptions CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

public:
    // The context must outlive the routing.
    explicit timeBasedRouting(const zuv::routingContext& context);

    QString name() const { return m_name; }
    QString sectionName() const { return m_sectionName; }
    QString activeScheduleName() const { return m_activeScheduleName; }
    QString colorHex() const { return m_colorHex; }
    QString linkedQueueId() const { return m_linkedQueueId; }
    bool containsLinkedQueues() const { return !m_linkedQueueId.isEmpty(); }
    // Listed under "Queue opening hours", even with no queue named.
    bool listedWithQueues() const { return m_listedWithQueues; }
    QDateTime openUntil() const { return m_openUntil; }
    QDateTime nextOpen() const { return m_nextOpen; }
    zuv::list* exceptions() { return &m_exceptions; }
    zuv::listProxy* visibleExceptions() { return &m_visibleExceptions; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& value);
    QSharedPointer<zuv::schedule> activeSchedule() const { return m_activeSchedule; }
    QSharedPointer<zuv::schedule> nextSchedule() const { return m_nextSchedule; }

    QString displayText() const override { return m_name; }
    // A routing list entry.
    bool parseFromJSON(const QJsonObject& object) override;
    // A pushed opening state, which the listed routing then takes with update.
    bool parseFromEvent(const QJsonObject& object);
    // Takes a pushed state: the name and colour only when given, the
    // opening times and schedules always.
    bool update(QSharedPointer<zuv::listItem> other) override;

    // The reply of the exception list: its entries, as calendar entries,
    // replace the routing schedules; anything but an array empties them.
    void parseScheduleDetails(const QByteArray& body);
    // The reply of the allowed kinds: the "standard" ones replace exceptions.
    void parseAllowedExceptions(const QByteArray& body);

    // A form date as the platform takes it: UTC, ISO 8601, escaped.
    static QByteArray formDate(const QDateTime& date);

Q_SIGNALS:
    void searchTextChanged();
    // Answers to a create or update: the editor closes on the first and
    // stays open, telling the reason, on the second.
    void exceptionSaved();
    void exceptionSaveFailed(const QString& reason);
    void exceptionRemoved();
    void exceptionRemoveFailed(const QString& reason);

public Q_SLOTS:
    // The routing's exceptions into the routing schedules; the reply is
    // dropped when another routing was opened meanwhile.
    void requestScheduleDetails();
    // The allowed exception kinds into exceptions.
    void requestExceptions();
    // Row exceptionIndex of the selected routing's visible kinds.
    void requestCreateException(const QDateTime& startDate, const QDateTime& endDate, int exceptionIndex);
    // Row soundFileIndex of the visible sound files.
    void requestCreateSoundFileException(const QDateTime& startDate, const QDateTime& endDate, int soundFileIndex);
    // Moves the selected exception, when it is one of this routing's and
    // has an id.
    void requestUpdateException(const QDateTime& startDate, const QDateTime& endDate);
    // An empty id sends nothing and fails.
    void requestRemoveException(const QString& exceptionId);

private:
    QStringList exceptionPath(const QString& exceptionId = {}) const;
    // The exception list's reply, taken only while this routing is open.
    void takeScheduleDetails(zuv::networkRequest& reply);
    void takeActiveSchedule(const QJsonObject& object);
    void sendCreate(const QByteArray& body);
    void sendSave(QNetworkAccessManager::Operation verb, const QStringList& path, const QByteArray& body);
    void failSave(const QString& reason);

    const zuv::routingContext& m_context;
    QString m_name;
    QString m_sectionName;
    QString m_activeScheduleName;
    QString m_colorHex;
    QString m_linkedQueueId;
    bool m_listedWithQueues = false;
    QDateTime m_openUntil;
    QDateTime m_nextOpen;
    zuv::list m_exceptions;
    zuv::listProxy m_visibleExceptions;
    QString m_searchText;
    QSharedPointer<zuv::schedule> m_activeSchedule;
    QSharedPointer<zuv::schedule> m_nextSchedule;
};

} // namespace zuv
