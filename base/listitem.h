#pragma once

#include <QJsonObject>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVarLengthArray>

namespace zuv {

class list;

// Base of every data item that the lists hold and QML binds to. Items are
// always held by QSharedPointer (made with QSharedPointer::create) and never
// get a QObject parent; lists and views share the same object, and QML
// never collects one.
class listItem : public QObject
{
    Q_OBJECT
    // Identity within a list; look-ups compare it exactly. Change it only in
    // ways that emit dataChanged, so that lists notice the new id.
    Q_PROPERTY(QString id READ id WRITE setId NOTIFY dataChanged)
    // Mark of a server refresh: set before it, cleared for every item that
    // came again; the setter emits nothing.
    Q_PROPERTY(bool deprecated READ deprecated WRITE setDeprecated NOTIFY dataChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY dataChanged)
    // Text that lists show for the item.
    Q_PROPERTY(QString displayText READ displayText NOTIFY dataChanged)
    // Name of an icon that views may show.
    Q_PROPERTY(QString displayIconName READ displayIconName WRITE setDisplayIconName NOTIFY dataChanged)

public:
    listItem();

    void setId(const QString& id);
    bool deprecated() const { return m_deprecated; }
    void setDeprecated(bool deprecated);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QString displayIconName() const { return m_displayIconName; }
    void setDisplayIconName(const QString& name);

    const QString& id() const { return m_id; }
    // The empty text unless a class has one.
    virtual QString displayText() const;
    // Takes every known key present in the object, emits dataChanged once
    // and returns true; absent keys leave the member unchanged.
    virtual bool parseFromJSON(const QJsonObject& object) = 0;
    // Takes over the values of another item of the same class, keeping this
    // object, emits dataChanged once and returns true; false (with a warning)
    // when the other item is missing.
    virtual bool update(QSharedPointer<zuv::listItem> other) = 0;
    // A new, unshared item of the same class with this one's values, owned by
    // the caller; null for classes without copies.
    virtual zuv::listItem* copy() const;

public Q_SLOTS:
    // Asks the lists that hold the item to drop it (on a later event-loop turn).
    void removeFromSourceModel();

Q_SIGNALS:
    // Any value changed; also once at the end of parseFromJSON and update.
    void dataChanged();
    // The item asks the lists that hold it to drop it.
    void selfRemoveItem();

protected:
    // Stores value in field; true when that changed it. Emits nothing, so
    // that an item taking a whole record tells its change once.
    template <typename T>
    static bool store(T& field, const T& value)
    {
        if (field == value)
            return false;
        field = value;
        return true;
    }

    // The other item of update() as class T, or null after the warning the
    // update contract asks for (missing item, or one of another class).
    template <typename T>
    T* updateSource(const QSharedPointer<listItem>& other) const
    {
        T* source = qobject_cast<T*>(other.data());
        if (!source)
            warnUnusableUpdateSource(other.data());
        return source;
    }

private:
    // The lists keep their own record here, so that a list costs an item
    // no connection of its own: one connection tells every list that holds
    // the item.
    friend class list;

    // A list that holds the item: in how many of its rows, and whether the
    // item reports its changes and removal requests there.
    struct holder
    {
        list* owner;
        int rows;
        bool reporting;
    };

    // One more row of owner; reporting is kept once asked for.
    void heldBy(list* owner, bool reporting);
    // One row fewer of owner.
    void releasedBy(const list* owner);
    holder* holderOf(const list* owner);
    void tellHolders();

    void warnUnusableUpdateSource(const listItem* other) const;

    QVarLengthArray<holder, 1> m_holders;
    QString m_id;
    QString m_displayIconName;
    bool m_deprecated = false;
    bool m_enabled = true;
    // Joined a list once: connected to tell its lists.
    bool m_listed = false;
};

} // namespace zuv
