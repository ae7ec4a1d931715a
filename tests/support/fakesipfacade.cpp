/*
 * Sets up the SIP facade over a fake engine and keeps a plain pointer to that engine after handing
 * over its ownership. start() initializes the facade and puts a probe object on the SIP thread;
 * settle() and onSipThread() then run work there through it.
 */
#include "tests/support/fakesipfacade.h"

#include "tests/support/endpointhandover.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

fakeSipFacade::fakeSipFacade(std::unique_ptr<fakeEndpoint> engine, const zuv::engine::endpointConfig& folders,
                             std::shared_ptr<zuv::callTones> tones)
    : m_engine(engine.get()), m_clock(std::make_unique<manualClock>())
{
    m_sip = std::make_unique<zuv::sip>(handOver(std::move(engine)), folders, zuv::engine::tlsSettings{}, std::move(tones),
                                       m_clock.get());
}

fakeSipFacade::~fakeSipFacade() = default;

bool fakeSipFacade::start()
{
    QSignalSpy initialized(m_sip.get(), &zuv::sip::initialized);
    m_sip->init(QStringLiteral("Zuv"), QStringLiteral("2.2.4"), QStringLiteral("test"), QStringLiteral("main"));
    if (!initialized.wait(scaledMs(5000)))
        return false;
    // The engine's first request ran on the SIP thread: that is where the probe belongs.
    m_probe = new QObject;
    m_probe->moveToThread(m_engine->requests(QStringLiteral("libInit")).first().thread);
    QObject::connect(m_probe->thread(), &QThread::finished, m_probe, &QObject::deleteLater);
    return true;
}

void fakeSipFacade::settle() const
{
    // The empty call blocks until the SIP thread has worked through what was queued before it, so
    // settle() on that thread would deadlock.
    if (m_probe)
        onSipThread([] {});
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}
