#pragma once

#include "sip/engine/endpoint.h"
#include "sip/engine/endpointfactory.h"

#include <memory>

// The endpoint factory of a test that made its engine itself (a fake, or the
// engine on liblinphone): the worker takes it at its first init; a second
// call makes none. A test may keep a raw pointer to it.
inline zuv::engine::endpointFactory handOver(std::unique_ptr<zuv::engine::endpoint> made)
{
    auto kept = std::make_shared<std::unique_ptr<zuv::engine::endpoint>>(std::move(made));
    return [kept] { return std::move(*kept); };
}
