#pragma once

#include <QtGlobal>

#include <string>
#include <vector>

struct _MSFactory;
struct _MSFilter;
struct _MSTicker;
struct _MSBufferizer;

namespace zuv::engine {

class audioMediaPort;

// Feeds a port from the capture side of a sound card of mediastreamer2: the
// card's reader at the port's rate and channel count (resampled when the
// card cannot), cut into frames of the port's frame time, each handed to
// deliver on the meter's own media thread. Runs from construction until
// destruction, which returns once no frame is being delivered any more.
class captureMeter
{
public:
    using deliverFunction = void (*)(audioMediaPort& port, const qint16* samples, int count);

    // cardId: the card's id in the factory's sound card manager (the
    // library's audio device id). Throws engine::error when it cannot start.
    captureMeter(_MSFactory* factory, const std::string& cardId, audioMediaPort& port, deliverFunction deliver);
    ~captureMeter();
    captureMeter(const captureMeter&) = delete;
    captureMeter& operator=(const captureMeter&) = delete;

private:
    static void process(_MSFilter* filter);
    void createChain(_MSFactory* factory, const std::string& cardId);
    void takeFrames();
    void teardown();

    audioMediaPort& m_port;
    deliverFunction m_deliver;
    std::vector<qint16> m_frame;
    _MSFilter* m_reader = nullptr;
    _MSFilter* m_resampler = nullptr;
    _MSFilter* m_sink = nullptr;
    _MSTicker* m_ticker = nullptr;
    _MSBufferizer* m_buffer = nullptr;
    bool m_linked = false;
    bool m_attached = false;
};

} // namespace zuv::engine
