#pragma once

#include "base/listitem.h"

#include <QString>

namespace zuv {

class directoryContext;

// A calendar that a presence profile is linked to: its platform id (the list
// id) and where it comes from.
class calendar : public zuv::listItem
{
    Q_OBJECT

public:
    // The context is taken for symmetry with the other directory items; a
    // calendar sends nothing of its own.
    explicit calendar(const zuv::directoryContext* context = nullptr);

    QString origin() const { return m_origin; }

    // Reads "origin" and "pbx_calendar_id" (the list id) when present.
    bool parseFromJSON(const QJsonObject& object) override;
    // Copies nothing; announces dataChanged.
    bool update(QSharedPointer<zuv::listItem> other) override;

private:
    QString m_origin;
};

} // namespace zuv
