#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QWindow;

namespace zuv {

class powerEvents;

// The program's ties to the desktop: brings the main window to the front,
// keeps or removes its entry among the programs the desktop session starts,
// runs programs detached, tells when the machine suspends and resumes and
// whether the desktop has a system tray.
class osServices : public QObject
{
    Q_OBJECT
    // True from a suspend until the matching resume.
    Q_PROPERTY(bool hibernated READ hibernated NOTIFY hibernatedChanged)
    // Whether the desktop shows a tray icon of a program without Qt Widgets.
    // False until the desktop has answered; asked once, without waiting.
    Q_PROPERTY(bool systemTrayAvailable READ systemTrayAvailable NOTIFY systemTrayAvailableChanged)

public:
    explicit osServices(QObject* parent = nullptr);

    bool hibernated() const { return m_hibernated; }
    bool systemTrayAvailable() const { return m_systemTrayAvailable; }
    // The window activateRootWindow() brings up; it may go away at any time.
    void setMainWindow(QWindow* window);

    // Starts the executable file with the arguments as they are (no shell
    // reads them) and does not watch it; false when it is not an executable
    // regular file, is an installer package, or did not start. Not reachable
    // from QML, which must not run programs.
    bool runProcessDetached(const QString& fileName, const QStringList& arguments);

public Q_SLOTS:
    void activateRootWindow();
    void addToStartup(bool value);
    bool isInStartup() const;

Q_SIGNALS:
    void hibernatedChanged();
    void systemTrayAvailableChanged();

private:
    void setHibernated(bool value);
    void askForSystemTray();
    void writeStartupEntry(const QString& path);
    void removeStartupEntry(const QString& path);

    powerEvents* m_power;
    QPointer<QWindow> m_mainWindow;
    bool m_hibernated = false;
    bool m_systemTrayAvailable = false;
};

} // namespace zuv
