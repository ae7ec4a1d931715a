/*
 * Creates a new instance of each chat tool on every call, all from the same context; a further
 * chat tool joins the set by being added to this list.
 */
#include "ai/tools/chattools.h"

#include "ai/tools/answerhintstool.h"
#include "ai/tools/chatmessagestool.h"
#include "ai/tools/detectlanguagetool.h"
#include "ai/tools/selectedchattool.h"
#include "ai/tools/translationtool.h"

namespace zuv {

QList<llmTool*> chatTools::make(const chatToolContext& context)
{
    return {
        new selectedChatTool(context),
        new chatMessagesTool(context),
        new answerHintsTool(context),
        new translationTool(context),
        new detectLanguageTool(context),
    };
}

} // namespace zuv
