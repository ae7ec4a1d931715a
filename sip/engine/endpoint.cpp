/*
 * Keeps the table that ties call slots to call objects, and passes the library side's reports on
 * to accounts, calls and media objects. m_slots records which numbers are taken, while m_entries
 * holds at the same index the bound object and whether the library has the call; a reserved slot
 * is taken but not yet live. A slot goes back through unbindCall if it is not live, otherwise
 * through freeSlot once the disconnected state has been reported.
 */
#include "sip/engine/endpoint.h"

#include "sip/engine/account.h"
#include "sip/engine/audiomediaplayer.h"
#include "sip/engine/audiomediaport.h"
#include "sip/engine/call.h"
#include "sip/engine/engineerror.h"

#include <atomic>

#include <algorithm>
#include <cstddef>

namespace zuv::engine {

namespace {

std::atomic<endpoint*> g_instance{nullptr};

} // namespace

endpoint::endpoint()
    : m_slots(4)
    , m_entries(4)
{
    g_instance = this;
}

endpoint::~endpoint()
{
    // Clears the pointer only if it still names this object: when a newer endpoint has replaced
    // it, destroying the older one leaves the newer in place.
    endpoint* self = this;
    g_instance.compare_exchange_strong(self, nullptr);
}

endpoint* endpoint::instance()
{
    return g_instance;
}

endpoint& endpoint::running(const char* operation)
{
    endpoint* e = g_instance;
    if (!e)
        throw error(0, QString::fromLatin1(operation), QStringLiteral("no engine"));
    return *e;
}

void endpoint::reportPlayerEof(audioMediaPlayer& player)
{
    player.onEof2();
}

void endpoint::reportFrame(audioMediaPort& port, const qint16* samples, int count)
{
    port.onFrameReceived(samples, count);
}

void endpoint::setMaxCalls(int count)
{
    // Objects of earlier calls must not act on the calls that take their slots next.
    for (slotEntry& entry : m_entries) {
        if (entry.object)
            entry.object->m_attached = false;
    }
    m_slots = callSlots(count);
    // Sized from m_slots, which turns a negative count into 0, so both tables keep the same
    // length.
    m_entries.assign(static_cast<std::size_t>(m_slots.count()), slotEntry{});
}

void endpoint::reportRegStarted(account& acc, bool renew)
{
    acc.onRegStarted(renew);
}

void endpoint::reportRegState(account& acc, const regStateInfo& info)
{
    acc.onRegState(info);
}

int endpoint::takeIncomingSlot()
{
    const int slot = m_slots.take();
    // Live at once, because a call object built on this slot in onIncomingCall binds only to a
    // live one.
    if (slot >= 0)
        m_entries[static_cast<std::size_t>(slot)].live = true;
    return slot;
}

bool endpoint::hasFreeSlot() const
{
    for (int slot = 0; slot < m_slots.count(); ++slot) {
        if (!m_slots.isTaken(slot))
            return true;
    }
    return false;
}

void endpoint::reportIncomingCall(account& acc, int slot, const QString& fromName, const QString& fromUri)
{
    acc.onIncomingCall(incomingCallParam{slot, fromName, fromUri});
}

void endpoint::reportCallState(int slot)
{
    if (slot < 0 || slot >= maxCalls())
        return;
    call* object = m_entries[static_cast<std::size_t>(slot)].object;
    // Read before the callback, which may destroy the object. In that case unbindCall leaves the
    // still live slot taken, and freeSlot looks the entry up again instead of using the old
    // pointer.
    const bool ended = callGetInfo(slot).state == callState::disconnected;
    if (object)
        object->onCallState();
    if (ended)
        freeSlot(slot);
}

void endpoint::reportCallMediaState(int slot)
{
    if (slot < 0 || slot >= maxCalls())
        return;
    if (call* object = m_entries[static_cast<std::size_t>(slot)].object)
        object->onCallMediaState();
}

QList<int> endpoint::liveSlots() const
{
    QList<int> live;
    for (int slot = 0; slot < maxCalls(); ++slot) {
        if (m_entries[static_cast<std::size_t>(slot)].live)
            live.append(slot);
    }
    return live;
}

void endpoint::addAccount(account* acc)
{
    if (std::find(m_accounts.begin(), m_accounts.end(), acc) == m_accounts.end())
        m_accounts.push_back(acc);
}

void endpoint::removeAccount(account* acc)
{
    std::erase(m_accounts, acc);
}

int endpoint::reserveSlot()
{
    // Taken but not live: makeCall sets that just before it dials.
    return m_slots.take();
}

void endpoint::bindCall(int slot, call* object)
{
    m_entries[static_cast<std::size_t>(slot)].object = object;
}

void endpoint::unbindCall(int slot, call* object)
{
    slotEntry& entry = m_entries[static_cast<std::size_t>(slot)];
    if (entry.object != object)
        return;
    entry.object = nullptr;
    // A slot reserved for a call that was never dialled goes back at once;
    // a live call keeps it until the library reports its end.
    if (!entry.live)
        m_slots.release(slot);
}

void endpoint::setLive(int slot, bool live)
{
    m_entries[static_cast<std::size_t>(slot)].live = live;
}

bool endpoint::isLive(int slot) const
{
    return slot >= 0 && slot < maxCalls() && m_entries[static_cast<std::size_t>(slot)].live;
}

void endpoint::freeSlot(int slot)
{
    slotEntry& entry = m_entries[static_cast<std::size_t>(slot)];
    // Detaching makes the object's later operations throw and its destructor leave the slot alone,
    // which may belong to a new call by then.
    if (entry.object)
        entry.object->m_attached = false;
    entry = slotEntry{};
    m_slots.release(slot);
}

} // namespace zuv::engine
