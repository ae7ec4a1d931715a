/*
 * Builds the full set of assistant tools around one shared context. The context is completed first
 * and then handed to the tools that need it, so they work on the same features and the same store
 * of transcript ids. The tools are created without a parent, and the caller has to pass them on to
 * an owner.
 */
#include "ai/tools/assistanttools.h"

#include "ai/tools/assistantbars.h"
#include "ai/tools/assistantfollowups.h"
#include "ai/tools/assistantstats.h"
#include "ai/tools/callcontroltool.h"
#include "ai/tools/callshistorytool.h"
#include "ai/tools/calltool.h"
#include "ai/tools/cancelprofiletool.h"
#include "ai/tools/contactssearchtool.h"
#include "ai/tools/createscheduletool.h"
#include "ai/tools/currenttimetool.h"
#include "ai/tools/fetchschedulestool.h"
#include "ai/tools/listmodulestool.h"
#include "ai/tools/navigatetotool.h"
#include "ai/tools/profileslisttool.h"
#include "ai/tools/queuemembershiptool.h"
#include "ai/tools/queuememberstool.h"
#include "ai/tools/queueshistorytool.h"
#include "ai/tools/queuesstatustool.h"
#include "ai/tools/queuetranscripts.h"
#include "ai/tools/removescheduletool.h"
#include "ai/tools/sendsmstool.h"
#include "ai/tools/setprofiletool.h"
#include "ai/tools/smssenderstool.h"
#include "ai/tools/transcriptiongettool.h"
#include "ai/tools/transcriptionslisttool.h"
#include "ai/tools/voicemailslisttool.h"

namespace zuv {

// In the order the model is offered them.
QList<llmTool*> assistantTools::make(const assistantToolContext& given)
{
    // A copy, because the caller's context is const and may lack the transcript store.
    assistantToolContext context = given;
    // This must come before the tools are made: queues_history hands out ids that
    // transcription_get accepts, so both need the same store. A caller that passes none gets a new
    // store with each call of make, and ids are not shared between two such sets.
    if (!context.queueTranscripts)
        context.queueTranscripts = std::make_shared<queueTranscripts>();
    // The position in this list is the order offered to the model, so moving a line changes more
    // than layout.
    return {
        new assistantStats(),
        new assistantBars(),
        new assistantFollowups(),
        new queuesStatusTool(context),
        new contactsSearchTool(context),
        new callsHistoryTool(context),
        new queuesHistoryTool(context),
        new voicemailsListTool(context),
        new transcriptionsListTool(context),
        new transcriptionGetTool(context),
        new queueMembersTool(context),
        new queueMembershipTool(context),
        new smsSendersTool(context),
        new callTool(context),
        new sendSmsTool(context),
        new callControlTool(context),
        new navigateToTool(context),
        new listModulesTool(),
        new profilesListTool(context),
        new setProfileTool(context),
        new cancelProfileTool(context),
        new createScheduleTool(context),
        new fetchSchedulesTool(context),
        new removeScheduleTool(context),
        new currentTimeTool(),
    };
}

} // namespace zuv
