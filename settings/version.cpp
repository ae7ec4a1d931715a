/*
 * Holds one release read from JSON, ranks it against others and downloads its package. The item id
 * doubles as the version number, which the comparisons read. setDownloadTarget must come before
 * download(), which hands address, checksum and length to a packageDownload; that object's signals
 * come back here to update the state and raise dataChanged.
 */
#include "settings/version.h"

#include "base/utility.h"
#include "settings/packagedownload.h"
#include "settings/updatechannel.h"

#include <QJsonArray>

namespace zuv {

void version::setBranch(const QString& branch)
{
    if (m_branch == branch)
        return;
    m_branch = branch;
    Q_EMIT dataChanged();
}

void version::setVersion(const QString& text)
{
    setId(text);
}

void version::markCurrent()
{
    m_platform.markCurrent();
}

bool version::usable() const
{
    return (!m_platform.url().isEmpty() && !m_platform.sha1().isEmpty()) || m_platform.current();
}

void version::setDownloadTarget(QNetworkAccessManager* network, const QString& root)
{
    m_network = network;
    m_downloadRoot = root;
}

bool version::parseFromJSON(const QJsonObject& object)
{
    if (object.contains(QLatin1String("version")))
        setId(utility::parseString(object.value(QLatin1String("version"))));
    if (object.contains(QLatin1String("branch")))
        m_branch = utility::parseString(object.value(QLatin1String("branch")));
    const QJsonArray platforms = object.value(QLatin1String("platforms")).toArray();
    // The first entry with this build's platform tag wins; without a match the platform data stays
    // as it was, as do version and branch when their keys are absent.
    for (const QJsonValue& element : platforms) {
        const QJsonObject entry = element.toObject();
        if (entry.value(QLatin1String("platform")).toString() == QLatin1String(updateChannel::platformTag)) {
            m_platform.parseFromJSON(entry);
            break;
        }
    }
    Q_EMIT dataChanged();
    return true;
}

bool version::update(QSharedPointer<zuv::listItem> other)
{
    return updateSourceExists(*this, other);
}

// Parts compare as numbers, so 1.10 is above 1.9. If all shared parts are equal, the shorter text
// is lower: 1.2 comes before 1.2.0.
bool version::compareNumbers(const QString& a, const QString& b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    const qsizetype shorter = qMin(left.size(), right.size());
    for (qsizetype i = 0; i < shorter; ++i) {
        // A part that is not a number reads as 0.
        const qlonglong x = left.at(i).toLongLong();
        const qlonglong y = right.at(i).toLongLong();
        if (x != y)
            return x < y;
    }
    return left.size() < right.size();
}

bool version::lessThan(const version& a, const version& b)
{
    return a.m_branch == b.m_branch && lessThanAnyBranch(a, b);
}

bool version::lessThanAnyBranch(const version& a, const version& b)
{
    // Usability outranks the number: an unusable 9.0 still sorts before a usable 1.0.
    if (a.usable() != b.usable())
        return b.usable();
    return compareNumbers(a.id(), b.id());
}

void version::download()
{
    if (m_downloading)
        return;
    m_downloading = true;
    m_downloadProgress = 0;
    Q_EMIT dataChanged();
    m_download = new packageDownload(m_network, m_downloadRoot, this);
    connect(m_download, &packageDownload::progress, this, &version::onProgress);
    connect(m_download, &packageDownload::finished, this, &version::onFinished);
    m_download->start(QUrl(m_platform.url()), m_platform.sha1(), m_platform.length());
}

void version::onProgress(qint64 received, qint64 total)
{
    // A total of zero or less gives 0, which avoids dividing by zero.
    m_downloadProgress = total > 0 ? double(received) / double(total) : 0;
    Q_EMIT dataChanged();
}

void version::onFinished(const QString& fileName, bool success)
{
    // The sender is still emitting finished, hence deleteLater. Clearing the flag before the
    // signals lets a directly connected slot call download() again.
    m_download->deleteLater();
    m_downloading = false;
    m_downloadProgress = success ? 1 : 0;
    if (success)
        Q_EMIT packageVerified(fileName);
    Q_EMIT downloadingFinished(fileName, success);
    Q_EMIT dataChanged();
}

} // namespace zuv
