/*
 * Downloads one sound into a cache file; m_locked is set while the transfer runs, and both the
 * success and the failure path release it before they signal.
 */
#include "routing/sounditem.h"

#include "base/logger.h"
#include "messaging/downloadfile.h"
#include "routing/sounddownload.h"

namespace zuv {

soundItem::soundItem(const routingContext& context)
    : m_context(context)
{
}

void soundItem::setLocked(bool value)
{
    if (store(m_locked, value))
        Q_EMIT dataChanged();
}

void soundItem::fail(const QString& data)
{
    logger::instance()->warning(logger::classModule(this), QStringLiteral("downloading the sound failed"), data);
    // The lock goes first, so that a listener of downloadFailed can call download again at once.
    setLocked(false);
    Q_EMIT downloadFailed(tr("The sound could not be downloaded"));
}

void soundItem::download()
{
    if (m_locked)
        return;
    const QString fileName =
        downloadFile::cachePath(this, m_context.cacheDir(), cachePrefix(), id(), QStringLiteral(".wav"));
    if (fileName.isEmpty()) {
        fail(QStringLiteral("no file to write to"));
        return;
    }
    // Set before start, since either handler clears it.
    setLocked(true);
    soundDownload::start(
        this, m_context, audioPath(), fileName,
        [this, fileName] {
            setLocked(false);
            Q_EMIT downloadFinished(fileName);
        },
        [this](const QString& data) { fail(data); });
}

} // namespace zuv
