#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zuv {

// The platform's standard key sequences a Shortcut takes, as the singleton
// ZUVKeys of the module zuv.enums. QML's own StandardKey is out of reach of
// the type checker, so documents bind to these instead; each is the
// platform's first binding of the key in portable text.
class standardKeys : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ZUVKeys)
    QML_SINGLETON
    Q_PROPERTY(QString save READ save CONSTANT)

public:
    explicit standardKeys(QObject* parent = nullptr);

    QString save() const;
};

} // namespace zuv
