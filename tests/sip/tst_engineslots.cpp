// The engine layer's call slots and callbacks, with the fake engine playing
// the library: ids are known before the INVITE, handed out round robin,
// freed when the library reports the end, never more than maxCalls.
#include "sip/engine/account.h"
#include "sip/engine/call.h"
#include "tests/support/fakeendpoint.h"

#include <QTest>

#include <memory>
#include <vector>

using namespace zuv::engine;

namespace {

class recordingCall : public call
{
public:
    using call::call;

    void onCallState() override
    {
        // The state must be readable from inside the report, the last one included.
        states.append(getInfo().state);
    }

    QList<callState> states;
};

class recordingAccount : public account
{
public:
    using account::account;

    void onIncomingCall(const incomingCallParam& param) override
    {
        incoming.append(param);
        calls.push_back(std::make_unique<recordingCall>(*this, param.callId));
        guid = calls.back()->remoteHeader("x-guid");
    }

    QList<incomingCallParam> incoming;
    std::vector<std::unique_ptr<recordingCall>> calls;
    QString guid;
};

} // namespace

class tst_engineslots : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<recordingCall> dial(fakeEndpoint& engine, recordingAccount& acc)
    {
        auto c = std::make_unique<recordingCall>(acc);
        if (c->getId() >= 0)
            c->makeCall(QStringLiteral("sip:200@127.0.0.1"), {});
        Q_UNUSED(engine);
        return c;
    }

    void start(fakeEndpoint& engine, recordingAccount& acc)
    {
        engine.libInit(endpointConfig{});
        engine.libStart();
        acc.create(accountConfig{});
    }

private Q_SLOTS:
    void outgoingIdsRoundRobinAndLimit()
    {
        fakeEndpoint engine;
        recordingAccount acc(engine);
        start(engine, acc);

        std::vector<std::unique_ptr<recordingCall>> calls;
        for (int i = 0; i < 4; ++i)
            calls.push_back(dial(engine, acc));
        QList<int> ids;
        for (const auto& c : calls)
            ids.append(c->getId());
        QCOMPARE(ids, QList<int>({0, 1, 2, 3}));

        // A fifth call gets no slot and cannot be placed.
        recordingCall fifth(acc);
        QCOMPARE(fifth.getId(), -1);
        QVERIFY_THROWS_EXCEPTION(error, fifth.makeCall(QStringLiteral("sip:1@h"), {}));
        QCOMPARE(engine.requests(QStringLiteral("makeCall")).size(), 4);

        // Slots 0 and 1 end: the next call takes 0 again only after the
        // table wrapped; the ended calls keep their id.
        engine.setCallState(0, callState::disconnected, 486);
        engine.setCallState(1, callState::disconnected, 200, 1500);
        QCOMPARE(calls[0]->states, QList<callState>({callState::disconnected}));
        QVERIFY(!calls[0]->isActive());
        QCOMPARE(calls[0]->getId(), 0);
        QCOMPARE(dial(engine, acc)->getId(), 0);
        engine.setCallState(0, callState::disconnected);
        engine.setCallState(3, callState::disconnected);
        // Round robin: after 0 was taken last, the free slots 1 and 3 come in that order.
        auto next = dial(engine, acc);
        QCOMPARE(next->getId(), 1);
        QCOMPARE(dial(engine, acc)->getId(), 3);
    }

    void endedSlotsAreNotTakenAgainAtOnce()
    {
        fakeEndpoint engine;
        recordingAccount acc(engine);
        start(engine, acc);
        auto first = dial(engine, acc);
        auto second = dial(engine, acc);
        engine.setCallState(0, callState::disconnected);
        engine.setCallState(1, callState::disconnected);
        QCOMPARE(dial(engine, acc)->getId(), 2);
    }

    void reservedSlotComesBackWhenNeverDialled()
    {
        fakeEndpoint engine;
        recordingAccount acc(engine);
        start(engine, acc);
        auto kept = dial(engine, acc);
        {
            recordingCall unused(acc);
            QCOMPARE(unused.getId(), 1);
        }
        QVERIFY(engine.requests(QStringLiteral("hangup")).isEmpty());
        // Slot 1 is free again; round robin goes on at 2, then wraps to 1.
        auto a = dial(engine, acc);
        auto b = dial(engine, acc);
        auto c = dial(engine, acc);
        QCOMPARE(QList<int>({a->getId(), b->getId(), c->getId()}), QList<int>({2, 3, 1}));
    }

    void droppingALiveCallHangsItUp()
    {
        fakeEndpoint engine;
        recordingAccount acc(engine);
        start(engine, acc);
        dial(engine, acc).reset();
        const auto hangups = engine.requests(QStringLiteral("hangup"));
        QCOMPARE(hangups.size(), 1);
        QCOMPARE(hangups.first().slot, 0);
        // The slot stays taken until the library reports the end.
        QCOMPARE(engine.liveCalls(), QList<int>({0}));
        engine.setCallState(0, callState::disconnected);
        QVERIFY(engine.liveCalls().isEmpty());
    }

    void incomingCallsShareTheTable()
    {
        fakeEndpoint engine;
        recordingAccount acc(engine);
        start(engine, acc);
        auto outgoing = dial(engine, acc);

        const int slot = engine.incomingCall(QStringLiteral("Ann"), QStringLiteral("sip:201@127.0.0.1"),
                                             {{"X-GUID", QStringLiteral("g-1")}});
        QCOMPARE(slot, 1);
        QCOMPARE(acc.incoming.size(), 1);
        QCOMPARE(acc.incoming.first().fromName, QStringLiteral("Ann"));
        // Headers are readable from inside the callback, by any letter case.
        QCOMPARE(acc.guid, QStringLiteral("g-1"));
        QCOMPARE(acc.calls.back()->getInfo().role, callRole::callee);

        engine.incomingCall(QString(), QStringLiteral("sip:202@h"));
        engine.incomingCall(QString(), QStringLiteral("sip:203@h"));
        // Full: the fifth INVITE is refused as busy and the account never hears of it.
        QCOMPARE(engine.incomingCall(QString(), QStringLiteral("sip:204@h")), -1);
        QCOMPARE(acc.incoming.size(), 3);
        QCOMPARE(engine.requests(QStringLiteral("refuse")).size(), 1);
        QCOMPARE(engine.requests(QStringLiteral("refuse")).first().param.statusCode, 486);
    }

    void aRestartForgetsTheCallsOfBefore()
    {
        fakeEndpoint engine;
        recordingAccount acc(engine);
        start(engine, acc);
        auto before = dial(engine, acc);
        engine.libDestroy();
        engine.libInit(endpointConfig{});
        auto after = dial(engine, acc);
        QCOMPARE(after->getId(), 0);
        engine.clearRequests();
        // The old object's end must not hang up the new call in its slot.
        before.reset();
        QVERIFY(engine.requests(QStringLiteral("hangup")).isEmpty());
        QVERIFY(after->isActive());
    }

    void failedDialLeavesNoLiveCall()
    {
        fakeEndpoint engine;
        recordingAccount acc(engine);
        start(engine, acc);
        engine.failNext(QStringLiteral("makeCall"), error(171039, QStringLiteral("make call"), QStringLiteral("x")));
        {
            recordingCall failed(acc);
            try {
                failed.makeCall(QStringLiteral("sip:1@h"), {});
                QFAIL("the failure was not reported");
            } catch (const error& e) {
                QCOMPARE(e.status(), 171039);
            }
            QVERIFY(!failed.isActive());
        }
        QVERIFY(engine.liveCalls().isEmpty());
        QVERIFY(engine.requests(QStringLiteral("hangup")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_engineslots)
#include "tst_engineslots.moc"
