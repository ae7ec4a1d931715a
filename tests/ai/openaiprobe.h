#pragma once

#include "ai/openaiclient.h"

// The OpenAI client with its provider hooks in reach of the tests.
class openAIProbe : public zuv::OpenAIClient
{
public:
    using OpenAIClient::OpenAIClient;
    using OpenAIClient::appendToolResults;
    using OpenAIClient::buildConversationRequest;
    using OpenAIClient::parseModels;
    using OpenAIClient::parseText;
    using OpenAIClient::parseToolCalls;
    using OpenAIClient::stopReason;
};
