#pragma once

#include "tests/support/baresipcontrol.h"
#include "tests/support/peerfolder.h"
#include "tests/support/peerprocess.h"

#include <QObject>

// baresip as a far end that answers every call at once: the baseline
// softphone of the SIP benchmark. Its configuration lives in a private folder
// (its own SIP port on 127.0.0.1, G.711, audio from a silent file, nothing
// from the user's ~/.baresip); start() returns once it has registered. Told
// so before the start, it answers only when its control says so and sends
// a tone: a SIP phone a test drives.
//
//     baresipProcess baseline;
//     QVERIFY2(baseline.start("bench", password, proxy.address(sipTransport::udp)),
//              qPrintable(baseline.errorString()));
class baresipProcess : public QObject
{
    Q_OBJECT

public:
    explicit baresipProcess(QObject* parent = nullptr);
    ~baresipProcess() override;

    // Registers user at registrar ("host:port", UDP) with password; false
    // (see errorString) when it did not register in time.
    bool start(const QString& user, const QString& password, const QString& registrar, int timeoutMs = 15000);
    void stop();
    // Before start(): calls ring until control() accepts them.
    void setAnswersAtOnce(bool yes) { m_answersAtOnce = yes; }
    // Before start(): it sends a 440 Hz tone instead of silence.
    void setSendsTone(bool yes) { m_sendsTone = yes; }
    // Its control connection, connected once it registered.
    baresipControl& control() { return m_control; }
    // The RTP packets the current call received, by its audio statistics; -1
    // without a call.
    int receivedRtpPackets();
    QString errorString() const { return m_error; }
    quint16 port() const { return m_port; }
    // What it printed so far.
    QString output() const { return QString::fromUtf8(m_output); }

private:
    bool writeConfiguration(const QString& user, const QString& password, const QString& registrar);
    // One start on the configured port; false when baresip did not register.
    bool startOnce(int timeoutMs);

    peerFolder m_folder{QStringLiteral("baresip")};
    peerProcess m_process;
    QByteArray m_output;
    QString m_error;
    quint16 m_port = 0;
    quint16 m_controlPort = 0;
    bool m_answersAtOnce = true;
    bool m_sendsTone = false;
    baresipControl m_control;
};
