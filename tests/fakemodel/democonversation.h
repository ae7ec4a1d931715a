#pragma once

#include "tests/fakemodel/conversationview.h"
#include "tests/fakemodel/modelturn.h"

// What the fake model says when no test scripted it: a small conversation
// that calls the program's real tools. "What time is it" calls
// "current_time", "show my queue statistics" calls "queues_status" (when the
// request offers them), each answered in words once the tool's result is
// back; anything else gets a short text saying what it can do.
class demoConversation
{
public:
    static modelTurn turnFor(const conversationView& view);

private:
    static QString afterTool(const conversationView::toolResult& result);
};
