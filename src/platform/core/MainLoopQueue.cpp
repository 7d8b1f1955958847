// The main loop's queue of due work, guarded by one mutex (services may post from their threads).
#include "platform/core/MainLoopQueue.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/core/Time.h"

namespace fq {
namespace {

struct Entry {
    double due = 0;   // unscaled time; 0 for "next frame"
    std::uint64_t order = 0;
    MainLoopQueue::Work work;
};

struct QueueState {
    std::mutex mutex;
    std::vector<Entry> entries;
    std::uint64_t nextOrder = 0;
};

QueueState& State() {
    static QueueState state;
    return state;
}

void Add(double due, MainLoopQueue::Work work) {
    if (!work) return;
    QueueState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.entries.push_back({due, s.nextOrder++, std::move(work)});
}

} // namespace

void MainLoopQueue::Post(Work work) { Add(0, std::move(work)); }

void MainLoopQueue::PostAfter(double unscaledSeconds, Work work) {
    Add(Time::unscaledTime() + std::max(0.0, unscaledSeconds), std::move(work));
}

std::size_t MainLoopQueue::RunDue() {
    QueueState& s = State();
    const double now = Time::unscaledTime();
    std::vector<Entry> due;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        auto firstLater = std::stable_partition(s.entries.begin(), s.entries.end(),
                                                [&](const Entry& e) { return e.due <= now; });
        due.assign(std::make_move_iterator(s.entries.begin()), std::make_move_iterator(firstLater));
        s.entries.erase(s.entries.begin(), firstLater);
    }
    // Earlier due times first; the posting order among equals.
    std::sort(due.begin(), due.end(),
              [](const Entry& a, const Entry& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (Entry& e : due) e.work();
    return due.size();
}

std::size_t MainLoopQueue::PendingCount() {
    QueueState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.entries.size();
}

void MainLoopQueue::Clear() {
    std::vector<Entry> dropped;
    {
        QueueState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        dropped.swap(s.entries);
    }
    // Destroyed outside the lock: a work item's captures may post again as they go.
}

} // namespace fq
