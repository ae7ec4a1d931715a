#pragma once

#include "sip/sip.h"
#include "tests/support/fakeendpoint.h"
#include "tests/support/manualclock.h"

#include <QObject>

#include <memory>

// The real SIP facade on the fake engine, its SIP thread on a manual clock of
// its own, and a way to run work on that thread between the facade's
// requests. Destroying it ends the facade and its thread.
//
//     fakeSipFacade fake;
//     QVERIFY(fake.start());
//     fake.facade()->createAccount(...);
//     fake.onSipThread([&] { fake.engine()->regState(0, 200, 300); });
//     fake.settle();
class fakeSipFacade
{
public:
    // engine: the fake engine as the test prepared it; folders and tones go to the facade.
    explicit fakeSipFacade(std::unique_ptr<fakeEndpoint> engine = std::make_unique<fakeEndpoint>(),
                           const zuv::engine::endpointConfig& folders = {},
                           std::shared_ptr<zuv::callTones> tones = nullptr);
    ~fakeSipFacade();

    fakeSipFacade(const fakeSipFacade&) = delete;
    fakeSipFacade& operator=(const fakeSipFacade&) = delete;

    // Starts the engine and waits until the facade reports it initialized.
    [[nodiscard]] bool start();

    zuv::sip* facade() const { return m_sip.get(); }
    // Owned by the facade's worker: touch it on the SIP thread only.
    fakeEndpoint* engine() const { return m_engine; }
    manualClock* clock() const { return m_clock.get(); }

    // Runs work on the SIP thread after every request made before, and waits for it.
    template <typename Work>
    void onSipThread(Work work) const
    {
        QMetaObject::invokeMethod(m_probe, work, Qt::BlockingQueuedConnection);
    }

    // Everything requested so far has run, and what the facade emitted on
    // the way has reached this thread; only the event loop before a start.
    void settle() const;

private:
    fakeEndpoint* m_engine = nullptr;
    // Declared before the facade, whose worker keeps timers of it until the end.
    std::unique_ptr<manualClock> m_clock;
    std::unique_ptr<zuv::sip> m_sip;
    // Lives on the SIP thread and goes with it.
    QObject* m_probe = nullptr;
};
