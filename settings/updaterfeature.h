#pragma once

#include "base/list.h"

#include <QObject>

namespace zuv {

// The updater's shared collection: the releases of the update channel's
// last reply. The model hub holds the one instance and gives QML its name;
// the updater fills the list.
class updaterFeature : public QObject
{
    Q_OBJECT

public:
    explicit updaterFeature(QObject* parent = nullptr);

    zuv::list* versions() { return &m_versions; }

private:
    zuv::list m_versions;
};

} // namespace zuv
