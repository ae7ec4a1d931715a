/*
 * Keeps a tool's wire name and gives the defaults of a tool that runs without asking the user.
 */
#include "ai/llmtool.h"

namespace zuv {

llmTool::llmTool(const QString& name, QObject* parent)
    : QObject(parent)
    , m_name(name)
{
}

bool llmTool::requiresConfirmation() const
{
    return false;
}

QString llmTool::confirmationText(const QJsonObject& arguments) const
{
    Q_UNUSED(arguments)
    return QString();
}

} // namespace zuv
