#pragma once

#include "tests/sip/peerfixture.h"
#include "tests/support/pulserecorder.h"
#include "tests/support/rtpaudiopeer.h"

#include <QTest>

// How the audio tests judge what a sink's recorder (pulseRecorder) or a
// call's far end (rtpAudioPeer) hears: by the mean level of a fresh stretch
// long enough to judge, awaited as the audio comes in.
namespace audioListening {

constexpr int toneAmplitude = 8000;
// Mean absolute levels (16-bit scale): a tone of toneAmplitude is near 5000.
constexpr double audible = 1000;
constexpr double silent = 50;
// What reaches the far end: the call's echo canceller soon damps a steady tone to about 900.
constexpr double sent = 300;
// Enough audio to judge a level: 300 ms at 16 kHz, or in 20 ms packets.
constexpr int judgedSamples = 4800;
constexpr int judgedPackets = 15;

inline bool judged(const pulseRecorder& recorder)
{
    return recorder.sampleCount() >= judgedSamples;
}

inline bool judged(const rtpAudioPeer& far)
{
    return far.packets() >= judgedPackets;
}

// Forgets what was heard and waits for a fresh stretch long enough to judge.
template <typename Listener>
bool heardEnough(Listener& listener)
{
    listener.clear();
    return QTest::qWaitFor([&] { return judged(listener); }, scaledMs(peerFixture::peerTimeoutMs));
}

// Waits until a whole fresh stretch, as long as enough(listener) says, has a
// mean level that passes test.
template <typename Listener, typename Test, typename Enough>
bool aStretchWhere(Listener& listener, Test test, Enough enough)
{
    listener.clear();
    return QTest::qWaitFor(
        [&] {
            if (!enough(listener))
                return false;
            const bool passed = test(listener.meanLevel());
            listener.clear();
            return passed;
        },
        scaledMs(peerFixture::peerTimeoutMs));
}

template <typename Listener, typename Test>
bool aStretchWhere(Listener& listener, Test test)
{
    return aStretchWhere(listener, test, [](const Listener& l) { return judged(l); });
}

// Waits until a whole stretch stays below level (the sound path drains first).
template <typename Listener>
bool settlesBelow(Listener& listener, double level)
{
    return aStretchWhere(listener, [level](double mean) { return mean < level; });
}

template <typename Listener>
bool becomesSilent(Listener& listener)
{
    return settlesBelow(listener, silent);
}

// Waits until a whole stretch is louder than level.
template <typename Listener>
bool becomesLouderThan(Listener& listener, double level)
{
    return aStretchWhere(listener, [level](double mean) { return mean > level; });
}

// The level of the next stretch of audio the far end receives; -1 when none came.
inline double receivedLevel(rtpAudioPeer& far)
{
    return heardEnough(far) ? far.meanLevel() : -1;
}

} // namespace audioListening
