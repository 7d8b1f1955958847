// Work done ahead on one worker thread, by key (a file's path): decoding images and sounds while
// a loading screen holds, so that no frame of the game waits for a decoder. Whoever needs a
// result takes it: a finished one at once, a running one after it ends, a queued one by doing
// the work on the spot (quicker than waiting behind the queue).
#pragma once
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace fq {

/// `Result` must be movable; results never taken are destroyed with the queue (so a result that
/// owns memory frees it). The work runs without the lock and must not touch the game's state.
template <class Result>
class BackgroundJobs {
public:
    using Work = std::function<Result()>;

    /// `atWorkerExit` runs on the worker thread as it ends (a library's thread-local cleanup).
    explicit BackgroundJobs(std::function<void()> atWorkerExit = {}) : m_atWorkerExit(std::move(atWorkerExit)) {}
    BackgroundJobs(const BackgroundJobs&) = delete;
    BackgroundJobs& operator=(const BackgroundJobs&) = delete;
    ~BackgroundJobs() { Stop(); }

    /// Queues `work` under `key`; false (nothing queued) when that key is already queued, running,
    /// or finished and not taken yet. The worker thread starts with the first job.
    bool Add(const std::string& key, Work work) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_jobs.count(key)) return false;
        auto job = std::make_shared<Job>();
        job->work = std::move(work);
        m_jobs[key] = job;
        m_queue.push_back(job);
        if (!m_worker.joinable()) m_worker = std::thread([this] { Run(); });
        m_wake.notify_one();
        return true;
    }

    /// Work under `key` was added and its result not taken yet.
    bool Has(const std::string& key) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_jobs.count(key) > 0;
    }

    /// Work under `key` was added and has not finished.
    bool Busy(const std::string& key) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_jobs.find(key);
        return it != m_jobs.end() && !it->second->result;
    }

    /// Work under `key` has finished and waits to be taken.
    bool Finished(const std::string& key) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_jobs.find(key);
        return it != m_jobs.end() && it->second->result.has_value();
    }

    /// The result of the work under `key` (which is forgotten then), or nullopt when none was
    /// added. Waits while it runs; does it here when it has not started.
    std::optional<Result> Take(const std::string& key) {
        std::unique_lock<std::mutex> lock(m_mutex);
        auto it = m_jobs.find(key);
        if (it == m_jobs.end()) return std::nullopt;
        std::shared_ptr<Job> job = it->second;
        m_jobs.erase(it);
        if (!job->started) {
            m_queue.erase(std::find(m_queue.begin(), m_queue.end(), job));
            lock.unlock();
            return job->work();
        }
        m_done.wait(lock, [&] { return job->result.has_value(); });
        return std::move(job->result);
    }

    /// While held, the worker starts no new work (what runs finishes); Take still does a job that
    /// has not started on the spot. Tests hold it to see a request before its result.
    void Hold(bool held) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = held;
        m_wake.notify_all();
    }

    /// Drops the queued work and every result not taken, after the running work ends.
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
            m_queue.clear();
            m_wake.notify_all();
        }
        if (m_worker.joinable()) m_worker.join();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.clear();
        m_stopping = false;
    }

private:
    struct Job {
        Work work;
        bool started = false;
        std::optional<Result> result;
    };

    void Run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || (!m_held && !m_queue.empty()); });
            if (m_stopping) {
                lock.unlock();
                if (m_atWorkerExit) m_atWorkerExit();
                return;
            }
            std::shared_ptr<Job> job = m_queue.front();
            m_queue.pop_front();
            job->started = true;
            lock.unlock();
            std::optional<Result> result(job->work());
            lock.lock();
            job->result = std::move(result);
            m_done.notify_all();
        }
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::deque<std::shared_ptr<Job>> m_queue;
    std::map<std::string, std::shared_ptr<Job>> m_jobs;
    std::thread m_worker;
    std::function<void()> m_atWorkerExit;
    bool m_stopping = false;
    bool m_held = false;
};

} // namespace fq
