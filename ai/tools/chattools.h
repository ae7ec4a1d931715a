#pragma once

#include "ai/tools/chattoolcontext.h"

#include <QList>

namespace zuv {

class llmTool;

// Makes the chat tools, in the order an outside client is offered them.
// They work on the user's chat rooms without the assistant's panel and are
// not offered to the panel's model. The tools have no parent: the host
// they are registered on adopts them.
class chatTools
{
public:
    static QList<zuv::llmTool*> make(const chatToolContext& context);
};

} // namespace zuv
