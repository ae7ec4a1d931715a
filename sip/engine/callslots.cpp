/*
 * Keeps one flag per slot and searches from the position after the slot taken last; release clears
 * the flag but does not move that position.
 */
#include "sip/engine/callslots.h"

#include <cstddef>

namespace zuv::engine {

callSlots::callSlots(int count)
    : m_taken(static_cast<std::size_t>(count > 0 ? count : 0), false)
{
}

int callSlots::take()
{
    // With 4 slots, m_next 3 and slot 3 taken, i = 1 gives (3 + 1) % 4 = 0. With no slots the loop
    // is skipped, so there is no modulo by zero.
    for (int i = 0; i < count(); ++i) {
        const int slot = (m_next + i) % count();
        if (!m_taken[static_cast<std::size_t>(slot)]) {
            m_taken[static_cast<std::size_t>(slot)] = true;
            m_next = (slot + 1) % count();
            return slot;
        }
    }
    return -1;
}

void callSlots::release(int slot)
{
    if (slot >= 0 && slot < count())
        m_taken[static_cast<std::size_t>(slot)] = false;
}

bool callSlots::isTaken(int slot) const
{
    return slot >= 0 && slot < count() && m_taken[static_cast<std::size_t>(slot)];
}

} // namespace zuv::engine
