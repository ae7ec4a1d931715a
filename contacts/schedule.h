#pragma once

#include "base/listitem.h"
#include "contacts/color.h"
#include "contacts/icon.h"
#include "contacts/profile.h"
#include "contacts/scheduleseries.h"

#include <QDateTime>
#include <QList>
#include <QSharedPointer>
#include <QString>

#include <optional>

namespace zuv {

class directoryContext;

// One entry of the planned-presence calendar: a period in which a presence
// profile of a user applies, optionally repeated, or an exception of the
// company's opening hours. An entry copied to a later occurrence of its
// series (nextOccurrence, occurrencesIn) keeps the series' first occurrence
// and its own index, so that each occurrence is computed from the series'
// start. Always made with create() and held by shared pointer.
class schedule : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name NOTIFY dataChanged)
    // "Closed" translated for the opening-hours exception of that name.
    Q_PROPERTY(QString displayName READ displayName NOTIFY dataChanged)
    Q_PROPERTY(QDateTime start READ start NOTIFY dataChanged)
    Q_PROPERTY(QDateTime end READ end NOTIFY dataChanged)
    // The end of the occurrence in effect now; the entry's own end when none
    // is. Read anew like secondsToStart.
    Q_PROPERTY(QDateTime currentEnd READ currentEnd NOTIFY secondsToStartChanged)
    // No repeated occurrence starts at or after it; invalid: never ends.
    Q_PROPERTY(QDateTime repeatEveryEnd READ repeatEveryEnd NOTIFY dataChanged)
    Q_PROPERTY(QString repeat READ repeat NOTIFY dataChanged)
    // "api", or where an entry synchronised from elsewhere comes from.
    Q_PROPERTY(QString origin READ origin NOTIFY dataChanged)
    // The opening-hours exception kind ("temp": the user may edit it).
    Q_PROPERTY(QString conditionType READ conditionType NOTIFY dataChanged)
    // The routing an opening-hours exception belongs to.
    Q_PROPERTY(QString parentId READ parentId NOTIFY dataChanged)
    // The opening-hours exception's priority.
    Q_PROPERTY(int priority READ priority NOTIFY dataChanged)
    Q_PROPERTY(int repeatEvery READ repeatEvery NOTIFY dataChanged)
    // Week layout: the column, the columns of the day, the columns spanned.
    Q_PROPERTY(int column READ column NOTIFY dataChanged)
    Q_PROPERTY(int columns READ columns NOTIFY dataChanged)
    Q_PROPERTY(int width READ width NOTIFY dataChanged)
    Q_PROPERTY(bool isRepeatable READ isRepeatable NOTIFY dataChanged)
    Q_PROPERTY(bool isExchanged READ isExchanged NOTIFY dataChanged)
    Q_PROPERTY(bool editable READ editable NOTIFY editableChanged)
    // Read anew on each read; updateSecondsToStart makes views read again.
    Q_PROPERTY(int secondsToStart READ secondsToStart NOTIFY secondsToStartChanged)
    Q_PROPERTY(zuv::color* color READ colorItem NOTIFY dataChanged)
    Q_PROPERTY(zuv::icon* icon READ iconItem NOTIFY dataChanged)
    Q_PROPERTY(zuv::profile* profile READ profileItem NOTIFY dataChanged)

public:
    // Not given: the largest int, so that a given priority always ranks first.
    static constexpr int noProfilePriority = 2147483647;

    // The context's lists give profiles, colours and icons, its REST
    // manager removes entries and its clock says what "now" is. The context
    // must outlive the item.
    static QSharedPointer<zuv::schedule> create(const zuv::directoryContext* context = nullptr);

    QString name() const { return m_name; }
    QString displayName() const;
    QDateTime start() const { return m_start; }
    QDateTime end() const { return m_end; }
    QDateTime repeatEveryEnd() const { return m_repeatEveryEnd; }
    QString repeat() const { return m_repeat; }
    QString origin() const { return m_origin; }
    QString conditionType() const { return m_conditionType; }
    QString parentId() const { return m_parentId; }
    int priority() const { return m_priority; }
    int repeatEvery() const { return m_repeatEvery; }
    int column() const { return m_column; }
    int columns() const { return m_columns; }
    int width() const { return m_width; }
    bool editable() const { return m_editable; }
    QString calendarId() const { return m_calendarId; }
    QString userId() const { return m_userId; }
    QString colorId() const { return m_colorId; }
    QString iconId() const { return m_iconId; }
    QString profileId() const { return m_profileId; }
    int profilePriority() const { return m_profilePriority; }
    QSharedPointer<zuv::profile> profile() const { return m_profile; }
    QSharedPointer<zuv::color> color() const { return m_color; }
    QSharedPointer<zuv::icon> icon() const { return m_icon; }
    zuv::profile* profileItem() const { return m_profile.data(); }
    zuv::color* colorItem() const { return m_color.data(); }
    zuv::icon* iconItem() const { return m_icon.data(); }

    // "repeat" is set and is not exactly "no-repeat".
    bool isRepeatable() const;
    bool isExchanged() const { return m_origin == QLatin1String("exchange"); }
    // Seconds from now to the start, or while the entry runs to its end (0
    // exactly at the end); -1 once it is over.
    int secondsToStart() const;
    // Whether an occurrence of the series covers the current time.
    bool isActiveNow() const;
    QDateTime currentEnd() const;
    // A new entry at the series' next occurrence, or null when there is none.
    QSharedPointer<zuv::schedule> nextOccurrence() const;
    // New entries, one per occurrence of the series that meets the range,
    // in time order.
    QList<QSharedPointer<zuv::schedule>> occurrencesIn(const QDateTime& rangeStart,
                                                      const QDateTime& rangeEnd) const;
    // The repeat arithmetic of the entry's series.
    const zuv::scheduleSeries& series() const;

    // Reads one calendar record of the platform; a profile, colour or icon
    // it names is looked up in the context's lists, with fallbacks so that
    // the entry always has a colour and an icon. Always true.
    bool parseFromJSON(const QJsonObject& object) override;
    // Takes the values of another entry, except parentId.
    bool update(QSharedPointer<zuv::listItem> other) override;

    // Plain stores used by the opening-hours routing and the calendar.
    void setColorHex(const QString& hex);
    void setConditionType(const QString& value) { m_conditionType = value; }
    void setEditable(bool value);
    void setParentId(const QString& value) { m_parentId = value; }
    void setPriority(int value) { m_priority = value; }
    // A start or end set by hand makes the entry the first occurrence of
    // its series.
    void setStart(const QDateTime& value);
    void setEnd(const QDateTime& value);
    void setRepeatEvery(int value);
    void setWidth(int value) { m_width = value; }
    void setColumn(int value) { m_column = value; }
    void setColumns(int value) { m_columns = value; }

Q_SIGNALS:
    void secondsToStartChanged();
    void editableChanged();

public Q_SLOTS:
    // Asks the platform to delete the entry; its removal arrives as a push.
    void remove();
    // Makes views read secondsToStart again.
    void updateSecondsToStart();

private:
    explicit schedule(const zuv::directoryContext* context);

    void takeValues(const schedule& source);
    // A new entry with this one's values at the given occurrence.
    QSharedPointer<zuv::schedule> copyAt(const zuv::scheduleSeries::occurrence& at) const;
    void restartSeries();
    QDateTime now() const;
    void findProfile();
    void takeFromTemporaryProfile(const QJsonObject& profileObject);
    template <typename T>
    QSharedPointer<T> lookUp(const zuv::list* items, const QString& id) const;

    const zuv::directoryContext* m_context;
    QString m_name;
    QDateTime m_start;
    QDateTime m_end;
    QDateTime m_repeatEveryEnd;
    QString m_origin;
    QString m_conditionType;
    QString m_repeat;
    int m_repeatEvery = 0;
    bool m_editable = true;
    QString m_calendarId;
    QString m_userId;
    QString m_parentId;
    QString m_colorId;
    QString m_iconId;
    QString m_profileId;
    int m_profilePriority = noProfilePriority;
    int m_priority = 0;
    QSharedPointer<zuv::profile> m_profile;
    QSharedPointer<zuv::color> m_color;
    QSharedPointer<zuv::icon> m_icon;
    int m_width = 0;
    int m_column = 0;
    int m_columns = 0;
    // The series' first occurrence and this entry's index in it.
    QDateTime m_firstStart;
    QDateTime m_firstEnd;
    qint64 m_occurrence = 0;
    // The series as last computed; dropped whenever what it is made of
    // changes. The calendar reads it for every cell.
    mutable std::optional<zuv::scheduleSeries> m_series;
};

} // namespace zuv

Q_DECLARE_METATYPE(QSharedPointer<zuv::schedule>)
