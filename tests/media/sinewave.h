#pragma once

#include <QString>
#include <QVector>

// The test signal: a 440 Hz sine, as a WAV file to play and as what to look
// for in the samples that a sink or a recorded file gave back.
namespace sineWave {

constexpr int rate = 44100;
constexpr int frequency = 440;

// A 16-bit mono WAV file of the sine; false when it cannot be written.
bool write(const QString& path, double seconds);

struct measure
{
    // Time in 10 ms windows that carry the signal, and its frequency there
    // (0 without any).
    double audibleSeconds = 0;
    double hz = 0;
    // Quiet time after the last audible window; all of it when none.
    double silentTailSeconds = 0;
};

// Of 16-bit mono samples at rate.
measure measureOf(const QVector<qint16>& samples);

} // namespace sineWave
