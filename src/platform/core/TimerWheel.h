// Items that fall due at a time, kept in slots of a fixed length of time around a wheel, so that
// scheduling one and taking those that are due cost the same however many wait: a pass looks only
// at the slots that the clock has passed since the pass before.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace fq {

template <class T>
class TimerWheel {
public:
    /// `slotSeconds`: the time one slot spans; 2^`slotBits` slots around the wheel (an item due
    /// further ahead than one turn waits in its slot for the turns in between).
    explicit TimerWheel(double slotSeconds = 1.0 / 256.0, int slotBits = 10)
        : m_slotsPerSecond(1.0 / slotSeconds), m_mask((std::size_t{1} << slotBits) - 1), m_slots(m_mask + 1) {}

    /// `item` is taken by the first TakeDue whose time is at or past `due`, and not before the
    /// next TakeDue when it is scheduled from inside one.
    void Schedule(double due, T item) {
        // An item due already must not be taken again by the pass that is taking (it could come
        // back without end); one due later may go straight into its slot.
        if (m_taking && due <= m_takingNow) {
            m_scheduledWhileTaking.push_back({due, std::move(item)});
            return;
        }
        std::int64_t tick = TickOf(due);
        if (tick < m_cursor) tick = m_cursor;   // already due: in the slot looked at next
        m_slots[SlotOf(tick)].push_back({due, std::move(item)});
        ++m_size;
    }

    /// Calls `take(item)` for every item due at or before `now`, in the order of their slots and,
    /// within a slot, of scheduling. A clock that went back (a reset) makes every item due.
    template <class Take>
    void TakeDue(double now, Take&& take) {
        const std::int64_t nowTick = TickOf(now);
        m_taking = true;
        m_takingNow = now;
        if (nowTick < m_cursor) {
            // Everything goes: what is scheduled meanwhile waits for the next pass.
            m_takingNow = std::numeric_limits<double>::infinity();
            for (std::size_t s = 0; s < m_slots.size(); ++s) TakeFromSlot(s, nullptr, take);
        } else {
            // Every slot the clock passed, the one it is in last: that one may hold items due later
            // in its span, and is looked at again by the next pass.
            const std::int64_t last = std::min(nowTick, m_cursor + static_cast<std::int64_t>(m_slots.size()) - 1);
            for (std::int64_t t = nowTick - (last - m_cursor); t <= nowTick; ++t) TakeFromSlot(SlotOf(t), &now, take);
        }
        m_cursor = nowTick;
        m_taking = false;
        m_later.swap(m_scheduledWhileTaking);
        for (Entry& e : m_later) Schedule(e.due, std::move(e.item));
        m_later.clear();
    }

    void Clear() {
        for (auto& slot : m_slots) slot.clear();
        m_scheduledWhileTaking.clear();
        m_size = 0;
    }

    /// Items waiting (stale ones their owner no longer wants included).
    std::size_t size() const { return m_size + m_scheduledWhileTaking.size(); }

private:
    struct Entry {
        double due;
        T item;
    };

    std::int64_t TickOf(double time) const {
        const double ticks = time * m_slotsPerSecond;
        auto tick = static_cast<std::int64_t>(ticks);   // the floor, without a call to the maths library
        return static_cast<double>(tick) > ticks ? tick - 1 : tick;
    }
    std::size_t SlotOf(std::int64_t tick) const { return static_cast<std::size_t>(tick) & m_mask; }

    /// Takes the slot's items due at or before `*now` (all of them when `now` is null); the
    /// others stay, in their order. The slot keeps its storage, so that a busy slot does not
    /// grow it anew on each turn.
    template <class Take>
    void TakeFromSlot(std::size_t s, const double* now, Take& take) {
        std::vector<Entry>& slot = m_slots[s];
        const std::size_t count = slot.size();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (now && slot[i].due > *now) {
                if (kept != i) slot[kept] = std::move(slot[i]);
                ++kept;
                continue;
            }
            --m_size;
            T item = std::move(slot[i].item);   // `take` may schedule into this very slot
            take(item);
        }
        // Items scheduled into this slot meanwhile were added after the ones looked at.
        if (kept != count) {
            std::move(slot.begin() + static_cast<std::ptrdiff_t>(count), slot.end(),
                      slot.begin() + static_cast<std::ptrdiff_t>(kept));
            slot.resize(slot.size() - (count - kept));
        }
    }

    double m_slotsPerSecond;
    std::size_t m_mask;
    std::vector<std::vector<Entry>> m_slots;
    std::vector<Entry> m_scheduledWhileTaking, m_later;
    double m_takingNow = 0;
    std::int64_t m_cursor = 0;
    std::size_t m_size = 0;
    bool m_taking = false;
};

} // namespace fq
