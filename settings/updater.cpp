/*
 * Polls the update channel for the releases and changelog of a branch and decides whether the
 * highest release should be offered to the user. A check sends two independent requests: the
 * versions reply refills the shared list, whose sorted view yields the latest release, and the
 * changelog reply is turned into rich text. Version checks and running downloads exclude each
 * other: a check that meets a download leaves its branch in m_waitingBranch, and the end of the
 * download takes it up again. The path of the last verified package is kept, since openPackage
 * accepts no other.
 */
#include "settings/updater.h"

#include "base/appinfo.h"
#include "base/deployment.h"
#include "base/list.h"
#include "base/logger.h"
#include "base/loopback.h"
#include "base/timer.h"
#include "base/timesource.h"
#include "platform/registry.h"
#include "settings/packagedownload.h"
#include "settings/settings.h"
#include "settings/updatechannel.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <utility>

namespace zuv {

namespace {

constexpr int changelogLimit = 30;

QJsonObject replyObject(QNetworkReply* reply)
{
    // A failed request, malformed JSON and a reply that is not an object all come out as an empty
    // object, so callers have a single case to test.
    if (reply->error() != QNetworkReply::NoError)
        return {};
    return QJsonDocument::fromJson(reply->readAll()).object();
}

// Nothing from the channel reaches the rich text as markup; web addresses
// in the escaped text become links.
QString channelText(const QString& text)
{
    // Matched against text that is already escaped, so a quote or angle bracket after an address
    // appears as an entity; the lookahead ends the link there instead of swallowing it.
    static const QRegularExpression address(QStringLiteral(R"(https?://(?:(?!&lt;|&gt;|&quot;)\S)+)"));
    const QString escaped = text.toHtmlEscaped();
    QString result;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& match : address.globalMatch(escaped)) {
        result += escaped.mid(done, match.capturedStart() - done);
        result += QStringLiteral("<a href=\"%1\">%1</a>").arg(match.captured());
        done = match.capturedEnd();
    }
    // Adds what follows the last address; without a match done is still 0 and the whole escaped
    // text is returned.
    return result + escaped.mid(done);
}

QString downloadRoot()
{
    // The entries download below this folder and onPackageVerified clears it, so both must use the
    // same path.
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/updates");
}

} // namespace

updater::updater(QNetworkAccessManager* network, zuv::list* versions, const zuv::settings* skipped, timeSource* time,
                 QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_versions(versions)
    , m_skipped(skipped)
    , m_checkTimer(time->createTimer())
{
    m_sortedVersions.setSourceModel(m_versions);
    // Highest usable release first.
    m_sortedVersions.setSortFunction([this](const QModelIndex& left, const QModelIndex& right) {
        const auto a = m_versions->getAt(left.row()).objectCast<version>();
        const auto b = m_versions->getAt(right.row()).objectCast<version>();
        // The arguments are swapped to sort in descending order; readVersions relies on it when it
        // takes row 0 as the latest release.
        return a && b && version::lessThan(*b, *a);
    });
    m_running.setBranch(QString::fromLatin1(appInfo::branch));
    m_running.setVersion(QString::fromLatin1(appInfo::version));
    m_running.markCurrent();
    m_checkTimer->setInterval(checkInterval);
    connect(m_checkTimer.get(), &timer::timeout, this, &updater::check);
}

updater::~updater() = default;

void updater::start()
{
    // Checks at once, because the timer alone would bring the first check only after a full
    // checkInterval.
    check();
    m_checkTimer->start();
}

bool updater::openPackage(const QString& path)
{
    // Without the isEmpty test, an empty path would equal the still empty m_verifiedPackage and
    // pass before any package was verified.
    if (m_verifiedPackage.isEmpty() || path != m_verifiedPackage) {
        logger::instance()->error(logger::classModule(this), "not a verified update package", path);
        return false;
    }
    logger::instance()->info(logger::classModule(this), "opening the update package", path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void updater::check()
{
    const QString branch = QString::fromLatin1(appInfo::branch);
    if (!disabled())
        checkUpdates(branch);
    // The changelog is requested even when version checks are disabled.
    checkChangelog(branch);
}

bool updater::disabled() const
{
    return registry::value(registry::scope::system, QStringLiteral("disableUpdater")).toInt() == 1
           || !channelAllowed();
}

bool updater::channelAllowed()
{
    return loopback::securedOrLoopback(QUrl(deployment::updateUrl()));
}

// Null, logged, when the channel is refused.
QNetworkReply* updater::get(const char* path, const QString& branch)
{
    QString base = deployment::updateUrl();
    if (!channelAllowed()) {
        // Reached by the changelog request, which does not go through disabled(). User name and
        // password are cut from the address so that they stay out of the log.
        logger::instance()->error(logger::classModule(this),
                                  "update channel refused: not https (http only for a loopback host)",
                                  QUrl(base).toString(QUrl::RemoveUserInfo));
        return nullptr;
    }
    // The channel paths begin with a slash, so trailing ones on the base would double it.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // For the branch "beta", "/__branch__/linux/versions" becomes "/beta/linux/versions".
    const QString route = QString::fromLatin1(path).replace(QLatin1String(updateChannel::branchPlaceholder), branch);
    QNetworkReply* reply = m_network->get(QNetworkRequest(QUrl(base + route)));
    // deleteLater only takes effect back in the event loop, so handlers that callers connect to
    // finished afterwards can still read the reply.
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    return reply;
}

void updater::checkUpdates(const QString& branch)
{
    if (waitForDownload(branch))
        return;
    QNetworkReply* reply = get(updateChannel::versionsPath, branch);
    if (reply)
        connect(reply, &QNetworkReply::finished, this, [this, reply, branch] { readVersions(reply, branch); });
}

void updater::checkChangelog(const QString& branch)
{
    QNetworkReply* reply = get(updateChannel::changelogPath, branch);
    if (reply)
        connect(reply, &QNetworkReply::finished, this, [this, reply] { readChangelog(reply); });
}

bool updater::downloadRunning() const
{
    for (int row = 0; row < m_versions->count(); ++row) {
        const auto item = m_versions->getAt(row).objectCast<version>();
        if (item && item->downloading())
            return true;
    }
    return false;
}

// The last branch asked for is checked once the download has ended.
bool updater::waitForDownload(const QString& branch)
{
    if (!downloadRunning())
        return false;
    // Logs only the first check that has to wait; later ones just replace the branch.
    if (m_waitingBranch.isEmpty())
        logger::instance()->info(logger::classModule(this), "version check waits for the running download", branch);
    m_waitingBranch = branch;
    return true;
}

void updater::onDownloadFinished()
{
    // With two downloads running, the end of the first leaves the branch waiting. The exchange
    // empties m_waitingBranch before checkUpdates runs, so a branch stored during that call is not
    // wiped.
    if (!m_waitingBranch.isEmpty() && !downloadRunning())
        checkUpdates(std::exchange(m_waitingBranch, QString()));
}

// One verified package is enough: the folders of earlier ones (of this run
// or an earlier one) go, unless another download still fills its own.
void updater::onPackageVerified(const QString& path)
{
    // A later verified package replaces this path, after which openPackage refuses the earlier
    // one.
    m_verifiedPackage = path;
    if (!downloadRunning())
        packageDownload::removeAllBut(downloadRoot(), path);
}

// A failed request or a reply without a list of releases changes nothing.
// A reply that comes while a download runs waits with it.
void updater::readVersions(QNetworkReply* reply, const QString& requestedBranch)
{
    // Tested again because a download may have started since the request was sent. This reply is
    // dropped and the branch is requested anew later.
    if (waitForDownload(requestedBranch))
        return;
    const QJsonObject root = replyObject(reply);
    if (!root.value(QLatin1String("versions")).isArray()) {
        // A failed request also ends up here, with an empty root; only a successful reply of the
        // wrong form is logged.
        if (reply->error() == QNetworkReply::NoError)
            logger::instance()->warning(logger::classModule(this), "versions reply without a list of releases");
        return;
    }
    fillVersions(root.value(QLatin1String("versions")).toArray());
    const QSharedPointer<version> latest = m_sortedVersions.getAt(0).objectCast<version>();
    if (!latest)
        return;
    // Set before the detection flag, so whoever reacts to newVersionDetectedChanged already finds
    // the matching release.
    setLatestVersion(latest);
    // Being newer is tested before being skipped: a skipped release that is not newer reports
    // upToDate, not skipped.
    if (!isNewer(*latest, requestedBranch)) {
        setNewVersionDetected(false);
        Q_EMIT upToDate();
    } else if (m_skipped->isVersionSkipped(latest->id(), latest->branch())) {
        setNewVersionDetected(false);
        Q_EMIT skipped();
    } else {
        setNewVersionDetected(true);
    }
}

void updater::fillVersions(const QJsonArray& elements)
{
    QList<QSharedPointer<listItem>> batch;
    for (const QJsonValue& element : elements) {
        auto item = QSharedPointer<version>::create();
        item->parseFromJSON(element.toObject());
        // Each entry gets what it needs to download its own package; the two connections bring the
        // results back here.
        item->setDownloadTarget(m_network, downloadRoot());
        connect(item.data(), &version::packageVerified, this, &updater::onPackageVerified);
        connect(item.data(), &version::downloadingFinished, this, &updater::onDownloadFinished);
        batch.append(item);
    }
    m_versions->update(batch);
}

// On the running build's branch only a higher release is new. Another
// branch is a switch the user asked for: its release counts when it is not
// lower than the running build, so switching never downgrades.
bool updater::isNewer(const version& latest, const QString& requestedBranch) const
{
    // With 2.1 running, a 2.1 on the same branch is not new, but a 2.1 on another branch is, while
    // a 2.0 there is not.
    if (requestedBranch == m_running.branch())
        return version::lessThan(m_running, latest);
    return !version::lessThanAnyBranch(latest, m_running);
}

void updater::readChangelog(QNetworkReply* reply)
{
    const QJsonObject root = replyObject(reply);
    // Keeps the changelog already shown when the request failed or the reply was unreadable.
    if (root.isEmpty())
        return;
    const QJsonObject versions = root.value(QLatin1String("versions")).toObject();
    QStringList keys = versions.keys();
    // Highest version first, so the cut to changelogLimit drops the oldest: of 45 versions the
    // lowest 15 are left out.
    std::stable_sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) { return version::compareNumbers(b, a); });
    QString html = QStringLiteral("<html><head><style>a { color: #FF6C3C; }</style></head><body><h1>%1</h1>")
                       .arg(tr("Changelog"));
    for (const QString& key : keys.mid(0, changelogLimit)) {
        html += QStringLiteral("<b>") + channelText(key) + QStringLiteral("</b><ol>");
        for (const QJsonValue& change : versions.value(key).toArray())
            html += QStringLiteral("<li>") + channelText(change.toString()) + QStringLiteral(" </li>");
        html += QStringLiteral("</ol>");
    }
    html += QStringLiteral("</body></html>");
    // Every check builds the text again; comparing it keeps views from reloading an unchanged
    // changelog.
    if (html == m_changelog)
        return;
    m_changelog = html;
    Q_EMIT changelogChanged();
}

void updater::setNewVersionDetected(bool value)
{
    // Repeated checks that find the same release waiting therefore signal only once.
    if (m_newVersionDetected == value)
        return;
    m_newVersionDetected = value;
    Q_EMIT newVersionDetectedChanged();
}

void updater::setLatestVersion(QSharedPointer<version> value)
{
    // Compares pointers, not version numbers, so another object for the same release counts as a
    // change.
    if (m_latestVersion == value)
        return;
    m_latestVersion = std::move(value);
    Q_EMIT latestVersionChanged();
}

} // namespace zuv
