#pragma once

#include <QSslConfiguration>
#include <QString>
#include <QStringList>

// A certificate authority of the test's own and a server certificate it
// signed, made with openssl into a folder: what a TLS peer presents and what
// a client must trust to accept it.
class testCertificates
{
public:
    // Makes the files in folder for the server names (an IP address or a
    // host name each); false (see errorString) when openssl failed.
    bool create(const QString& folder, const QStringList& serverNames);

    QString caCertificatePath() const { return m_ca; }
    QString serverCertificatePath() const { return m_certificate; }
    QString serverKeyPath() const { return m_key; }
    QString errorString() const { return m_error; }

    // A server's TLS settings from a PEM certificate chain and its EC or RSA
    // key; false and an error text when either is unusable.
    static bool serverConfiguration(const QString& certificateFile, const QString& keyFile,
                                    QSslConfiguration* tls, QString* error);

private:
    bool openssl(const QStringList& arguments);

    QString m_ca;
    QString m_certificate;
    QString m_key;
    QString m_error;
};
