#pragma once

#include "tests/fakeplatform/fakeplatform.h"

#include <QByteArray>

// The audio every voicemail, ticket attachment and recording download
// serves: a short tone as a real WAV file (RIFF, PCM, 8 kHz, 16-bit mono),
// made once at start. A test may ask for the next downloads to be cut: the
// header then announces the whole file, half of it is sent and the
// connection closes, as a dropped download looks to the client.
class wavFile
{
public:
    static constexpr int sampleRate = 8000;
    static constexpr int toneHz = 440;
    static constexpr int lengthMs = 1500;

    wavFile();

    // A RIFF/WAVE file of a sine tone: 44 header bytes, then the samples.
    static QByteArray tone(int hz, int ms, int rate);
    const QByteArray& bytes() const { return m_bytes; }
    // The answer of one download, cut when a cut is pending.
    fakePlatform::answer download();
    // The next times downloads are cut (0: none).
    void cutNext(int times) { m_cuts = times; }

private:
    QByteArray m_bytes;
    int m_cuts = 0;
};
