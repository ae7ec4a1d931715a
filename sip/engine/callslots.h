#pragma once

#include <vector>

namespace zuv::engine {

// The call slots of the engine: a fixed number, handed out round robin so
// that the number of a call that just ended is not given again at once.
class callSlots
{
public:
    explicit callSlots(int count);

    int count() const { return static_cast<int>(m_taken.size()); }
    // The next free slot after the one taken last, wrapping; -1 when all are taken.
    int take();
    void release(int slot);
    bool isTaken(int slot) const;

private:
    std::vector<bool> m_taken;
    int m_next = 0;
};

} // namespace zuv::engine
