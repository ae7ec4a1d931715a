/*
 * Tells the model which modules exist, straight from the table in assistantModules and without any
 * request of its own. navigate_to checks its argument through assistantModules too, so the names
 * handed out here are the ones to pass on to it.
 */
#include "ai/tools/listmodulestool.h"

#include "ai/tools/assistantmodules.h"
#include "ai/tools/toolschema.h"

namespace zuv {

listModulesTool::listModulesTool(QObject* parent)
    : assistantTool(QStringLiteral("list_modules"), parent)
{
}

QString listModulesTool::description() const
{
    return QStringLiteral(
        "Lists the top-level modules the client can open. Takes no arguments. Returns a JSON array of objects with "
        "`moduleObjectName` (the value to pass to navigate_to) and `description`. Call this first when the user asks "
        "to open a module, then pass the chosen `moduleObjectName` to navigate_to.");
}

QJsonObject listModulesTool::parameters() const
{
    return toolSchema::object({});
}

void listModulesTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    Q_UNUSED(arguments)
    QJsonArray modules;
    for (const assistantModules::entry& module : assistantModules::all()) {
        // Table texts are read as Latin-1, so a character outside that set would reach the model
        // garbled.
        modules.append(QJsonObject{{QStringLiteral("moduleObjectName"), QString::fromLatin1(module.name)},
                                   {QStringLiteral("description"), QString::fromLatin1(module.description)}});
    }
    finishWith(callId, modules);
}

} // namespace zuv
