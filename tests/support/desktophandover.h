#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

// Takes, for as long as it lives, what the program hands to the desktop
// (QDesktopServices::openUrl) for one URL scheme, so that nothing is opened.
class desktopHandover : public QObject
{
    Q_OBJECT

public:
    explicit desktopHandover(const QString& scheme);
    ~desktopHandover() override;

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url);

private:
    QString m_scheme;
};
