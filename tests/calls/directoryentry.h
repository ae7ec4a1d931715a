#pragma once

#include "app/base/list.h"
#include "app/base/listitem.h"

#include <QJsonObject>
#include <QSharedPointer>
#include <QStringList>

// A directory entry with the properties the calls layer reads by name,
// standing in for the directory's own contact class (a layer above).
class avatarEntry : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString cacheUrl MEMBER cacheUrl CONSTANT)

public:
    QString cacheUrl;
};

class directoryEntry : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QString baseId MEMBER baseId CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString surname MEMBER surname CONSTANT)
    Q_PROPERTY(QString fullName READ fullName CONSTANT)
    Q_PROPERTY(QString avatarId MEMBER avatarId CONSTANT)
    Q_PROPERTY(QObject* selectedAvatar READ selectedAvatar CONSTANT)

public:
    // A colleague ("<baseId>_user") or a contact ("<baseId>_contact").
    static QSharedPointer<directoryEntry> make(const QString& baseId, const QString& suffix, const QString& name,
                                               const QString& surname, const QStringList& numbers = {})
    {
        auto entry = QSharedPointer<directoryEntry>::create();
        entry->setId(baseId + suffix);
        entry->baseId = baseId;
        entry->name = name;
        entry->surname = surname;
        entry->numbers = numbers;
        return entry;
    }

    QString fullName() const { return surname.isEmpty() ? name : name + ' ' + surname; }
    QObject* selectedAvatar() const { return avatar.cacheUrl.isEmpty() ? nullptr : const_cast<avatarEntry*>(&avatar); }

    bool parseFromJSON(const QJsonObject&) override { return true; }
    bool update(QSharedPointer<zuv::listItem>) override { return true; }

    QString baseId;
    QString name;
    QString surname;
    QString avatarId;
    QStringList numbers;
    avatarEntry avatar;
};

// The first entry with that number, as the directory answers it.
inline QSharedPointer<zuv::listItem> entryByNumber(const zuv::list& directory, const QString& number)
{
    for (int row = 0; row < directory.count(); ++row) {
        const auto entry = directory.getAt(row).objectCast<directoryEntry>();
        if (entry && entry->numbers.contains(number))
            return entry;
    }
    return {};
}
