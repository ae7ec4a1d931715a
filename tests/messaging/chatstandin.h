#pragma once

#include "backend/restapimanager.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/messaging/testmessagingcontext.h"

#include <memory>

// The platform stand-in for the tests of the chat items, and a fresh
// context on it for every test: the demo user (platform id "1001", the
// own user) and the colleagues of the demo rooms in the directory.
class chatStandIn
{
public:
    // Starts the stand-in and points the API at it; once per test case.
    bool start()
    {
        if (!platform.start())
            return false;
        qputenv("ZUV_API_URL", platform.apiUrl().toUtf8());
        rest = std::make_unique<zuv::restAPIManager>();
        rest->setAccessToken(fakePlatformProcess::defaultToken);
        return true;
    }

    // Routes, rooms and the request log back to the start, and a new context.
    bool reset()
    {
        if (!platform.reset() || !platform.clearRequests())
            return false;
        context = std::make_unique<testMessagingContext>();
        context->setRest(rest.get());
        context->setOwnUserEntry(context->addContact("1001_user", "1001", "Demo", "User"));
        context->addContact("1002_user", "1002", "Alice", "Andersson");
        context->addContact("1003_user", "1003", "Bo", "Berg");
        context->addContact("1004_user", "1004", "Cecilia");
        context->addContact("1006_user", "1006", "Dan", "Dahl");
        return true;
    }

    fakePlatformProcess platform;
    std::unique_ptr<zuv::restAPIManager> rest;
    std::unique_ptr<testMessagingContext> context;
};
