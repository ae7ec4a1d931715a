#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QProcess>
#include <QStringList>

#include <functional>
#include <optional>

// A local fake service program run by a test (the platform stand-in, the CRM
// fakes): started with --exit-with-stdin, so that it ends with the test even
// when the test crashes, ready once it has printed its ready line, and
// scripted through a JSON admin interface on a loopback port. The admin
// calls wait for their answer in a local event loop.
class fakeServiceProcess : public QObject
{
    Q_OBJECT

public:
    static constexpr int adminTimeoutMs = 5000;

    // name: how errors call the program.
    fakeServiceProcess(const QString& program, const QString& name, QObject* parent = nullptr);
    ~fakeServiceProcess() override;

    // Starts the program with arguments and --exit-with-stdin; ready reads
    // its standard output so far and tells whether the ready line is there.
    // False (see errorString) when it was not within timeoutMs.
    bool start(const QStringList& arguments, int timeoutMs, const std::function<bool(const QString&)>& ready);
    void stop();
    bool isRunning() const;
    QString errorString() const { return m_error; }

    void setAdminPort(quint16 port) { m_adminPort = port; }
    // Sends one admin request and waits for its answer; the body on 2xx.
    std::optional<QByteArray> admin(const QByteArray& verb, const QString& path, const QByteArray& body = {});

private:
    QString m_name;
    QProcess m_process;
    QNetworkAccessManager m_network;
    QByteArray m_stdout;
    QString m_error;
    quint16 m_adminPort = 0;
};
