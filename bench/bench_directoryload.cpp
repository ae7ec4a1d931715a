// The directory load after a sign-in against the platform stand-in's demo
// company (2,000 users, 5,000 contacts): the directory manager from init to
// initialized (colours, own user, users and every contacts page, parsed into
// directory entries), against a bare client sending the same GETs in the
// same order and parsing the replies into plain containers (QJsonDocument,
// QHash by list id). Figures: wall time and this process's CPU time per load
// (the stand-in's is not counted), and the process's resident memory.
// Run by hand: build-rel/bench/bench_directoryload [pairs]
#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "base/timesource.h"
#include "contacts/contacts.h"
#include "contacts/contactsmodel.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/directorycontextdouble.h"

#include "benchfigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTextStream>
#include <QUrlQuery>

#include <functional>

namespace {

struct loadResult
{
    double wallMs = 0;
    double cpuMs = 0;
    int entries = 0;
};

loadResult timed(const std::function<int()> load)
{
    QElapsedTimer clock;
    clock.start();
    const qint64 cpuStart = processCpuNs();
    loadResult result;
    result.entries = load();
    result.wallMs = double(clock.nsecsElapsed()) / 1e6;
    result.cpuMs = double(processCpuNs() - cpuStart) / 1e6;
    return result;
}

// One load by the directory manager on a fresh directory.
int programLoad(zuv::restAPIManager& rest, zuv::websocket& events)
{
    directoryContextDouble context;
    zuv::contactsModel model;
    context.restManager = &rest;
    context.directory = &model.directory();
    zuv::contacts manager(&context, &model, &events);
    QEventLoop loop;
    QObject::connect(&manager, &zuv::contacts::initialized, &loop, &QEventLoop::quit);
    QObject::connect(&manager, &zuv::contacts::busyChanged, &loop, [&] {
        if (!manager.busy())
            loop.quit();
    });
    manager.init();
    loop.exec();
    return model.directory().count();
}

// The same GETs in the same order, each reply parsed into a hash by list id.
class plainLoad
{
public:
    plainLoad(QNetworkAccessManager& network, const QString& apiUrl)
        : m_network(network)
        , m_api(apiUrl)
    {
    }

    int run()
    {
        m_entries.clear();
        m_colors.clear();
        m_pending = 0;
        get("/color", {}, [this](const QJsonDocument& reply) {
            for (const QJsonValue& value : reply.array())
                m_colors.insert(value["id"].toVariant().toString(), value.toObject());
            get("/combifetch",
                "read_user[]=profiles&read_user[]=avatars&read_user[]=fields&read_user[]=schedules"
                "&read_user[]=unread&browse_icons[]=svg",
                [this](const QJsonDocument& own) {
                    m_own = own.object().value("user").toObject();
                    ++m_pending;
                    get("/combifetch", "browse_users[]=profiles&browse_users[]=current_schedules&browse_users[]=fields",
                        [this](const QJsonDocument& users) {
                            take(users.object().value("users").toArray(), "_user");
                            done();
                        });
                    ++m_pending;
                    contactsPage(0);
                });
        });
        m_loop.exec();
        return int(m_entries.size());
    }

private:
    void contactsPage(int offset)
    {
        const int pageSize = zuv::contacts::contactsPageSize;
        get("/user/contacts", QStringLiteral("limit=%1&offset=%2").arg(pageSize).arg(offset),
            [this, offset, pageSize](const QJsonDocument& reply) {
                const QJsonArray page = reply.object().value("contacts").toArray();
                take(page, "_contact");
                if (page.size() >= pageSize)
                    contactsPage(offset + pageSize);
                else
                    done();
            });
    }

    void take(const QJsonArray& array, const QString& suffix)
    {
        for (const QJsonValue& value : array)
            m_entries.insert(value["id"].toVariant().toString() + suffix, value.toObject());
    }

    void done()
    {
        if (--m_pending == 0)
            m_loop.quit();
    }

    void get(const QString& path, const QString& query, const std::function<void(const QJsonDocument&)>& handle)
    {
        QUrl url(m_api + path);
        url.setQuery(query);
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", QByteArray("Bearer ") + fakePlatformProcess::defaultToken);
        QNetworkReply* reply = m_network.get(request);
        QObject::connect(reply, &QNetworkReply::finished, [reply, handle] {
            handle(QJsonDocument::fromJson(reply->readAll()));
            reply->deleteLater();
        });
    }

    QNetworkAccessManager& m_network;
    QString m_api;
    QEventLoop m_loop;
    int m_pending = 0;
    QHash<QString, QJsonObject> m_colors;
    QJsonObject m_own;
    QHash<QString, QJsonObject> m_entries;
};

QString memoryLine()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QStringLiteral("memory: unknown");
    QStringList parts;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS") || line.startsWith("VmHWM"))
            parts << QString::fromLatin1(line.simplified());
    }
    return QStringLiteral("process memory: ") + parts.join(QStringLiteral(", "));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int pairs = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 8;
    QTextStream out(stdout);

    fakePlatformProcess platform;
    if (!platform.start()) {
        out << "stand-in did not start: " << platform.errorString() << "\n";
        return 1;
    }
    qputenv("ZUV_API_URL", platform.apiUrl().toUtf8());
    zuv::restAPIManager rest;
    rest.setAccessToken(fakePlatformProcess::defaultToken);
    zuv::websocket events(zuv::timeSource::system());
    QNetworkAccessManager network;
    plainLoad baseline(network, platform.apiUrl());

    // The stand-in builds the company and serialises its replies once.
    const int warm = programLoad(rest, events);
    const int warmBaseline = baseline.run();
    out << "entries: program " << warm << ", baseline " << warmBaseline << "\n";

    benchFigure wall(QStringLiteral("directory load, wall time"), QStringLiteral("ms"));
    benchFigure cpu(QStringLiteral("directory load, CPU time of the client"), QStringLiteral("ms"));
    interleave(
        pairs,
        [&] {
            const loadResult taken = timed([&] { return programLoad(rest, events); });
            wall.addProgram(taken.wallMs);
            cpu.addProgram(taken.cpuMs);
        },
        [&] {
            const loadResult taken = timed([&] { return baseline.run(); });
            wall.addBaseline(taken.wallMs);
            cpu.addBaseline(taken.cpuMs);
        });
    wall.print(out);
    cpu.print(out);
    out << memoryLine() << "\n";
    return 0;
}
