#include "media/recorder.h"
#include "tests/media/sinewave.h"
#include "tests/media/soundserver.h"

#include <QAudioDecoder>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using zuv::recorder;

namespace {

constexpr int timeoutMs = 15000;
// How long a recording may take to show its first second.
constexpr int startTimeoutMs = 8000;

// The file's samples as 16-bit mono at sineWave::rate; empty when it does
// not decode.
QVector<qint16> decoded(const QString& path)
{
    QAudioFormat format;
    format.setSampleRate(sineWave::rate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    QAudioDecoder decoder;
    decoder.setAudioFormat(format);
    decoder.setSource(QUrl::fromLocalFile(path));
    QVector<qint16> samples;
    bool ended = false;
    bool wrongFormat = false;
    QObject::connect(&decoder, &QAudioDecoder::bufferReady, [&] {
        const QAudioBuffer buffer = decoder.read();
        if (buffer.format() != format) {
            wrongFormat = true;
            return;
        }
        const auto* data = buffer.constData<qint16>();
        samples.append(QVector<qint16>(data, data + buffer.sampleCount()));
    });
    QObject::connect(&decoder, &QAudioDecoder::finished, [&] { ended = true; });
    QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), [&] { ended = true; });
    decoder.start();
    if (!QTest::qWaitFor([&] { return ended; }, scaledMs(timeoutMs)) || wrongFormat
        || decoder.error() != QAudioDecoder::NoError)
        return {};
    return samples;
}

// The first bytes of the file.
QByteArray headOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
}

// An ID3 tag or an MPEG audio frame's sync bits.
bool isMp3(const QByteArray& head)
{
    return head.startsWith("ID3") ||
           (head.size() >= 2 && static_cast<quint8>(head[0]) == 0xFF && (static_cast<quint8>(head[1]) & 0xE0) == 0xE0);
}

} // namespace

// The recorder against a real sound server whose default input hears a
// 440 Hz sine. Each case runs in a process of its own: with Qt 6.4's
// GStreamer back end the audio source of a later capture session of a
// process often never starts.
class tst_recorder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void recorderWritesMp3OfInput();
    void visibilityChangeEndsRecording();

private:
    // A recorder that has recorded at least that long into path; null when
    // none did. Now and then the audio source of even a first session
    // never starts; a new item has a source of its own.
    std::unique_ptr<recorder> recordingFor(const QString& path, qint64 milliseconds);

    QTemporaryDir m_folder;
    soundServer m_server;
};

void tst_recorder::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QVERIFY2(m_server.start(m_folder.path(), {{"zuvtest", "Built-in Audio"}}), qPrintable(m_server.errorString()));
}

std::unique_ptr<recorder> tst_recorder::recordingFor(const QString& path, qint64 milliseconds)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto item = std::make_unique<recorder>();
        QSignalSpy durations(item.get(), &recorder::durationChanged);
        item->start(path);
        if (QTest::qWaitFor(
                [&] { return !durations.isEmpty() && durations.last().first().toLongLong() >= milliseconds; },
                scaledMs(startTimeoutMs)))
            return item;
        qWarning("the audio source of the capture session did not start; trying a new recorder");
    }
    return nullptr;
}

void tst_recorder::recorderWritesMp3OfInput()
{
    // The name's extension does not change the format.
    const QString path = m_folder.filePath("message.wav");
    const std::unique_ptr<recorder> item = recordingFor(path, 1500);
    QVERIFY(item);
    QCOMPARE(item->fileName(), path);
    QCOMPARE(item->state(), recorder::Recording);
    // The framework's milliseconds; the property's whole seconds.
    QSignalSpy durations(item.get(), &recorder::durationChanged);
    QVERIFY(durations.wait(scaledMs(timeoutMs)));
    QCOMPARE(item->duration(), durations.last().first().toLongLong() / 1000);

    // The framework's state, not the item's.
    QSignalSpy states(item.get(), &recorder::recorderStateChanged);
    item->stop();
    QTRY_COMPARE_WITH_TIMEOUT(item->state(), recorder::Stopped, timeoutMs);
    QVERIFY(!states.isEmpty());
    QCOMPARE(states.last().first().value<QMediaRecorder::RecorderState>(), QMediaRecorder::StoppedState);

    QVERIFY2(isMp3(headOf(path)), headOf(path).toHex().constData());
    QCOMPARE(QDir(m_folder.path()).entryList({"message*"}), QStringList{"message.wav"});
    const QVector<qint16> samples = decoded(path);
    const sineWave::measure heard = sineWave::measureOf(samples);
    QVERIFY2(heard.audibleSeconds >= 1.2 && heard.audibleSeconds <= 4,
             qPrintable(QString("%1 s of %2 s")
                            .arg(heard.audibleSeconds)
                            .arg(static_cast<double>(samples.size()) / sineWave::rate)));
    QVERIFY2(qAbs(heard.hz - sineWave::frequency) < 20, qPrintable(QString::number(heard.hz)));
}

void tst_recorder::visibilityChangeEndsRecording()
{
    const std::unique_ptr<recorder> item = recordingFor(m_folder.filePath("hidden.mp3"), 1000);
    QVERIFY(item);
    QSignalSpy durations(item.get(), &recorder::durationChanged);
    for (const bool visible : {false, true}) {
        durations.clear();
        item->setVisible(visible);
        QVERIFY(!durations.isEmpty());
        QCOMPARE(durations.last().first().toLongLong(), 0);
        QCOMPARE(item->duration(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(item->state(), recorder::Stopped, timeoutMs);
        QCOMPARE(item->duration(), 0);
    }
}

QTEST_MAIN(tst_recorder)
#include "tst_recorder.moc"
