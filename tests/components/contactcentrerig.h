#pragma once

#include <memory>

namespace zuv {
class application;
class contactCentreFeature;
class restAPIManager;
} // namespace zuv

class platformRecorder;

// The contact centre the queue and web chat views' cases work in: a feature
// of its own, the views' ZUVContactCentre from the rig's construction on,
// that also answers the clicks on queue and web chat notices. It has the
// program's directory, own user, search and shared preferences, no event
// channel, a REST layer that reaches a recording platform on loopback
// (answering each request with 200), and the program's window, which counts
// as always active.
class contactCentreRig
{
public:
    // app must outlive the rig.
    explicit contactCentreRig(zuv::application& app);
    ~contactCentreRig();

    zuv::contactCentreFeature& feature() { return *m_feature; }
    platformRecorder& platform() { return *m_platform; }
    // Points the deployment's API address, which some requests build their
    // addresses on, at the recorder; other fixtures point it elsewhere.
    void useRecorder();

private:
    class shell;

    std::unique_ptr<platformRecorder> m_platform;
    std::unique_ptr<shell> m_shell;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    std::unique_ptr<zuv::contactCentreFeature> m_feature;
};
