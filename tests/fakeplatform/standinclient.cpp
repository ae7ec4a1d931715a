/*
 * Drives the fake platform from a test as a client would: HTTP requests that block until answered
 * or timed out, and a websocket whose text frames are collected for later questions. Waiting runs
 * the event loop, so frames can arrive during a wait. listen must succeed before events can be
 * expected, and it drops the frames collected earlier.
 */
#include "tests/fakeplatform/standinclient.h"

#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/timescale.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

const QJsonObject standInClient::reply::object() const
{
    return QJsonDocument::fromJson(body).object();
}

standInClient::standInClient(fakePlatformProcess* platform, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
{
    m_network.setProxy(QNetworkProxy::NoProxy);
    m_socket.setProxy(QNetworkProxy::NoProxy);
    connect(&m_socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) { m_frames << text; });
}

standInClient::reply standInClient::send(const QByteArray& verb, const QString& path, const QByteArray& body,
                                         const QByteArray& contentType)
{
    QNetworkRequest request(QUrl(m_platform->apiUrl() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setRawHeader("Authorization", QByteArray("Bearer ") + fakePlatformProcess::defaultToken);
    // A redirect is returned with its Location for the test to look at, not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* answer = m_network.sendCustomRequest(request, verb, body);
    QSignalSpy finished(answer, &QNetworkReply::finished);
    // A reply that has already finished emits no further signal, and the spy would wait the whole
    // time. If no response came before the timeout, the status reads 0, as the attribute is not
    // set.
    if (!answer->isFinished())
        finished.wait(scaledMs(10000));
    reply result{answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), answer->readAll(),
                 answer->rawHeader("Location")};
    delete answer;
    return result;
}

bool standInClient::listen()
{
    const QByteArray token = fakePlatformProcess::defaultToken;
    // Taken before connecting, as other connections may be counted already: with 2 now, the last
    // wait ends at 3.
    const int authenticated = m_platform->eventChannelState()["authenticated"].toInt();
    m_frames.clear();
    m_socket.open(QUrl(m_platform->eventsUrl() + "/123/" + token + "/websocket"));
    if (!QTest::qWaitFor([this] { return m_frames == QStringList{"o"}; }, scaledMs(5000)))
        return false;
    m_socket.sendBinaryMessage(R"(["[\"authenticate\",{\"authorization\":\"Bearer )" + token + R"(\"}]"])");
    return QTest::qWaitFor(
        [this, authenticated] { return m_platform->eventChannelState()["authenticated"].toInt() > authenticated; },
        scaledMs(5000));
}

const QList<QJsonObject> standInClient::eventsNamed(const QString& name) const
{
    QList<QJsonObject> payloads;
    for (const QString& frame : m_frames) {
        if (!frame.startsWith("a["))
            continue;
        // Without its leading "a" the frame is an array of strings that are JSON again:
        // a["[\"x\",{\"n\":1}]"] holds the text ["x",{"n":1}], so the name is x and the payload
        // {"n":1}.
        for (const QJsonValue& message : QJsonDocument::fromJson(frame.mid(1).toUtf8()).array()) {
            const QJsonArray event = QJsonDocument::fromJson(message.toString().toUtf8()).array();
            if (event[0].toString() == name)
                payloads.append(event[1].toObject());
        }
    }
    return payloads;
}

QStringList standInClient::eventNames() const
{
    // One name per event in order of arrival, repeats included; other frames, such as the opening
    // "o", are skipped.
    QStringList names;
    for (const QString& frame : m_frames) {
        if (!frame.startsWith("a["))
            continue;
        for (const QJsonValue& message : QJsonDocument::fromJson(frame.mid(1).toUtf8()).array())
            names.append(QJsonDocument::fromJson(message.toString().toUtf8()).array()[0].toString());
    }
    return names;
}
