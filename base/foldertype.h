#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zuv {

// The kind of a row in the contact lists: a department folder, one of the
// section headers, or an entry that is no folder at all.
class FolderType : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")

public:
    enum Enum {
        NonFolder = -1,
        Department = 0,
        HeaderFavorites = 1,
        HeaderUsers = 2,
        HeaderContacts = 3,
        HeaderMembers = 4,
    };
    Q_ENUM(Enum)
};

} // namespace zuv
