#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zuv {

// A font face from the program's resources, for the interface's typeface:
// FontLoader reads a resource into a copy of its own, where this face is
// handed to the font database straight from the program's mapped resource
// data, so that only the parts of the face that text uses become resident.
// Each source is added once per process. GUI thread only.
class ResourceFont : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // A ":/" resource path or a "qrc:" URL; empty loads nothing.
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    // The face's family, empty until it is loaded.
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)

public:
    enum Status { Null, Ready, Error };
    Q_ENUM(Status)

    explicit ResourceFont(QObject* parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString& source);
    QString name() const { return m_name; }
    Status status() const { return m_status; }

Q_SIGNALS:
    void sourceChanged();
    void nameChanged();
    void statusChanged();

private:
    // The database's id of the face, -1 with a warning when it cannot be added.
    int addFace(const QString& path) const;
    void setLoaded(const QString& name, Status status);

    QString m_source;
    QString m_name;
    Status m_status = Null;
};

} // namespace zuv
