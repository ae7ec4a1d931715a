#include "app/models.h"

namespace zuv {

models::models(QObject* parent)
    : QObject(parent)
{
    m_pendingCmdlActions.setObjectName(QStringLiteral("pendingCmdlActionsListModel"));
}

} // namespace zuv
