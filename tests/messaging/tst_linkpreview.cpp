/*
 * Checks the link preview end to end, against a small HTTP server that runs in the same process
 * and event loop. Each network test registers answers by path, gives a linkPreview one URL and
 * lets QTRY macros spin the loop, which drives both the client and the server. It then compares
 * the preview's texts with the request heads the server kept, so a request that should not be made
 * shows up as a wrong count. The meta tag parser is also tested directly, without any network.
 */
#include "messaging/linkpreview.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <map>

using namespace zuv;

namespace {

// A web server on the loopback that serves fixed answers by path and keeps
// the head of every request it was sent.
class pageServer : public QObject
{
public:
    // The headers go out verbatim between the status line and Content-Length, so each header line
    // given here must end with its own CRLF.
    struct answer
    {
        QByteArray status = "200 OK";
        QByteArray headers;
        QByteArray body;
    };

    // Listening without a port lets the system pick a free one, so tests cannot collide on a fixed
    // port; url() reads the chosen one back.
    pageServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
        m_server.listen(QHostAddress::LocalHost);
    }

    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    void serve(const QByteArray& path, const answer& reply) { m_answers[path] = reply; }
    void page(const QByteArray& path, const QByteArray& html) { serve(path, {"200 OK", "Content-Type: text/html\r\n", html}); }
    void redirect(const QByteArray& path, const QString& to)
    {
        serve(path, {"302 Found", "Location: " + to.toUtf8() + "\r\n", {}});
    }
    // The heads of the requests so far, in their order.
    const QList<QByteArray>& requests() const { return m_requests; }

private:
    // One newConnection signal may stand for several waiting sockets, hence the loop until none is
    // pending.
    void accept()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            // A request head can arrive in pieces. The buffer belongs to one connection and
            // outlives this call through the handler's copy of the pointer; nothing is recorded or
            // answered until the blank line that ends the head has arrived.
            auto head = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
                head->append(socket->readAll());
                if (!head->contains("\r\n\r\n"))
                    return;
                m_requests.append(*head);
                // For "GET /page HTTP/1.1" the second word is "/page". value(1) yields an empty
                // path for a malformed head, which then gets the 404 like any path without an
                // answer.
                const QByteArray path = head->split(' ').value(1);
                head->clear();
                const auto found = m_answers.find(path);
                const answer reply = found != m_answers.end() ? found->second : answer{"404 Not Found", {}, {}};
                socket->write("HTTP/1.1 " + reply.status + "\r\n" + reply.headers + "Content-Length: "
                              + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body);
                // Closes only after the pending bytes are written, so the answer is not cut short;
                // this also keeps the promise of "Connection: close".
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    QTcpServer m_server;
    std::map<QByteArray, answer> m_answers;
    QList<QByteArray> m_requests;
};

// The uneven 8 by 4 size lets pictureIsCheckedAndCached() recognise this very picture in the
// cached file.
QByteArray pngPicture()
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// The tests share no state: each one that needs a server builds its own, declared before the
// previews so that it outlives them.
class tst_linkpreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void metaContent_data();
    void metaContent();
    void pageShowsItsTagsAsPlainText();
    void redirects_data();
    void redirects();
    void onlyWebLinksAreFetched_data();
    void onlyWebLinksAreFetched();
    void pageIsReadOnlyToItsLimit();
    void noTokenAndNoCookiesGoOut();
    void pictureIsCheckedAndCached();
};

void tst_linkpreview::metaContent_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << R"(<meta property="og:title" content="A page">)" << "A page";
    QTest::newRow("content before property is not taken")
        << R"(<meta content="Wrong" property="og:title">)" << "";
    QTest::newRow("the first tag with the name wins")
        << R"(<meta property="og:description" content="D"><meta property="og:title" content="One">)"
           R"(<meta property="og:title" content="Two">)"
        << "One";
    QTest::newRow("a misordered tag does not hide a later one")
        << R"(<meta content="Wrong" property="og:title"><meta property="og:title" content="Right">)" << "Right";
    QTest::newRow("names and attributes in any case")
        << R"(<META PROPERTY="OG:Title" CONTENT="Shouted">)" << "Shouted";
    QTest::newRow("single quotes and a > inside")
        << R"(<meta property='og:title' content='a > b'>)" << "a > b";
    // "&amp;lt;" must end as "&lt;"; a second decoding pass would turn it into "<". The row also
    // covers decimal and hexadecimal references.
    QTest::newRow("entities decoded once")
        << R"(<meta property="og:title" content="Tom &amp; Jerry&#8217;s &#x2014; &lt;b&gt; &amp;lt;">)"
        << QString::fromUtf8("Tom & Jerry’s — <b> &lt;");
    QTest::newRow("name attribute is not property")
        << R"(<meta name="og:title" content="Named">)" << "";
    QTest::newRow("cut to 1024 characters")
        << QStringLiteral(R"(<meta property="og:title" content="%1">)").arg(QString(3000, 'x'))
        << QString(1024, 'x');
}

void tst_linkpreview::metaContent()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(linkPreview::metaContent(html, QStringLiteral("og:title")), expected);
}

// Markup can reach the texts in two ways, as entities that decode to tags and as raw tags inside
// the attribute, and both must come through unchanged. The loading state is checked before the
// event loop runs again, while the answer cannot have arrived yet. Without usable tags the title
// falls back to the URL, even though the page has a title element.
void tst_linkpreview::pageShowsItsTagsAsPlainText()
{
    pageServer server;
    server.page("/hostile", R"(<html><head><meta property="og:title" content="&lt;img src=x onerror=alert(1)&gt;">)"
                            R"(<meta property="og:description" content="<b>bold</b>"></head></html>)");
    server.page("/bare", "<html><head><title>No tags</title></head></html>");

    linkPreview hostile;
    hostile.setUrl(server.url(QStringLiteral("/hostile")));
    QVERIFY(hostile.loading());
    QCOMPARE(hostile.title(), QStringLiteral("Loading preview…"));
    QTRY_VERIFY(!hostile.loading());
    QVERIFY(!hostile.failed());
    // The texts are what the page wrote, to be shown as text.
    QCOMPARE(hostile.title(), QStringLiteral("<img src=x onerror=alert(1)>"));
    QCOMPARE(hostile.description(), QStringLiteral("<b>bold</b>"));

    linkPreview bare;
    bare.setUrl(server.url(QStringLiteral("/bare")));
    QTRY_VERIFY(!bare.loading());
    QCOMPARE(bare.title(), bare.url());
    QCOMPARE(bare.description(), QStringLiteral("No description available"));
    QCOMPARE(bare.imageUrl(), QString());
}

void tst_linkpreview::redirects_data()
{
    QTest::addColumn<int>("hops");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("three redirects are followed") << 3 << true;
    QTest::newRow("a fourth is not") << 4 << false;
}

// With 3 hops the server sees /hop1, /hop2, /hop3 and /page, so 4 requests. With 4 hops it sees
// /hop1 to /hop4 and the last redirect is not followed, so again 4. Odd hops redirect to a
// relative target, even ones to an absolute one.
void tst_linkpreview::redirects()
{
    QFETCH(int, hops);
    QFETCH(bool, loaded);
    pageServer server;
    server.page("/page", R"(<meta property="og:title" content="Arrived">)");
    for (int hop = 1; hop <= hops; ++hop) {
        const QString next = hop == hops ? QStringLiteral("/page") : QStringLiteral("/hop%1").arg(hop + 1);
        // Relative and absolute targets alike.
        server.redirect("/hop" + QByteArray::number(hop), hop % 2 ? next : server.url(next));
    }
    linkPreview preview;
    preview.setUrl(server.url(QStringLiteral("/hop1")));
    QTRY_VERIFY(!preview.loading());
    QCOMPARE(preview.failed(), !loaded);
    QCOMPARE(preview.title(), loaded ? QStringLiteral("Arrived") : preview.url());
    QCOMPARE(server.requests().size(), loaded ? hops + 1 : hops);
    if (!loaded)
        QCOMPARE(preview.description(), QStringLiteral("Couldn't load preview"));
}

void tst_linkpreview::onlyWebLinksAreFetched_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("redirectTo");
    QTest::newRow("ftp") << "ftp://127.0.0.1/page" << "";
    QTest::newRow("file") << "file:///etc/passwd" << "";
    QTest::newRow("no scheme") << "127.0.0.1/page" << "";
    QTest::newRow("redirect to a file") << "" << "file:///etc/passwd";
    QTest::newRow("redirect to ftp") << "" << "ftp://127.0.0.1/page";
}

void tst_linkpreview::onlyWebLinksAreFetched()
{
    QFETCH(QString, link);
    QFETCH(QString, redirectTo);
    pageServer server;
    // Rows with a direct link leave the target empty; they never ask for /away.
    server.redirect("/away", redirectTo);
    const QString url = link.isEmpty() ? server.url(QStringLiteral("/away")) : link;
    linkPreview preview;
    preview.setUrl(url);
    QTRY_VERIFY(!preview.loading());
    QVERIFY(preview.failed());
    QCOMPARE(preview.title(), url);
    QCOMPARE(preview.description(), QStringLiteral("Couldn't load preview"));
    // A refused link costs no request at all, a refused redirect only the one that delivered it.
    // The title stays the link that was set, not the target.
    QCOMPARE(server.requests().size(), link.isEmpty() ? 1 : 0);
}

void tst_linkpreview::pageIsReadOnlyToItsLimit()
{
    pageServer server;
    // A description beyond the first 512 KiB is never read.
    QByteArray html = R"(<html><head><meta property="og:title" content="Big">)";
    // 600 KiB of padding puts the title before the 512 KiB limit and the description after it. A
    // page cut there still counts as loaded, with the default description.
    html += "<!--" + QByteArray(600 * 1024, 'x') + "-->";
    html += R"(<meta property="og:description" content="Too far"></head></html>)";
    server.page("/big", html);
    linkPreview preview;
    preview.setUrl(server.url(QStringLiteral("/big")));
    QTRY_VERIFY(!preview.loading());
    QVERIFY(!preview.failed());
    QCOMPARE(preview.title(), QStringLiteral("Big"));
    QCOMPARE(preview.description(), QStringLiteral("No description available"));
}

void tst_linkpreview::noTokenAndNoCookiesGoOut()
{
    pageServer server;
    server.serve("/first", {"200 OK", "Set-Cookie: session=secret; Path=/\r\n", R"(<meta property="og:title" content="1">)"});
    server.page("/second", R"(<meta property="og:title" content="2">)");
    // The same preview loads both pages, so a cookie kept from the first answer would go out with
    // the second request; its path "/" covers /second.
    linkPreview preview;
    preview.setUrl(server.url(QStringLiteral("/first")));
    QTRY_COMPARE(preview.title(), QStringLiteral("1"));
    preview.setUrl(server.url(QStringLiteral("/second")));
    QTRY_COMPARE(preview.title(), QStringLiteral("2"));
    QCOMPARE(server.requests().size(), 2);
    for (const QByteArray& head : server.requests()) {
        // Header names may come in any case, hence the lowering. The leading line break makes only
        // a header's name match, not the same word within a value.
        const QByteArray lower = head.toLower();
        QVERIFY2(!lower.contains("\r\nauthorization:"), head.constData());
        QVERIFY2(!lower.contains("\r\ncookie:"), head.constData());
    }
}

void tst_linkpreview::pictureIsCheckedAndCached()
{
    pageServer server;
    server.serve("/picture.png", {"200 OK", "Content-Type: image/png\r\n", pngPicture()});
    // Announced as image/png but holding HTML, so the declared type alone must not be enough to
    // accept it.
    server.serve("/fake.png", {"200 OK", "Content-Type: image/png\r\n", "<html>not a picture</html>"});
    server.page("/with-picture", R"(<meta property="og:image" content="/picture.png">)");
    server.page("/with-fake", R"(<meta property="og:image" content="/fake.png">)");
    server.page("/with-file", R"(<meta property="og:image" content="file:///etc/hostname">)");

    linkPreview good;
    good.setUrl(server.url(QStringLiteral("/with-picture")));
    // Waits for the picture itself rather than for loading() to end, since the picture takes a
    // second request after the page.
    QTRY_VERIFY(!good.imageUrl().isEmpty());
    const QString path = QUrl(good.imageUrl()).toLocalFile();
    QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("linkPreview_")));
    QCOMPARE(QImage(path).size(), QSize(8, 4));

    // Shown again from the cache, without asking the server.
    const qsizetype asked = server.requests().size();
    linkPreview again;
    again.setUrl(server.url(QStringLiteral("/with-picture")));
    QTRY_COMPARE(again.imageUrl(), good.imageUrl());
    // The one added request is for the page, which is fetched anew; the picture is not.
    QCOMPARE(server.requests().size(), asked + 1);

    for (const char* page : {"/with-fake", "/with-file"}) {
        const qsizetype before = server.requests().size();
        linkPreview bad;
        // Connected before the URL is set, so that a picture shown briefly and then withdrawn
        // would be noticed too.
        QSignalSpy pictureChanges(&bad, &linkPreview::imageUrlChanged);
        bad.setUrl(server.url(QString::fromLatin1(page)));
        QTRY_VERIFY(!bad.loading());
        // The fake picture's request ends too; the file link is never asked for.
        QTRY_COMPARE(server.requests().size(), before + (QByteArray(page) == "/with-fake" ? 2 : 1));
        // The server counts a request before its answer reaches the preview; the pause gives a
        // wrongly accepted picture time to appear.
        QTest::qWait(50);
        QCOMPARE(bad.imageUrl(), QString());
        QCOMPARE(pictureChanges.count(), 0);
    }
}

// QImage needs no GUI application, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_linkpreview)
#include "tst_linkpreview.moc"
