/*
 * Collects a download in a hidden temporary file and moves it onto the target only when complete.
 * open() comes first, then append() for each piece, then commit(); discard() drops the file
 * instead. Methods that can fail return an empty text on success.
 */
#include "messaging/downloadstream.h"

#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace zuv {

downloadStream::downloadStream(const QString& target, qint64 maxBytes, bool userOnly)
    : m_target(target)
    , m_maxBytes(maxBytes)
    , m_userOnly(userOnly)
{
}

QString downloadStream::open()
{
    const QFileInfo info(m_target);
    if (info.fileName().isEmpty())
        return QStringLiteral("no file name");
    // The same folder means the same file system, which the rename needs. "/a/b.mp3" gives a name
    // like "/a/.b.mp3.Xy12Zw".
    m_file.setFileTemplate(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    return m_file.open() ? QString() : m_file.errorString();
}

QString downloadStream::checkType(const QByteArray& contentType)
{
    // "Audio/MPEG; x=1" becomes "audio/mpeg"; a missing header is accepted.
    const QByteArray type = contentType.split(';').constFirst().trimmed().toLower();
    if (type.isEmpty() || type.startsWith("audio/") || type == "application/octet-stream")
        return {};
    return QStringLiteral("unexpected content type ") + QString::fromLatin1(type.left(100));
}

QString downloadStream::append(const QByteArray& piece)
{
    // Also refuses pieces that come after discard() has closed the file.
    if (!m_file.isOpen())
        return QStringLiteral("no file to write to");
    m_written += piece.size();
    // With a limit of 100, pieces of 60 and 40 pass; one more byte fails before it is written.
    if (m_written > m_maxBytes) {
        discard();
        return QStringLiteral("larger than ") + QString::number(m_maxBytes) + QStringLiteral(" bytes");
    }
    if (m_file.write(piece) != piece.size()) {
        // Copied first, because closing the file clears its error text.
        const QString error = m_file.errorString();
        discard();
        return error;
    }
    return {};
}

QString downloadStream::commit()
{
    if (!m_file.isOpen())
        return QStringLiteral("no file to write to");
    // A full disk can show only here, as close() ignores flush errors.
    if (!m_file.flush()) {
        const QString error = m_file.errorString();
        discard();
        return error;
    }
    // A temporary file is private; a file the user saved gets the usual rights.
    if (!m_userOnly)
        m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                              QFileDevice::ReadOther);
    m_file.close();
    std::error_code error;
    // Replaces an existing target, which QFile::rename() would refuse to do.
    std::filesystem::rename(QFileInfo(m_file.fileName()).filesystemFilePath(), QFileInfo(m_target).filesystemFilePath(),
                            error);
    if (error) {
        m_file.remove();
        return QString::fromStdString(error.message());
    }
    m_file.setAutoRemove(false);
    return {};
}

void downloadStream::discard()
{
    m_file.close();
    m_file.remove();
}

} // namespace zuv
