#pragma once

#include "base/listitem.h"
#include "routing/routingcontext.h"

#include <QString>
#include <QStringList>

namespace zuv {

// A sound whose audio the views play: fetched into a cache file, written
// whole, one download at a time. The switch sounds and the company's sound
// files differ only in where the audio lives and what the cache calls it.
class soundItem : public zuv::listItem
{
    Q_OBJECT
    // A download is on its way; another one waits for it.
    Q_PROPERTY(bool locked READ locked NOTIFY dataChanged)

public:
    bool locked() const { return m_locked; }

Q_SIGNALS:
    // The audio is in fileName, written whole.
    void downloadFinished(const QString& fileName);
    // The audio could not be fetched or stored; reason is for the user.
    void downloadFailed(const QString& reason);

public Q_SLOTS:
    // Fetches the audio into the cache, unless a download already runs.
    void download();

protected:
    // The context must outlive the item.
    explicit soundItem(const zuv::routingContext& context);

    // The audio's path below the API base.
    virtual QStringList audioPath() const = 0;
    // The cache file's name before the id.
    virtual QString cachePrefix() const = 0;

private:
    void setLocked(bool value);
    void fail(const QString& data);

    const zuv::routingContext& m_context;
    bool m_locked = false;
};

} // namespace zuv
