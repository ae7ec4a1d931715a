#pragma once

#include "tests/fakemodel/conversationview.h"
#include "tests/fakemodel/modelturn.h"

#include <optional>

// What the fake model says when no test scripted it: a small conversation
// that calls the program's real tools. "What time is it" calls
// "current_time", "show my queue statistics" calls "queues_status" (when the
// request offers them), each answered in words once the tool's result is
// back; when the request also offers the widget tools, the statistics come
// back as figures, bars per queue and follow-up questions first. "Use
// <tool> <JSON object>" calls that one offered tool with those arguments
// (none: {}) and answers with the first line of its result, so that every
// tool can be tried by hand. Anything else gets a short text saying what it
// can do.
class demoConversation
{
public:
    static modelTurn turnFor(const conversationView& view);

private:
    // The turn a "use" prompt asks for; none when the text is no such prompt.
    static std::optional<modelTurn> directCall(const conversationView& view);
    static QString afterTool(const conversationView::toolResult& result);
    // The widget calls that show a queues_status result; none without them.
    static modelTurn showQueues(const conversationView& view, const QString& status);
};
