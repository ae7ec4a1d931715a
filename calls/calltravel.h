#pragma once

#include "base/list.h"
#include "base/listitem.h"
#include "base/warninglevel.h"
#include "calls/callscontext.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

namespace zuv {

// One step of a call's route through the company's telephone system (the
// number dialled, a voice menu and the key pressed, a queue, a colleague, a
// transfer), laid out by the views as one bar of a horizontal timeline.
// Steps are built from the platform's call-travel reply by fillList, for a
// finished call (a history row) or a live one, whose last step keeps running.
class callTravel : public zuv::listItem
{
    Q_OBJECT
    // The values below change only when update() takes over another step's.
    Q_PROPERTY(QString displayName READ displayName NOTIFY dataChanged)
    Q_PROPERTY(QString type READ type NOTIFY dataChanged)
    Q_PROPERTY(QString appValue READ appValue NOTIFY dataChanged)
    // The first shown step's clock time "hh:mm:ss", the others' offset "+mm:ss".
    Q_PROPERTY(QString displayTime READ displayTime NOTIFY dataChanged)
    // Time from the first shown step to now (running) or to the end, "+hh:mm:ss".
    Q_PROPERTY(QString displayEndTime READ displayEndTime NOTIFY displayEndTimeChanged)
    Q_PROPERTY(zuv::WarningLevel::Enum warningLevel READ warningLevel NOTIFY dataChanged)
    // Share of the timeline's width; -1 while unset.
    Q_PROPERTY(double widthRatio READ widthRatio WRITE setWidthRatio NOTIFY dataChanged)
    Q_PROPERTY(bool roundRightEdge READ roundRightEdge NOTIFY dataChanged)
    Q_PROPERTY(bool roundLeftEdge READ roundLeftEdge NOTIFY dataChanged)
    // The colleague of the step is not in the directory.
    Q_PROPERTY(bool isHidden READ isHidden NOTIFY dataChanged)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY dataChanged)
    // "IN" or "OUT", the owning call's direction.
    Q_PROPERTY(QString callDirection READ callDirection NOTIFY dataChanged)

public:
    // Finished: a history row's route, which ends at its "disconnected" step
    // or when the reply is handled. Live: a ringing or running call's route,
    // whose last step runs on.
    enum class mode { finished, live };

    // Directory, queues and clock come from context (none: no directory, no
    // queues, the machine's clock), which must outlive the step.
    explicit callTravel(const zuv::callsContext* context = nullptr);
    ~callTravel() override;

    // Reads one step of the reply and computes its display name; true.
    // Emits nothing.
    bool parseFromJSON(const QJsonObject& object) override;
    // Takes over every value of another step (not its id), so that a row
    // refreshed in place shows them; false with a warning for a null item.
    bool update(QSharedPointer<zuv::listItem> other) override;

    // The step is of one of the eight kinds that the timeline shows.
    bool isKnownStep() const;
    // A colleague's step with a platform user id.
    bool isUserStep() const;

    QString displayName() const { return m_displayName; }
    QString type() const { return m_type; }
    QString dst() const { return m_dst; }
    QString appName() const { return m_appName; }
    QString appValue() const { return m_appValue; }
    QString appId() const { return m_appId; }
    QJsonObject data() const { return m_data; }
    QDateTime timestamp() const { return m_timestamp; }
    QDateTime startTime() const { return m_startTime; }
    QDateTime endTime() const { return m_endTime; }
    QString displayTime() const;
    QString displayEndTime() const;
    zuv::WarningLevel::Enum warningLevel() const { return m_warningLevel; }
    double widthRatio() const { return m_widthRatio; }
    bool roundRightEdge() const { return m_roundRightEdge; }
    bool roundLeftEdge() const { return m_roundLeftEdge; }
    bool isHidden() const { return m_isHidden; }
    bool isRunning() const { return m_running; }
    QString callDirection() const { return m_callDirection; }

    // Each stores the value and emits dataChanged() only on a change (a NaN
    // ratio always counts as one).
    void setCallDirection(const QString& value);
    void setWarningLevel(int value);
    void setWidthRatio(double value);
    // Starts or stops the tick of displayEndTime on the shared second; emits
    // dataChanged() either way.
    void setRunning(bool running);
    // Joins this step's right edge to next's left edge when a voice menu
    // passed on to another menu without a key press; null next: the last
    // step, whose right edge is rounded.
    void joinEdges(const QSharedPointer<zuv::callTravel>& next);

    // Replaces steps by the route in a call-travel reply body (an object
    // whose "info" is the array of steps in route order; anything else is an
    // empty route): the shown steps with their start, widths, edges and
    // queue warnings, each with the owning call's direction.
    static void fillList(zuv::list& steps, const QByteArray& body, const QString& direction, mode how,
                         const zuv::callsContext* context);

Q_SIGNALS:
    // Every second while the step runs.
    void displayEndTimeChanged();

private:
    void computeDisplayName();
    void run(bool running);
    QString directoryName(const QSharedPointer<zuv::directoryEntry>& entry);
    static void layOut(const QList<QSharedPointer<callTravel>>& shown, const QDateTime& end, mode how,
                       const zuv::callsContext& context);
    void markQueueWait(qint64 ms, const zuv::callsContext& context);

    const zuv::callsContext* m_context;
    QJsonObject m_data;
    QString m_type;
    QString m_dst;
    QString m_displayName;
    QString m_appName;
    QString m_appValue;
    QString m_appId;
    QDateTime m_timestamp;
    QDateTime m_startTime;
    QDateTime m_endTime;
    QString m_callDirection;
    zuv::WarningLevel::Enum m_warningLevel = zuv::WarningLevel::None;
    double m_widthRatio = -1.0;
    bool m_roundRightEdge = true;
    bool m_roundLeftEdge = true;
    bool m_isHidden = false;
    bool m_running = false;
};

} // namespace zuv
