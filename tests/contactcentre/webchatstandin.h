#pragma once

#include "backend/restapimanager.h"
#include "tests/contactcentre/testcontactcentrecontext.h"
#include "tests/fakeplatform/fakeplatformprocess.h"

#include <memory>

// The platform stand-in for the tests of the web chat items, and a fresh
// context on it for every test: the own user (platform id "7") and a
// colleague ("12") in the directory.
class webchatStandIn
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

    // Routes and the request log back to the start, and a new context.
    bool reset()
    {
        if (!platform.reset() || !platform.clearRequests())
            return false;
        context = std::make_unique<testContactCentreContext>();
        context->restManager = rest.get();
        context->setOwnUserEntry(context->addContact("7_user", "7", "Own"));
        context->addContact("12_user", "12", "Colleague");
        return true;
    }

    fakePlatformProcess platform;
    std::unique_ptr<zuv::restAPIManager> rest;
    std::unique_ptr<testContactCentreContext> context;
};
