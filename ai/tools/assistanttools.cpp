#include "ai/tools/assistanttools.h"

#include "ai/tools/assistantbars.h"
#include "ai/tools/assistantfollowups.h"
#include "ai/tools/assistantstats.h"
#include "ai/tools/callcontroltool.h"
#include "ai/tools/calltool.h"
#include "ai/tools/cancelprofiletool.h"
#include "ai/tools/listmodulestool.h"
#include "ai/tools/navigatetotool.h"
#include "ai/tools/profileslisttool.h"
#include "ai/tools/queuememberstool.h"
#include "ai/tools/queuemembershiptool.h"
#include "ai/tools/queueshistorytool.h"
#include "ai/tools/queuesstatustool.h"
#include "ai/tools/sendsmstool.h"
#include "ai/tools/setprofiletool.h"
#include "ai/tools/smssenderstool.h"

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
        new queuesStatusTool(context),
        new queueMembersTool(context),
        new queueMembershipTool(context),
        new queuesHistoryTool(context),
        new navigateToTool(context),
        new listModulesTool(),
        new profilesListTool(context),
        new setProfileTool(context),
        new cancelProfileTool(context),
    };
}

} // namespace zuv
