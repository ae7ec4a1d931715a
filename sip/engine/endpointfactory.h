#pragma once

#include <functional>
#include <memory>

namespace zuv::engine {

class endpoint;

// Makes the endpoint of a SIP worker, on the SIP thread, when the engine
// starts. Returns null or throws engine::error when it cannot.
using endpointFactory = std::function<std::unique_ptr<endpoint>()>;

} // namespace zuv::engine
