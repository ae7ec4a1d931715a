// The entry of the engine module: the program loads the module when its
// softphone starts and makes its endpoint here (see endpointmodule.h).

#include "sip/engine/linphoneendpoint.h"

#include "base/logger.h"

#include <exception>

extern "C" __attribute__((visibility("default"))) zuv::engine::endpoint* zuvCreateEndpoint()
{
    // Nothing is thrown across the module's edge: the failure is logged
    // and the program's loader reports the missing endpoint.
    try {
        return new zuv::engine::linphoneEndpoint();
    } catch (const std::exception& e) {
        zuv::logger::instance()->error(QStringLiteral("engineModule"), QStringLiteral("endpoint not made"),
                                       QString::fromLocal8Bit(e.what()));
    }
    return nullptr;
}
