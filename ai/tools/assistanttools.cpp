#include "ai/tools/assistanttools.h"

#include "ai/tools/assistantbars.h"
#include "ai/tools/assistantfollowups.h"
#include "ai/tools/assistantstats.h"
#include "ai/tools/callcontroltool.h"
#include "ai/tools/callshistorytool.h"
#include "ai/tools/calltool.h"
#include "ai/tools/contactssearchtool.h"
#include "ai/tools/createscheduletool.h"
#include "ai/tools/currenttimetool.h"
#include "ai/tools/fetchschedulestool.h"
#include "ai/tools/listmodulestool.h"
#include "ai/tools/navigatetotool.h"
#include "ai/tools/removescheduletool.h"
#include "ai/tools/sendsmstool.h"
#include "ai/tools/smssenderstool.h"
#include "ai/tools/transcriptiongettool.h"
#include "ai/tools/transcriptionslisttool.h"
#include "ai/tools/voicemailslisttool.h"

namespace zuv {

QList<llmTool*> assistantTools::make(const assistantToolContext& context)
{
    return {
        new assistantStats(),
        new assistantBars(),
        new assistantFollowups(),
        new smsSendersTool(context),
        new callTool(context),
        new sendSmsTool(context),
        new callControlTool(context),
        new contactsSearchTool(context),
        new callsHistoryTool(context),
        new voicemailsListTool(context),
        new transcriptionsListTool(context),
        new transcriptionGetTool(context),
        new navigateToTool(context),
        new listModulesTool(),
        new createScheduleTool(context),
        new fetchSchedulesTool(context),
        new removeScheduleTool(context),
        new currentTimeTool(),
    };
}

} // namespace zuv
