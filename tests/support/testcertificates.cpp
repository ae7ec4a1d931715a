/*
 * Runs the openssl command line tool to make a test CA and a server certificate signed by it, and
 * turns PEM files into Qt TLS settings. create() sets the paths, then makes the CA before the
 * server certificate, since the second run signs with the files of the first. Both runs go through
 * openssl(), which keeps the reason of a failure in m_error. serverConfiguration() uses none of
 * this state and reads the paths it is given.
 */
#include "tests/support/testcertificates.h"

#include <QDir>
#include <QFile>
#include <QSslKey>
#include <QHostAddress>
#include <QProcess>

namespace {

constexpr int opensslTimeoutMs = 20000;

// An address is named by an IP entry only, as a public CA names it.
QString subjectAltNames(const QStringList& names)
{
    QStringList entries;
    for (const QString& name : names)
        entries << (QHostAddress(name).isNull() ? QStringLiteral("DNS:") : QStringLiteral("IP:")) + name;
    return QStringLiteral("subjectAltName=") + entries.join(QLatin1Char(','));
}

} // namespace

bool testCertificates::create(const QString& folder, const QStringList& serverNames)
{
    const QDir dir(folder);
    m_ca = dir.filePath(QStringLiteral("ca.pem"));
    m_certificate = dir.filePath(QStringLiteral("server.pem"));
    m_key = dir.filePath(QStringLiteral("server.key"));
    const QString caKey = dir.filePath(QStringLiteral("ca.key"));
    // -nodes leaves the keys unencrypted, so that openssl asks for no passphrase and QSslKey reads
    // them without one.
    const QStringList ecKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    // The list is checked first because first() below needs an entry; && stops at the first failed
    // run.
    return !serverNames.isEmpty()
           && openssl(QStringList{"req", "-x509"} + ecKey
                      + QStringList{"-keyout", caKey, "-out", m_ca, "-days", "2", "-subj", "/CN=Test CA",
                                    "-addext", "basicConstraints=critical,CA:TRUE",
                                    "-addext", "keyUsage=critical,keyCertSign,cRLSign"})
           && openssl(QStringList{"req", "-x509", "-CA", m_ca, "-CAkey", caKey} + ecKey
                      + QStringList{"-keyout", m_key, "-out", m_certificate, "-days", "2",
                                    "-subj", QStringLiteral("/CN=") + serverNames.first(),
                                    "-addext", subjectAltNames(serverNames),
                                    "-addext", "basicConstraints=CA:FALSE",
                                    "-addext", "extendedKeyUsage=serverAuth"});
}

bool testCertificates::openssl(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // The exit code means something only after a normal exit, so a crash is ruled out before it is
    // read.
    if (process.waitForFinished(scaledMs(opensslTimeoutMs)) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0)
        return true;
    // One arg() call fills all three places at once, so a percent sign in openssl's output is not
    // taken for a place.
    m_error = QStringLiteral("openssl %1 failed: %2%3")
                  .arg(arguments.first(), process.errorString(), QString::fromUtf8(process.readAll()));
    return false;
}

bool testCertificates::serverConfiguration(const QString& certificateFile, const QString& keyFile,
                                           QSslConfiguration* tls, QString* error)
{
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(certificateFile);
    QFile file(keyFile);
    const QByteArray pem = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QSslKey key(pem, QSsl::Ec);
    // QSslKey must be told the algorithm, so RSA is tried when EC gives a null key. An unreadable
    // file leaves pem empty and fails both.
    if (key.isNull())
        key = QSslKey(pem, QSsl::Rsa);
    if (chain.isEmpty() || key.isNull()) {
        *error = QStringLiteral("no certificate in %1 or no EC or RSA key in %2").arg(certificateFile, keyFile);
        return false;
    }
    *tls = QSslConfiguration::defaultConfiguration();
    tls->setLocalCertificateChain(chain);
    tls->setPrivateKey(key);
    return true;
}
