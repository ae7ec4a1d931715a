#pragma once

#include <QString>
#include <QTemporaryDir>

// A private folder for a peer program's files (configuration, certificates,
// traces), removed with the object. Its name carries the test's process id,
// so that the next folder made removes what a crashed test left behind.
class peerFolder
{
public:
    explicit peerFolder(const QString& kind);

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // Writes a file of the folder whole; false when it could not.
    bool write(const QString& name, const QByteArray& content) const;

private:
    QTemporaryDir m_dir;
};
