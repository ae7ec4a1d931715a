// The fake model service's request reader and its four APIs' checks against
// the corpus of tests/fixtures/fakemodel-corpus and its mutations, from a
// fixed seed and within a time budget: byte flips, inserted fragments,
// truncation, changed lengths, many and long header lines, reads split
// anywhere, and bodies whose JSON has members removed, retyped or nested
// deeply. Nothing crashes; reading in parts gives what reading at once
// gives; every request read keeps within the bounds, every refusal is a
// status a server sends; a body an API accepts gets a JSON answer.
#include "tests/fakemodel/anthropicdialect.h"
#include "tests/fakemodel/democonversation.h"
#include "tests/fakemodel/geminidialect.h"
#include "tests/fakemodel/httprequestreader.h"
#include "tests/fakemodel/ollamadialect.h"
#include "tests/fakemodel/openaidialect.h"
#include "tests/support/fixturefile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

// The mutator draws everything from this seed, so case N is the same on every run as long as the
// corpus and the order of draws stay the same. The time budget decides how many cases run, not
// what they hold.
constexpr quint32 seed = 66;
constexpr int maxCases = 20000;
// How long the mutations run at most; the corpus itself always runs.
constexpr qint64 budgetMs = 20000;

const QList<int> readerStatuses{400, 413, 431, 501, 505};

// What a reader made of a stream: each request's method, path, query and
// body, and the failure at the end when there was one.
QList<QByteArray> outcome(const QList<QByteArrayView>& reads, QList<fakeRequest>* requests)
{
    // One read can complete several requests, so the inner loop drains each ready one before the
    // next part is fed. A stream that ends in the middle of a request adds no entry for it.
    QList<QByteArray> seen;
    httpRequestReader reader;
    for (const QByteArrayView part : reads) {
        httpRequestReader::state state = reader.feed(part);
        while (state == httpRequestReader::state::ready) {
            const fakeRequest request = reader.take();
            requests->append(request);
            seen.append(request.method.toLatin1() + ' ' + request.path.toLatin1() + '?' + request.query.toLatin1()
                        + ' ' + request.body);
            state = reader.current();
        }
        // Nothing is fed after a failure, so a failure entry is the last one in the list. The test
        // relies on this and looks for it only there.
        if (state == httpRequestReader::state::failed) {
            seen.append("failed " + QByteArray::number(reader.errorStatus()));
            break;
        }
    }
    return seen;
}

class mutator
{
public:
    explicit mutator(quint32 start)
        : m_random(start)
    {
    }

    // Gives 0 to bound - 1. A bound below 1 counts as 1, so the result is then 0; callers that
    // index with it must still rule out empty data themselves.
    int below(int bound) { return int(m_random.bounded(quint32(qMax(1, bound)))); }

    QByteArray mutate(QByteArray m)
    {
        // One to three changes are stacked on the same message. Of the nine draws, 6, 7 and 8 fall
        // to the default, so a third of the changes go to the JSON body.
        for (int round = below(3) + 1; round > 0; --round) {
            switch (below(9)) {
            case 0: m.truncate(below(int(m.size()) + 1)); break;
            case 1: m = flipped(m); break;
            case 2: m.insert(below(int(m.size()) + 1), fragment()); break;
            case 3: m = withLength(m); break;
            case 4: m = withHeaders(m); break;
            // Appends a prefix of the message to itself, so that a second request, whole or cut
            // off, can follow the first in the same stream.
            case 5: m += m.left(below(int(m.size()) + 1)); break;
            default: m = withBody(m, mutatedJson(bodyOf(m))); break;
            }
        }
        return m;
    }

    // Cuts the stream into consecutive views that together cover it exactly. They point into the
    // caller's bytes, which must outlive them. An empty stream gives no parts.
    QList<QByteArrayView> reads(QByteArrayView stream)
    {
        QList<QByteArrayView> parts;
        while (!stream.isEmpty()) {
            // A quarter of the cuts are a single byte, which splits line ends and header names.
            // The others take 1 up to all the remaining bytes; the size is at least 1, so the loop
            // ends.
            const qsizetype size = below(4) == 0 ? 1 : qMin<qsizetype>(stream.size(), below(int(stream.size())) + 1);
            parts.append(stream.first(size));
            stream = stream.sliced(size);
        }
        return parts;
    }

    // The JSON of a body with one member removed, retyped, swapped for a
    // long text or nested deeply, anywhere in the tree.
    QJsonValue mutatedJson(const QJsonValue& value, int depth = 0)
    {
        // Two times in three a filled object is entered and one member chosen; otherwise the whole
        // object is replaced. Empty objects are always replaced, since there is no key to pick.
        if (value.isObject() && !value.toObject().isEmpty() && below(3) != 0) {
            QJsonObject object = value.toObject();
            const QString key = object.keys().at(below(int(object.size())));
            if (below(5) == 0)
                object.remove(key);
            else
                object[key] = mutatedJson(object[key], depth + 1);
            return object;
        }
        if (value.isArray() && !value.toArray().isEmpty() && below(3) != 0) {
            QJsonArray array = value.toArray();
            const int at = below(int(array.size()));
            if (below(5) == 0)
                array.removeAt(at);
            else
                array[at] = mutatedJson(array[at], depth + 1);
            return array;
        }
        return replacement(depth);
    }

private:
    QJsonValue replacement(int depth)
    {
        switch (below(9)) {
        case 0: return QJsonValue();
        case 1: return below(2) == 0;
        // Ranges from -100.5 to 4898.5 and is never a whole number, so checks meet negative and
        // fractional values where they may expect a count.
        case 2: return double(below(5000)) - 100.5;
        case 3: return QString(below(70000), QLatin1Char('w'));
        case 4: return QJsonArray{QJsonObject(), QJsonValue(), "x"};
        case 5: return QJsonObject{{"type", below(2) ? "tool_use" : "function_call"}, {"additionalProperties", false}};
        case 6: {
            // Wraps a schema in up to 99 further levels of object or array. When the place to fill
            // is already more than four levels down, the short text is used instead, which limits
            // the total depth.
            QJsonValue nested = QJsonObject{{"type", "object"}};
            for (int level = below(100); level > 0; --level)
                nested = below(2) ? QJsonObject{{"type", "object"}, {"properties", QJsonObject{{"p", nested}}}}
                                  : QJsonObject{{"type", "array"}, {"items", nested}};
            return depth > 4 ? QJsonValue("deep") : nested;
        }
        // QStringLiteral takes its length from the literal, so the leading NUL is part of the text
        // and does not end it.
        case 7: return QStringLiteral("\u0000\uFFFD\\\"");
        default: return QString::fromLatin1(fragment());
        }
    }

    static QByteArray bodyOf(const QByteArray& message)
    {
        const qsizetype end = message.indexOf("\r\n\r\n");
        return end < 0 ? QByteArray() : message.mid(end + 4);
    }

    // A body that doesn't parse to an object starts as an empty object, which the other overload
    // always hands to replacement().
    QJsonValue mutatedJson(const QByteArray& body) { return mutatedJson(QJsonValue(QJsonDocument::fromJson(body).object())); }

    // Puts the changed body back and corrects the stated length, so that the reader can still
    // frame the request and the APIs get to see the body. A message without a blank line is
    // returned unchanged.
    QByteArray withBody(const QByteArray& message, const QJsonValue& json)
    {
        const qsizetype end = message.indexOf("\r\n\r\n");
        if (end < 0)
            return message;
        // A root that was replaced by something other than an object becomes {} here, which makes
        // the length below 2.
        const QByteArray body = QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact);
        QByteArray head = message.left(end);
        static const QRegularExpression length(QStringLiteral("Content-Length: \\d+"));
        head = QString::fromLatin1(head).replace(length, QStringLiteral("Content-Length: %1").arg(body.size())).toLatin1();
        return head + "\r\n\r\n" + body;
    }

    QByteArray flipped(QByteArray m)
    {
        for (int flips = below(4) + 1; flips > 0 && !m.isEmpty(); --flips)
            m[below(int(m.size()))] = char(m[below(int(m.size()))] ^ char(1 << below(8)));
        return m;
    }

    // The drawn value goes in front of the old one: "Content-Length: 57" can become
    // "Content-Length: -1 57". The last number but two is too large for 64 bits.
    QByteArray withLength(const QByteArray& m)
    {
        static const QList<QByteArray> lengths{"0", "1", "-1", "4194304", "4194305", "99999999999999999999", "1x", ""};
        return QByteArray(m).replace("Content-Length: ", "Content-Length: " + lengths[below(int(lengths.size()))] + ' ');
    }

    QByteArray withHeaders(const QByteArray& m)
    {
        const qsizetype end = m.indexOf("\r\n");
        if (end < 0)
            return m;
        QByteArray headers;
        // Half the time the count runs from three below the reader's limit to two above it, so
        // that, with the message's own lines, both sides of the limit are tried. Otherwise it is 0
        // to 39.
        const int count = below(2) ? httpRequestReader::maxHeaderLines - 3 + below(6) : below(40);
        for (int i = 0; i < count; ++i)
            headers += "X-" + QByteArray::number(i) + ": " + QByteArray(below(2) ? below(300) : below(20000), 'h') + "\r\n";
        return m.left(end + 2) + headers + m.mid(end + 2);
    }

    QByteArray fragment()
    {
        // The NUL needs the sized constructor, because a QByteArray made from a plain literal ends
        // at the first NUL.
        static const QList<QByteArray> fragments{"\r\n", "\r\n\r\n", " ", ":", "\n", QByteArray(1, '\0'), "\xff", "{",
                                              "}", "\"", "Transfer-Encoding: chunked\r\n", "0\r\n\r\n",
                                              "Content-Length: 5\r\n", "GET / HTTP/1.1\r\n\r\n", "?key=x"};
        return fragments[below(int(fragments.size()))];
    }

    // Mutations and read splits share this generator, so one draw more or less anywhere changes
    // all later cases.
    QRandomGenerator m_random;
};

} // namespace

class tst_fakemodelfuzz : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readerAndChecksHoldUnderMutation();

private:
    // What is wrong with the answers of the four APIs to one request; empty
    // when nothing.
    QByteArray checkedByTheApis(const fakeRequest& request);

    // Sorted by file name, so a case number in a failure message leads back to the same file.
    QList<QByteArray> m_corpus;
    QList<std::shared_ptr<modelDialect>> m_dialects;
};

void tst_fakemodelfuzz::initTestCase()
{
    const QDir corpus(qEnvironmentVariable("ZUV_TEST_SOURCE_DIR") + "/tests/fixtures/fakemodel-corpus");
    for (const QString& file : corpus.entryList({QStringLiteral("*.http")}, QDir::Files, QDir::Name))
        m_corpus.append(fixtureFile(QStringLiteral("fakemodel-corpus/") + file));
    // Also keeps the test from running on an empty corpus, where the modulo that picks a base
    // would divide by zero.
    QVERIFY(m_corpus.size() >= 10);
    m_dialects = {std::make_shared<openaiDialect>(), std::make_shared<anthropicDialect>(),
                  std::make_shared<geminiDialect>(), std::make_shared<ollamaDialect>()};
}

// Stops at the first fault found and returns its text, prefixed with the dialect's name where one
// dialect is to blame.
QByteArray tst_fakemodelfuzz::checkedByTheApis(const fakeRequest& request)
{
    if (request.body.size() > httpRequestReader::maxBodyBytes)
        return "a body over the bound";
    if (request.headers.size() > httpRequestReader::maxHeaderLines)
        return "too many header lines";
    // Bytes that aren't a JSON object turn into an empty object, so every dialect is also tried
    // with nothing in the body.
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    for (const std::shared_ptr<modelDialect>& dialect : m_dialects) {
        dialect->routeOf(request);
        if (const std::optional<fakeAnswer> refused = dialect->headerRefusal(request, QStringLiteral("test-key"));
            refused && (refused->status < 400 || refused->status > 403))
            return dialect->name().toLatin1() + ": a header refusal of status " + QByteArray::number(refused->status);
        const std::optional<fakeAnswer> shape = dialect->shapeRefusal(body);
        if (shape && (shape->status < 400 || shape->status > 404 || QJsonDocument::fromJson(shape->body).isNull()))
            return dialect->name().toLatin1() + ": a refusal that is not the API's error";
        // Runs even when the shape was refused, so the conversation and answer code must survive
        // malformed bodies too. The answer itself is judged only for accepted bodies, and only
        // when it is a 200 of type application/json.
        const modelTurn turn = demoConversation::turnFor(dialect->conversation(body));
        const fakeAnswer answer = dialect->answer(turn, dialect->modelOf(request, body), body);
        if (!shape && answer.status == 200 && answer.contentType == "application/json"
            && !QJsonDocument::fromJson(answer.body).isObject())
            return dialect->name().toLatin1() + ": an answer that is not a JSON object";
    }
    return {};
}

// The corpus as it is and mutated, read whole and in parts, each request
// read put to all four APIs.
void tst_fakemodelfuzz::readerAndChecksHoldUnderMutation()
{
    mutator random(seed);
    QElapsedTimer clock;
    clock.start();
    int cases = 0;
    // The corpus comes first and ignores the clock. With ten files, cases 0 to 9 are the files as
    // they are, and case 23 is a mutation of file 3, made from the original and not from an
    // earlier mutation.
    for (; cases < maxCases && (cases < m_corpus.size() || clock.elapsed() < budgetMs); ++cases) {
        const QByteArray& base = m_corpus[cases % m_corpus.size()];
        const QByteArray stream = cases < m_corpus.size() ? base : random.mutate(base);
        QList<fakeRequest> requests;
        QList<fakeRequest> again;
        const QList<QByteArray> whole = outcome({QByteArrayView(stream)}, &requests);
        const QList<QByteArray> parts = outcome(random.reads(stream), &again);
        if (whole != parts)
            QFAIL(qPrintable(QStringLiteral("case %1: reading in parts differs: %2").arg(cases).arg(QString::fromLatin1(stream.left(300).toPercentEncoding(" :/{}\",")))));
        // Unmutated files must give at least one request and no failure, which shows that the
        // corpus itself is valid input.
        if (cases < m_corpus.size())
            QVERIFY2(!whole.isEmpty() && !whole.last().startsWith("failed"), qPrintable(QString::number(cases)));
        // "failed " is seven characters long, so mid(7) leaves the status number.
        if (!whole.isEmpty() && whole.last().startsWith("failed"))
            QVERIFY(readerStatuses.contains(whole.last().mid(7).toInt()));
        // Only the requests from the whole read are put to the APIs. Those read before a failure
        // in the stream are checked as well.
        for (const fakeRequest& request : requests) {
            const QByteArray fault = checkedByTheApis(request);
            if (!fault.isEmpty())
                QFAIL(qPrintable(QStringLiteral("case %1: %2").arg(cases).arg(QString::fromLatin1(fault))));
        }
    }
    qInfo("%d cases in %lld ms", cases, clock.elapsed());
}

QTEST_GUILESS_MAIN(tst_fakemodelfuzz)
#include "tst_fakemodelfuzz.moc"
