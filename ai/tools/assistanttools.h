#pragma once

#include "ai/tools/assistanttoolcontext.h"

#include <QList>

namespace zuv {

class llmTool;

// Makes the assistant's tools, in the order the model is offered them. The
// tools have no parent: the AI instance they are added to adopts them.
//
//     for (llmTool* tool : assistantTools::make(context))
//         assistant.addTool(tool);
class assistantTools
{
public:
    static QList<zuv::llmTool*> make(const assistantToolContext& context);
};

} // namespace zuv
