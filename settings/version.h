#pragma once

#include "base/listitem.h"
#include "settings/platform.h"

#include <QPointer>

class QNetworkAccessManager;

namespace zuv {

class packageDownload;

// One release of one branch that the update channel offers, with its
// download for this operating system. Ordered by lessThan: releases without
// a download first, then by version number, never across branches.
class version : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(bool downloading READ downloading NOTIFY dataChanged)
    Q_PROPERTY(QString branch READ branch NOTIFY dataChanged)
    Q_PROPERTY(double downloadProgress READ downloadProgress NOTIFY dataChanged)

public:
    QString branch() const { return m_branch; }
    void setBranch(const QString& branch);
    void setVersion(const QString& text);
    // Marks the item as the running build, which counts as usable.
    void markCurrent();
    const zuv::platform& platformEntry() const { return m_platform; }
    // Has a download address and checksum, or is the running build.
    bool usable() const;
    bool downloading() const { return m_downloading; }
    double downloadProgress() const { return m_downloadProgress; }

    // Where download() fetches through and the folder it downloads below.
    void setDownloadTarget(QNetworkAccessManager* network, const QString& root);

    // Reads "version", "branch" and this platform's element of "platforms".
    bool parseFromJSON(const QJsonObject& object) override;
    // Copies nothing; false for a null item.
    bool update(QSharedPointer<zuv::listItem> other) override;

    // Whether dotted version text a is lower than b (parts as numbers).
    static bool compareNumbers(const QString& a, const QString& b);
    // Whether a sorts before b; false for different branches.
    static bool lessThan(const version& a, const version& b);
    // lessThan without the branch rule.
    static bool lessThanAnyBranch(const version& a, const version& b);

public Q_SLOTS:
    // Downloads and checks the package; nothing while one runs.
    void download();

Q_SIGNALS:
    // Comes first, so that whoever hears downloadingFinished may open the file.
    void packageVerified(const QString& fileName);
    void downloadingFinished(const QString& fileName, bool success);

private:
    void onProgress(qint64 received, qint64 total);
    void onFinished(const QString& fileName, bool success);

    QString m_branch;
    zuv::platform m_platform;
    bool m_downloading = false;
    double m_downloadProgress = 0;
    QNetworkAccessManager* m_network = nullptr;
    QString m_downloadRoot;
    QPointer<packageDownload> m_download;
};

} // namespace zuv
