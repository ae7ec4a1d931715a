// REST round trips against the local platform stand-in: 1,000 GETs one after
// another, then 1,000 with up to 6 in flight (Qt's connections per host).
// Run by hand: build-release/bench/bench_rest [requests]
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "tests/fakeplatform/fakeplatformprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

struct run
{
    QList<qint64> latencies; // nanoseconds, one per request
    qint64 elapsed = 0;
    int failures = 0;
};

// Keeps up to inFlight requests going until total have ended.
run measure(zuv::restAPIManager& manager, const QUrl& url, int total, int inFlight)
{
    run result;
    QEventLoop loop;
    QElapsedTimer clock;
    int started = 0;
    int ended = 0;
    std::function<void()> start = [&] {
        auto request = std::make_unique<zuv::networkRequest>(QNetworkAccessManager::GetOperation, QNetworkRequest(url),
                                                             QByteArray());
        const qint64 sentAt = clock.nsecsElapsed();
        const auto end = [&, sentAt](bool failed) {
            result.latencies << clock.nsecsElapsed() - sentAt;
            result.failures += failed ? 1 : 0;
            if (++ended == total)
                loop.quit();
            else if (started < total)
                start();
        };
        QObject::connect(request.get(), &zuv::networkRequest::finished, [end] { end(false); });
        QObject::connect(request.get(), &zuv::networkRequest::errorOccurred, [end] { end(true); });
        ++started;
        manager.send(std::move(request));
    };
    clock.start();
    for (int i = 0; i < inFlight && started < total; ++i)
        start();
    loop.exec();
    result.elapsed = clock.nsecsElapsed();
    return result;
}

void report(const char* what, run result)
{
    std::sort(result.latencies.begin(), result.latencies.end());
    const auto percentile = [&](double p) {
        return result.latencies.at(qMin(result.latencies.size() - 1, qsizetype(p * result.latencies.size()))) / 1e6;
    };
    QTextStream(stdout) << what << ": " << result.latencies.size() << " requests in " << result.elapsed / 1000000
                        << " ms, " << qint64(result.latencies.size() * 1e9 / result.elapsed) << " requests/s, p50 "
                        << percentile(0.50) << " ms, p99 " << percentile(0.99) << " ms, failures "
                        << result.failures << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    const int requests = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;

    fakePlatformProcess platform;
    if (!platform.start()) {
        QTextStream(stderr) << platform.errorString() << "\n";
        return 1;
    }
    qputenv("ZUV_API_URL", platform.apiUrl().toUtf8());
    zuv::restAPIManager manager;
    manager.setAccessToken(fakePlatformProcess::defaultToken);
    const QUrl url = platform.url("/company/pingpong");

    measure(manager, url, 50, 6); // connections opened, code paths warm
    report("one after another", measure(manager, url, requests, 1));
    report("up to 6 in flight", measure(manager, url, requests, 6));
    return 0;
}
