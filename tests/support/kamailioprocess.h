#pragma once

#include "tests/support/peerfolder.h"
#include "tests/support/peerprocess.h"
#include "tests/support/siptransport.h"
#include "tests/support/testcertificates.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>

// kamailio as registrar and proxy on 127.0.0.1 for a test (the configuration
// tests/fixtures/sip/kamailio.cfg): REGISTER needs digest credentials of a
// user set before start(), locations live in memory, other requests are
// relayed to the registered contact. It listens on free ports for UDP and
// TCP (one port) and TLS (a certificate of the test's own CA), and stops
// with the object.
//
//     kamailioProcess proxy;
//     proxy.setUser("alice", "secret");
//     QVERIFY2(proxy.start(), qPrintable(proxy.errorString()));
//     ... register at proxy.address(sipTransport::tls), trusting proxy.caCertificatePath()
class kamailioProcess : public QObject
{
    Q_OBJECT

public:
    static constexpr auto host = "127.0.0.1";

    // An out-of-dialog request as the proxy received it.
    struct request
    {
        QString method;
        QString transport; // "udp", "tcp" or "tls"
        QString from;      // the From user
        QString expires;   // the Expires header; "<null>" when absent
        QString contact;   // the Contact header; "<null>" when absent
        QString userAgent; // "<null>" when absent
    };

    // How long the far end took to send a provisional or final answer to an
    // INVITE the proxy relayed: from the INVITE leaving to the answer arriving.
    struct answerTime
    {
        QString callId;
        int status = 0; // 180, 183 or 200
        qint64 us = 0;
    };

    explicit kamailioProcess(QObject* parent = nullptr);
    ~kamailioProcess() override;

    // Before start(): a user REGISTER accepts with that password. Names and
    // passwords of printable ASCII only. Any other user registers with
    // harnessPassword() alone: the harness's own answerers do that.
    void setUser(const QString& user, const QString& password);
    // Made anew at each start(); no client under test knows it.
    QString harnessPassword() const { return m_harnessPassword; }
    // Before start(): the names the TLS certificate is made for (default
    // 127.0.0.1); leaving out the address a client connects to makes its
    // host-name check fail.
    void setTlsServerNames(const QStringList& names);
    // Before start(): where the proxy reports the calls it relays, the
    // platform stand-in's admin route "/calls/sip"; nowhere by default.
    void setPlatformCallsUrl(const QString& url) { m_platformCallsUrl = url; }

    // False (see errorString) when it did not report its listeners ready in time.
    bool start(int timeoutMs = 15000);
    void stop();
    bool isRunning() const;
    QString errorString() const { return m_error; }

    quint16 port(sipTransport transport) const;
    // "127.0.0.1:<port>" for that transport.
    QString address(sipTransport transport) const;
    // The CA that signed the TLS certificate.
    QString caCertificatePath() const { return m_certificates.caCertificatePath(); }
    // Its main process, and the private folder of its files.
    qint64 processId() const { return m_process.processId(); }
    QString folder() const { return m_folder.path(); }
    // What it logged so far.
    QString log() const { return QString::fromUtf8(m_process.output()); }
    // The out-of-dialog requests received so far, in order.
    QList<request> requests() const;
    // The answers relayed so far, in order; the first of each status per
    // INVITE (retransmissions left out).
    QList<answerTime> answerTimes() const;

private:
    bool writeConfiguration();
    bool launch(int timeoutMs);

    peerFolder m_folder{QStringLiteral("kamailio")};
    peerProcess m_process;
    testCertificates m_certificates;
    QMap<QString, QString> m_users;
    QString m_harnessPassword;
    QStringList m_tlsNames{QString::fromLatin1(host)};
    QString m_platformCallsUrl;
    QString m_error;
    quint16 m_port = 0;
    quint16 m_tlsPort = 0;
};
