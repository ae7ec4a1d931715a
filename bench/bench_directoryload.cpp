// The directory of the stand-in's demo company at several sizes (5,000 and
// 20,000 entries by default, two users to five contacts), four figures per
// size, each against a bare client in the same run:
// - directory usable: the directory manager from init to initialized
//   (colours, own user, users and every contacts page parsed into directory
//   entries, sorted, the grid built), against a bare client sending the same
//   GETs in the same order and parsing the replies into plain containers
//   (QJsonDocument, QHash by list id). Wall time and this process's CPU time
//   (the stand-in's is not counted), which includes the work of the load on
//   the thread pool;
// - memory per directory entry: the heap in use once the load is in, beyond
//   what was in use before it, per entry (the bare client keeps its
//   containers);
// - directory model load: the same replies, already read, made into
//   directory entries in the directory, sorted and the grid built, against a
//   plain QAbstractListModel of structs filled, sorted and laid out in rows;
// - one presence update: a "UserStatus" event through the directory manager
//   onto the loaded directory and its grid, against the plain model finding
//   the row by id and telling its change. It should not grow with the size.
// Run by hand: build-rel/bench/bench_directoryload [pairs] [entries...]
#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "base/timesource.h"
#include "contacts/color.h"
#include "contacts/contact.h"
#include "contacts/contacts.h"
#include "contacts/contactsmodel.h"
#include "contacts/icon.h"
#include "settings/user.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/directorycontextdouble.h"

#include "benchfigures.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThreadPool>
#include <QUrlQuery>

#include <malloc.h>

#include <functional>
#include <memory>

namespace {

constexpr int presenceUpdatesPerSample = 500;

// Bytes the allocator has handed out and not had back.
qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

struct loadResult
{
    double wallMs = 0;
    double cpuMs = 0;
    double heapBytes = 0;
    int entries = 0;
};

// A load that keeps what it loaded until done() is called. The wall time
// ends where the load is usable; the CPU time and the heap are read once
// the work the load handed to the thread pool (freeing its replies) is
// done, so that they count all of it and no reply that is on its way out.
loadResult timed(const std::function<int()>& load, const std::function<void()>& done)
{
    const qint64 heapBefore = heapInUse();
    QElapsedTimer clock;
    clock.start();
    const qint64 cpuStart = processCpuNs();
    loadResult result;
    result.entries = load();
    result.wallMs = double(clock.nsecsElapsed()) / 1e6;
    QThreadPool::globalInstance()->waitForDone();
    result.cpuMs = double(processCpuNs() - cpuStart) / 1e6;
    result.heapBytes = double(heapInUse() - heapBefore);
    done();
    return result;
}

// The program's directory with what the grid needs: the account's view
// preferences (departments shown) and an empty search.
struct programDirectory
{
    explicit programDirectory(zuv::restAPIManager* rest)
    {
        prefs.setShowContactsDepartments(true);
        context.preferences = &prefs;
        context.restManager = rest;
        context.directory = &model.directory();
    }

    directoryContextDouble context;
    zuvPref::user prefs;
    zuv::contactsModel model{&context};
    zuv::websocket events{zuv::timeSource::system()};
    zuv::contacts manager{&context, &context, &model, &events};
};

// One load by the directory manager on a fresh directory.
int programLoad(programDirectory& directory)
{
    QEventLoop loop;
    zuv::contacts& manager = directory.manager;
    QObject::connect(&manager, &zuv::contacts::initialized, &loop, &QEventLoop::quit);
    QObject::connect(&manager, &zuv::contacts::busyChanged, &loop, [&] {
        if (!manager.busy())
            loop.quit();
    });
    manager.init();
    loop.exec();
    return directory.model.directory().count();
}

// The replies' records in the order they came.
struct directoryRecords
{
    QJsonArray colors;
    QJsonArray icons;
    QList<QJsonObject> users;
    QList<QJsonObject> contacts;
};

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
        m_records = {};
        m_pending = 0;
        get("/color", {}, [this](const QJsonDocument& reply) {
            m_records.colors = reply.array();
            for (const QJsonValue& value : reply.array())
                m_colors.insert(value["id"].toVariant().toString(), value.toObject());
            get("/combifetch",
                "read_user[]=profiles&read_user[]=avatars&read_user[]=fields&read_user[]=schedules"
                "&read_user[]=unread&browse_icons[]=svg",
                [this](const QJsonDocument& own) {
                    m_own = own.object().value("user").toObject();
                    m_records.icons = own.object().value("icons").toArray();
                    ++m_pending;
                    get("/combifetch", "browse_users[]=profiles&browse_users[]=current_schedules&browse_users[]=fields",
                        [this](const QJsonDocument& users) {
                            take(users.object().value("users").toArray(), "_user", m_records.users);
                            done();
                        });
                    ++m_pending;
                    contactsPage(0);
                });
        });
        m_loop.exec();
        return int(m_entries.size());
    }

    void clear()
    {
        m_entries.clear();
        m_colors.clear();
        m_records = {};
    }

    const directoryRecords& records() const { return m_records; }

private:
    void contactsPage(int offset)
    {
        const int pageSize = zuv::contacts::contactsPageSize;
        get("/user/contacts", QStringLiteral("limit=%1&offset=%2").arg(pageSize).arg(offset),
            [this, offset, pageSize](const QJsonDocument& reply) {
                const QJsonArray page = reply.object().value("contacts").toArray();
                take(page, "_contact", m_records.contacts);
                if (page.size() >= pageSize)
                    contactsPage(offset + pageSize);
                else
                    done();
            });
    }

    void take(const QJsonArray& array, const QString& suffix, QList<QJsonObject>& records)
    {
        for (const QJsonValue& value : array) {
            const QJsonObject record = value.toObject();
            m_entries.insert(value["id"].toVariant().toString() + suffix, record);
            records.append(record);
        }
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
    directoryRecords m_records;
};

// --- the model load and presence, in process --------------------------------

template <class item>
void fillList(zuv::list& target, const QJsonArray& array, const zuv::directoryContext* context)
{
    QList<QSharedPointer<zuv::listItem>> batch;
    for (const QJsonValue& value : array) {
        auto parsed = QSharedPointer<item>::create(context);
        parsed->parseFromJSON(value.toObject());
        batch.append(parsed);
    }
    target.update(batch);
}

// The colours and profile icons that the load reads before the entries.
void programLoadLists(programDirectory& directory, const directoryRecords& records)
{
    fillList<zuv::color>(directory.context.colorList, records.colors, &directory.context);
    fillList<zuv::icon>(directory.context.iconList, records.icons, &directory.context);
}

// The entries as the directory manager makes them, one batch per kind.
void programModelLoad(programDirectory& directory, const directoryRecords& records)
{
    const auto append = [&directory](const QList<QJsonObject>& batchRecords, const QString& suffix) {
        QList<QSharedPointer<zuv::listItem>> batch;
        batch.reserve(batchRecords.size());
        for (const QJsonObject& record : batchRecords) {
            auto created = QSharedPointer<zuv::contact>::create(&directory.context);
            created->setId(record.value("id").toVariant().toString() + suffix);
            created->parseFromJSON(record);
            batch.append(created);
        }
        directory.model.directory().insert(directory.model.directory().count(), batch);
    };
    append(records.users, QStringLiteral("_user"));
    append(records.contacts, QStringLiteral("_contact"));
    directory.model.sortAndUpdate(true);
}

// An entry as a bare client would keep it.
struct plainEntry
{
    QString id;
    QString name;
    QString surname;
    QString extension;
    QString department;
    QString departmentId;
    QString statusText;
    QStringList numbers;
    QStringList emails;
    int status = 0;
    int folder = 1;
};

plainEntry plainOf(const QJsonObject& record, bool user)
{
    plainEntry plain;
    plain.id = record.value("id").toVariant().toString() + (user ? "_user" : "_contact");
    plain.name = record.value("name").toString();
    plain.surname = record.value("surname").toString();
    plain.extension = record.value("extension").toString();
    plain.department = record.value("department_name").toString();
    plain.departmentId = record.value("department_id").toVariant().toString();
    plain.statusText = record.value("status_text").toString();
    plain.status = record.value("status").toInt();
    plain.folder = record.value("favorite").toBool() ? 0 : (user ? 1 : 2);
    for (const QJsonValue& value : record.value("fields").toArray()) {
        const QString type = value["type"].toString();
        (type == QLatin1String("email") ? plain.emails : plain.numbers) << value["value"].toString();
    }
    return plain;
}

bool plainBefore(const plainEntry& a, const plainEntry& b)
{
    if (a.folder != b.folder)
        return a.folder < b.folder;
    if (a.folder == 1 && a.department != b.department)
        return a.department < b.department;
    const int byName = QString::compare(a.name, b.name, Qt::CaseInsensitive);
    return byName != 0 ? byName < 0 : QString::compare(a.surname, b.surname, Qt::CaseInsensitive) < 0;
}

// A bare model of plain rows, sorted, indexed by id, with the grid's rows:
// a header per section and department, then the entry rows.
class plainDirectory : public QAbstractListModel
{
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_grid.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_grid.size())
            return {};
        const int entry = m_grid.at(index.row());
        if (entry < 0)
            return {};
        return role == Qt::DisplayRole ? QVariant(m_rows.at(entry).name) : QVariant(m_rows.at(entry).status);
    }

    void load(const directoryRecords& records)
    {
        QList<plainEntry> rows;
        rows.reserve(records.users.size() + records.contacts.size());
        for (const QJsonObject& record : records.users)
            rows << plainOf(record, true);
        for (const QJsonObject& record : records.contacts)
            rows << plainOf(record, false);
        std::stable_sort(rows.begin(), rows.end(), plainBefore);
        beginResetModel();
        m_rows.swap(rows);
        m_rowOfId.clear();
        m_rowOfId.reserve(m_rows.size());
        m_grid.clear();
        m_gridRowOf.clear();
        m_gridRowOf.reserve(m_rows.size());
        QString section;
        for (int row = 0; row < m_rows.size(); ++row) {
            const plainEntry& entry = m_rows.at(row);
            m_rowOfId.insert(entry.id, row);
            const QString heading = QString::number(entry.folder) + entry.department;
            if (heading != section) {
                m_grid << -1;
                section = heading;
            }
            m_gridRowOf.insert(row, int(m_grid.size()));
            m_grid << row;
        }
        endResetModel();
    }

    void setStatus(const QString& id, int status)
    {
        const auto found = m_rowOfId.constFind(id);
        if (found == m_rowOfId.cend() || m_rows.at(*found).status == status)
            return;
        m_rows[*found].status = status;
        const QModelIndex changed = index(m_gridRowOf.value(*found));
        Q_EMIT dataChanged(changed, changed);
    }

    int count() const { return int(m_rows.size()); }

private:
    QList<plainEntry> m_rows;
    QHash<QString, int> m_rowOfId;
    // Entry rows and headers (-1), and the grid row of each entry.
    QList<int> m_grid;
    QHash<int, int> m_gridRowOf;
};

// The users' ids, spread over the directory, that the updates go to.
QStringList updatedUsers(const directoryRecords& records)
{
    QStringList ids;
    const qsizetype step = qMax<qsizetype>(1, records.users.size() / presenceUpdatesPerSample);
    for (qsizetype at = 0; at < records.users.size() && ids.size() < presenceUpdatesPerSample; at += step)
        ids << records.users.at(at).value("id").toVariant().toString();
    return ids;
}

void benchModel(QTextStream& out, const QString& size, const directoryRecords& records, int pairs)
{
    benchFigure load(size + QStringLiteral(", directory model load"), QStringLiteral("ms"));
    interleave(
        pairs,
        [&] {
            programDirectory directory(nullptr);
            programLoadLists(directory, records);
            load.addProgram(elapsedUs([&] { programModelLoad(directory, records); }) / 1e3);
        },
        [&] {
            plainDirectory plain;
            load.addBaseline(elapsedUs([&] { plain.load(records); }) / 1e3);
        });
    load.print(out);

    const QStringList users = updatedUsers(records);
    programDirectory directory(nullptr);
    programLoadLists(directory, records);
    programModelLoad(directory, records);
    plainDirectory plain;
    plain.load(records);
    benchFigure presence(size + QStringLiteral(", one presence update"), QStringLiteral("µs"));
    int round = 0;
    int plainRound = 0;
    interleave(
        std::max(pairs, 16),
        [&] {
            const int status = round++ % 2 ? 1 : 2;
            presence.addProgram(elapsedUs([&] {
                                    for (const QString& id : users)
                                        Q_EMIT directory.events.userStatusEvent(
                                            {{"pbx_user_id", id}, {"status", status}});
                                })
                                / double(users.size()));
        },
        [&] {
            const int status = plainRound++ % 2 ? 1 : 2;
            presence.addBaseline(elapsedUs([&] {
                                     for (const QString& id : users)
                                         plain.setStatus(id + QStringLiteral("_user"), status);
                                 })
                                 / double(users.size()));
        });
    presence.print(out);
    const auto* first = qobject_cast<const zuv::contact*>(directory.model.contactById(users.first() + "_user").data());
    if (!first || first->status() != (round % 2 ? 2 : 1))
        out << "  THE PROGRAM'S ENTRY DID NOT TAKE THE UPDATE\n";
}

bool benchSize(QTextStream& out, int entries, int pairs)
{
    const int users = entries * 2 / 7;
    fakePlatformProcess platform;
    if (!platform.start({QStringLiteral("--company-size"), QStringLiteral("%1,%2").arg(users).arg(entries - users)},
                        60000)) {
        out << "stand-in did not start: " << platform.errorString() << "\n";
        return false;
    }
    qputenv("ZUV_API_URL", platform.apiUrl().toUtf8());
    zuv::restAPIManager rest;
    rest.setAccessToken(fakePlatformProcess::defaultToken);
    QNetworkAccessManager network;
    plainLoad baseline(network, platform.apiUrl());

    // The stand-in builds the company and serialises its replies once; the
    // pictures are in the cache after the first load.
    {
        programDirectory warm(&rest);
        out << "entries: program " << programLoad(warm) << ", baseline " << baseline.run() << "\n";
        baseline.clear();
    }
    const QString size = QLocale(QLocale::English).toString(entries) + QStringLiteral(" entries");
    benchFigure wall(size + QStringLiteral(", directory usable, wall time"), QStringLiteral("ms"));
    benchFigure cpu(size + QStringLiteral(", directory usable, CPU time of the client"), QStringLiteral("ms"));
    benchFigure heap(size + QStringLiteral(", heap per directory entry"), QStringLiteral("KiB"));
    const auto add = [](const loadResult& taken, benchFigure& wallFigure, benchFigure& cpuFigure,
                        benchFigure& heapFigure, bool program) {
        const double kib = taken.entries ? taken.heapBytes / 1024 / taken.entries : 0;
        if (program) {
            wallFigure.addProgram(taken.wallMs);
            cpuFigure.addProgram(taken.cpuMs);
            heapFigure.addProgram(kib);
        } else {
            wallFigure.addBaseline(taken.wallMs);
            cpuFigure.addBaseline(taken.cpuMs);
            heapFigure.addBaseline(kib);
        }
    };
    interleave(
        pairs,
        [&] {
            auto directory = std::make_unique<programDirectory>(&rest);
            add(timed([&] { return programLoad(*directory); }, [&] { directory.reset(); }), wall, cpu, heap, true);
        },
        [&] { add(timed([&] { return baseline.run(); }, [&] { baseline.clear(); }), wall, cpu, heap, false); });
    wall.print(out);
    cpu.print(out);
    heap.print(out);

    baseline.run();
    const directoryRecords records = baseline.records();
    baseline.clear();
    benchModel(out, size, records, pairs);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_CACHE_HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const int pairs = argc > 1 ? qMax(1, QString::fromLatin1(argv[1]).toInt()) : 8;
    QList<int> sizes;
    for (int index = 2; index < argc; ++index)
        sizes << QString::fromLatin1(argv[index]).toInt();
    if (sizes.isEmpty())
        sizes = {5000, 20000};
    QTextStream out(stdout);
    for (const int entries : std::as_const(sizes)) {
        if (!benchSize(out, entries, pairs))
            return 1;
    }
    return 0;
}
