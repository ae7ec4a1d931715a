/*
 * Opens one module of the client by its object name and then closes the assistant. The name is
 * checked against assistantModules first, then the shell must exist; a check that fails answers
 * with its own text and nothing is opened. On success the shell navigates, the assistant closes
 * and the status goes out, in that order.
 */
#include "ai/tools/navigatetotool.h"

#include "ai/tools/assistantmodules.h"
#include "ai/tools/toolschema.h"
#include "backend/featureshell.h"

namespace zuv {

namespace {

// One key for the schema, the argument and the answer; the description and list_modules spell it
// out as text, so a rename must reach them as well.
const QString moduleKey = QStringLiteral("moduleObjectName");

} // namespace

navigateToTool::navigateToTool(const assistantToolContext& context, QObject* parent)
    : assistantTool(QStringLiteral("navigate_to"), parent)
    , m_context(context)
{
}

QString navigateToTool::description() const
{
    return QStringLiteral(
        "Opens a single module or submodule in the ZUV client. Requires `moduleObjectName`; call list_modules first "
        "to get the valid values. Each value is a complete destination that lands directly on the right view — "
        "including sub-tabs such as `keyboardPreferences` or `audioPreferences` — so open exactly ONE module per "
        "request and NEVER chain several navigate_to calls (do not also open a parent module). An unrecognised "
        "`moduleObjectName` fails — never invent one. Returns a status object.");
}

QJsonObject navigateToTool::parameters() const
{
    return toolSchema::object(
        {{moduleKey, toolSchema::property(QStringLiteral("string"), QStringLiteral("Object name of the module to open."))}},
        {moduleKey});
}

void navigateToTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    const QString module = trimmedText(arguments, moduleKey);
    if (module.isEmpty()) {
        failMissing(callId, moduleKey);
        return;
    }
    if (!assistantModules::contains(module)) {
        // The error carries the valid names, so the model has them at hand for its next try. Both
        // texts go into one arg call, so a "%2" inside the model's own module name is not
        // replaced.
        Q_EMIT failed(callId, QStringLiteral("Unknown module '%1' — call list_modules and use one of the "
                                             "`moduleObjectName` values it returns: %2")
                                  .arg(module, assistantModules::names().join(QStringLiteral(", "))));
        return;
    }
    if (!m_context.shell) {
        Q_EMIT failed(callId, QStringLiteral("The client's window is not available to open '%1'").arg(module));
        return;
    }
    m_context.shell->navigateTo(module, QJsonObject());
    m_context.closeAssistant();
    finishWith(callId, QJsonObject{{QStringLiteral("status"), QStringLiteral("navigated")}, {moduleKey, module}});
}

} // namespace zuv
