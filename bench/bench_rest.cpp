// REST round trips against the local platform stand-in, one after another
// and with up to 6 in flight (Qt's connections per host): the program's
// networkRequest through its restAPIManager, against a bare
// QNetworkAccessManager sending the same GETs to the same endpoint with the
// same headers. Each side reads every answer and parses its JSON. Figures:
// wall time and this process's CPU time (the stand-in's is not counted) per
// request.
// Run by hand: build-rel/bench/bench_rest [requests] [pairs]
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "tests/fakeplatform/fakeplatformprocess.h"

#include "benchfigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <memory>

namespace {

// Sends one request; calls back once with whether it failed.
using sender = std::function<void(const std::function<void(bool failed)>& done)>;

// An answer as a caller takes it: all of it, parsed; anything but a JSON
// object counts as a failure.
bool parseFails(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    return error.error != QJsonParseError::NoError || !document.isObject();
}

sender programSender(zuv::restAPIManager& manager, const QUrl& url)
{
    return [&manager, url](const std::function<void(bool)>& done) {
        auto request = std::make_unique<zuv::networkRequest>(QNetworkAccessManager::GetOperation,
                                                             QNetworkRequest(url), QByteArray());
        zuv::networkRequest* sent = request.get();
        QObject::connect(sent, &zuv::networkRequest::finished, [sent, done] { done(parseFails(sent->readAll())); });
        QObject::connect(sent, &zuv::networkRequest::errorOccurred, [done] { done(true); });
        manager.send(std::move(request));
    };
}

// The headers the program's manager puts on an API request.
QNetworkRequest plainRequest(const QUrl& url, const zuv::restAPIManager& program)
{
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", program.userAgent().toUtf8());
    request.setRawHeader("Cache-Control", "public, max-age=3600");
    request.setRawHeader("Accept-Language", "en,en;q=0.5");
    request.setRawHeader("Authorization", QByteArray("Bearer ") + fakePlatformProcess::defaultToken);
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    return request;
}

sender baselineSender(QNetworkAccessManager& manager, const QNetworkRequest& request)
{
    return [&manager, request](const std::function<void(bool)>& done) {
        QNetworkReply* reply = manager.get(request);
        QObject::connect(reply, &QNetworkReply::finished, [reply, done] {
            done(reply->error() != QNetworkReply::NoError || parseFails(reply->readAll()));
            reply->deleteLater();
        });
    };
}

struct roundResult
{
    double wallUs = 0; // per request
    double cpuUs = 0;  // per request
    int failures = 0;
};

// Keeps up to inFlight requests going until total have ended.
roundResult measure(const sender& send, int total, int inFlight)
{
    roundResult result;
    QEventLoop loop;
    int started = 0;
    int ended = 0;
    std::function<void()> start = [&] {
        ++started;
        send([&](bool failed) {
            result.failures += failed ? 1 : 0;
            if (++ended == total)
                loop.quit();
            else if (started < total)
                start();
        });
    };
    QElapsedTimer clock;
    clock.start();
    const qint64 cpuStart = processCpuNs();
    for (int i = 0; i < inFlight && started < total; ++i)
        start();
    loop.exec();
    result.wallUs = double(clock.nsecsElapsed()) / 1e3 / total;
    result.cpuUs = double(processCpuNs() - cpuStart) / 1e3 / total;
    return result;
}

void compare(QTextStream& out, const QString& what, const sender& program, const sender& baseline, int requests,
             int inFlight, int pairs)
{
    benchFigure wall(what + ", wall time", "µs/request");
    benchFigure cpu(what + ", CPU time of the client", "µs/request");
    int failures = 0;
    interleave(
        pairs,
        [&] {
            const roundResult taken = measure(program, requests, inFlight);
            wall.addProgram(taken.wallUs);
            cpu.addProgram(taken.cpuUs);
            failures += taken.failures;
        },
        [&] {
            const roundResult taken = measure(baseline, requests, inFlight);
            wall.addBaseline(taken.wallUs);
            cpu.addBaseline(taken.cpuUs);
            failures += taken.failures;
        });
    wall.print(out, 1);
    cpu.print(out, 1);
    if (failures > 0)
        out << "  failures: " << failures << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    const int requests = argc > 1 ? QByteArray(argv[1]).toInt() : 500;
    const int pairs = argc > 2 ? QByteArray(argv[2]).toInt() : 8;

    fakePlatformProcess platform;
    if (!platform.start()) {
        QTextStream(stderr) << platform.errorString() << "\n";
        return 1;
    }
    qputenv("ZUV_API_URL", platform.apiUrl().toUtf8());
    zuv::restAPIManager manager;
    manager.setAccessToken(fakePlatformProcess::defaultToken);
    QNetworkAccessManager bare;
    // What the program asks for after a sign-in: a JSON object of some 650 bytes.
    const QUrl url = platform.url("/user/1/acl/permission");
    const sender program = programSender(manager, url);
    const sender baseline = baselineSender(bare, plainRequest(url, manager));

    QTextStream out(stdout);
    out << requests << " GET requests a round, " << pairs << " pairs\n";
    // Connections opened, code paths warm.
    measure(program, 50, 6);
    measure(baseline, 50, 6);
    compare(out, "one after another", program, baseline, requests, 1, pairs);
    compare(out, "up to 6 in flight", program, baseline, requests, 6, pairs);
    return 0;
}
