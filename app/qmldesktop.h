#pragma once

#include <QObject>
#include <QScreen>
#include <QtQml/qqmlregistration.h>

namespace zuv {

// The desktop as QML's singleton ZUVDesktop of the module zuv.objects: the
// primary screen, where notification windows show, follows the system's
// choice while the program runs.
class qmlDesktop : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ZUVDesktop)
    QML_SINGLETON
    Q_PROPERTY(QScreen* primaryScreen READ primaryScreen NOTIFY primaryScreenChanged)

public:
    explicit qmlDesktop(QObject* parent = nullptr);

    QScreen* primaryScreen() const;

Q_SIGNALS:
    void primaryScreenChanged();
};

} // namespace zuv
