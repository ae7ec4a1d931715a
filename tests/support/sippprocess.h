#pragma once

#include "tests/support/peerfolder.h"
#include "tests/support/peerprocess.h"
#include "tests/support/sippmessage.h"
#include "tests/support/siptransport.h"

#include <QMap>
#include <QObject>
#include <QStringList>

// sipp running one scenario of tests/fixtures/sip for a test, on 127.0.0.1
// with ports of its own. listen() runs it as a server (it answers what comes
// to port()); call() runs it as a client against a remote address. Its exit
// code, its error log and its message trace are kept for the test; it stops
// with the object.
//
//     sippProcess uas(QStringLiteral("uas"));
//     QVERIFY2(uas.listen(), qPrintable(uas.report()));
//     ... register port() at the proxy, make the call ...
//     QVERIFY2(uas.waitForFinished() && uas.succeeded(), qPrintable(uas.report()));
//     const auto invite = uas.received(QStringLiteral("INVITE"));
class sippProcess : public QObject
{
    Q_OBJECT

public:
    // scenario: the file name in tests/fixtures/sip without ".xml".
    explicit sippProcess(const QString& scenario, QObject* parent = nullptr);
    ~sippProcess() override;

    // UDP (the default) or TCP: Debian's sipp has no TLS (see tlsTunnel).
    void setTransport(sipTransport transport) { m_transport = transport; }
    // The user part of the request URI it calls ([service], -s).
    void setService(const QString& user) { m_service = user; }
    // What it answers a digest challenge with (-au, -ap).
    void setCredentials(const QString& user, const QString& password);
    // A [name] of the scenario (-key).
    void setKey(const QString& name, const QString& value) { m_keys.insert(name, value); }
    // How long a <pause/> of the scenario lasts (-d).
    void setPauseMs(int ms) { m_pauseMs = ms; }
    // How many calls it makes or takes before it ends (-m, default 1).
    void setCalls(int calls) { m_calls = calls; }
    // More of sipp's options, as given.
    void setExtraArguments(const QStringList& arguments) { m_extra = arguments; }

    // Starts it as a server and returns once its sockets are bound; false
    // (see report) when it could not.
    bool listen(int timeoutMs = 10000);
    // Starts it as a client against remote ("host:port"); false when it did not start.
    bool call(const QString& remote);
    // Waits for it to end while the test's events run; false when still running.
    bool waitForFinished(int timeoutMs = 30000);
    void stop();

    bool isRunning() const;
    qint64 processId() const { return m_process.processId(); }
    // Ended with exit code 0: every call went as the scenario says.
    bool succeeded() const;
    // sipp's exit code (0 all calls passed, 1 one failed, 254 a socket
    // could not be bound, ...); -1 while running or after a crash.
    int exitCode() const;
    quint16 port() const { return m_port; }
    // Where its SDP says to send audio ([media_port]).
    quint16 mediaPort() const { return m_mediaPort; }

    // Its message trace, and the messages in it.
    QByteArray trace() const;
    QList<sippMessage> messages() const;
    // The first message received that is that request (or response to it
    // with status, when given); an empty message when none.
    sippMessage received(const QString& method, int status = 0) const;
    // Exit code, error log and message trace: for a failed check's text.
    QString report() const;

private:
    QStringList arguments() const;
    // Starts sipp with leading (the remote address of a client) before the options.
    bool launch(const QStringList& leading);

    const QString m_scenario;
    peerFolder m_folder;
    peerProcess m_process;
    sipTransport m_transport = sipTransport::udp;
    QString m_service;
    QString m_user;
    QString m_password;
    QMap<QString, QString> m_keys;
    QStringList m_extra;
    int m_pauseMs = 0;
    int m_calls = 1;
    quint16 m_port = 0;
    quint16 m_mediaPort = 0;
    bool m_ended = false;
    QString m_error;
};
