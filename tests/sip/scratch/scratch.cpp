/*
 * Registers one account over UDP with a SIP registrar on loopback port 15060 and prints its
 * registration callbacks, stamped with milliseconds since start, until a timer ends the event
 * loop.
 */
#include "sip/engine/account.h"
#include "sip/engine/call.h"
#include "sip/engine/engineerror.h"
#include "sip/engine/linphoneendpoint.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
using namespace zuv::engine;
static QElapsedTimer clk;
class acc : public account { public: using account::account;
  // Flushed at once, so lines appear as they happen even when stdout is a pipe.
  void onRegStarted(bool renew) override { printf("%lld regStarted %d\n", clk.elapsed(), renew); fflush(stdout);}
  void onRegState(const regStateInfo& i) override { printf("%lld regState %d %d %u %s\n", clk.elapsed(), i.status, i.code, i.expiration, qPrintable(i.reason)); fflush(stdout);}
};
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv); clk.start();
  QTemporaryDir root;
  linphoneEndpoint ep;
  endpointConfig c; c.userAgent = "Zuv 1 a b/Debian GNU/Linux"; c.dataFolder = root.path()+"/d"; c.pluginFolder = root.path()+"/p";
  ep.libInit(c); ep.libStart();
  ep.transportCreate(transportType::udp, {49152, 1000, {}});
  // Declared after ep and root, so it is destroyed before them.
  acc a(ep);
  accountConfig ac; ac.idUri = "sip:alice@127.0.0.1"; ac.registrarUri = "sip:127.0.0.1:15060;transport=udp";
  ac.authCreds = {authCredential{"digest", "*", "alice", argc > 1 ? argv[1] : "secret"}};
  ac.firstRetryIntervalSec = 1; ac.retryIntervalSec = 2; ac.randomRetryIntervalSec = 0;
  a.create(ac);
  // The second argument is the run time in ms; atoi turns non-numeric text into 0, which quits as
  // soon as the loop runs.
  QTimer::singleShot(argc > 2 ? atoi(argv[2]) : 3000, &app, &QCoreApplication::quit);
  app.exec();
}
