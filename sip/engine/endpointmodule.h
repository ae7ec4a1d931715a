#pragma once

#include "sip/engine/endpointfactory.h"

#include <QString>

namespace zuv::engine {

// The SIP library stack as a module the program loads when its engine
// starts, so that a start that never signs in does not load it at all.
//
// The module is looked for in the program's own folder; a module that is
// not there is left to the dynamic loader's own search by its bare file
// name (LD_LIBRARY_PATH, the system's folders), which never includes the
// working directory. Once loaded it stays for the process's life: the
// library keeps threads and handlers of its own that must not lose their code.
class endpointModule
{
public:
    // The name of the one function a module exports: it takes nothing and
    // returns a new endpoint (or null) that the caller owns.
    static constexpr const char* entryName = "zuvCreateEndpoint";
    using entryFunction = endpoint* (*)();

    // The module built and installed with the program.
    static QString programFile();

    // A factory that loads fileName on first use and makes an endpoint
    // with its entry. It throws engine::error naming the file and what the
    // loader said when the module does not load, has no entry or makes no
    // endpoint.
    static endpointFactory factory(const QString& fileName);

    // Where fileName (its name only, any folder in it dropped) is loaded
    // from: the absolute path in the program's folder when it is there,
    // else the bare file name.
    static QString location(const QString& fileName);
};

} // namespace zuv::engine
