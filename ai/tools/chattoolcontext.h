#pragma once

namespace zuv {

class ai;
class messagingContext;
class restAPIManager;

// What the chat tools read and act through: the chat rooms with their
// selection, the directory and the own user; the platform's REST API; and
// the AI instance that answers the one-shot chat functions. Any may be
// null, which reads as "not available": the tool that needs it fails and
// says so. The messaging context and the REST manager must outlive the
// tools; the AI instance may go first.
struct chatToolContext
{
    zuv::messagingContext* messaging = nullptr;
    zuv::restAPIManager* rest = nullptr;
    zuv::ai* assistant = nullptr;
};

} // namespace zuv
