#pragma once

#include <QList>
#include <QString>

namespace zuv::engine {

// Digest credentials; realm "*" answers a challenge of any realm.
struct authCredential
{
    QString scheme = QStringLiteral("digest");
    QString realm = QStringLiteral("*");
    QString username;
    QString password;
};

enum class srtpUse { disabled, optional, mandatory };

struct accountConfig
{
    QString idUri;
    QString registrarUri;
    int timeoutSec = 300;
    int retryIntervalSec = 120;
    int firstRetryIntervalSec = 10;
    int randomRetryIntervalSec = 20;
    QList<authCredential> authCreds;
    int udpKaIntervalSec = 15;
    int rtpPort = 0;
    int rtpPortRange = 0;
    // DSCP of the RTP packets; -1 leaves the library's default.
    int rtpDscp = -1;
    srtpUse srtp = srtpUse::disabled;
    bool ipv6 = false;
};

// A registration report. status is 0 when the request got an answer;
// code is the SIP status of that answer (0 when none came).
struct regStateInfo
{
    int status = 0;
    int code = 0;
    unsigned expiration = 0;
    QString reason;
};

} // namespace zuv::engine
