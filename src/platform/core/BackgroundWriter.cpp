#include "platform/core/BackgroundWriter.h"

#include <algorithm>
#include <exception>

namespace fq {
namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr BackgroundWriter::Mode k_BuildMode = BackgroundWriter::Mode::Inline;
#else
constexpr BackgroundWriter::Mode k_BuildMode = BackgroundWriter::Mode::Thread;
#endif

std::atomic<BackgroundWriter::Mode>& DefaultModeSetting() {
    static std::atomic<BackgroundWriter::Mode> mode{k_BuildMode};
    return mode;
}

// Every live writer, for WaitForAll and DeliverAllNotes. Writers are made and destroyed on the
// main thread, like the calls that walk this list; the lock only keeps a stray one safe.
std::mutex& RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<BackgroundWriter*>& Registry() {
    static std::vector<BackgroundWriter*> writers;
    return writers;
}

/// Runs a job; a job that throws (out of memory) becomes one error line instead of ending the
/// program on the worker thread.
WriteNotes RunJob(const BackgroundWriter::Job& job) {
    try {
        return job();
    } catch (const std::exception& e) {
        return {{LogLevel::Error, std::string("A background write failed: ") + e.what()}};
    } catch (...) {
        return {{LogLevel::Error, "A background write failed"}};
    }
}

} // namespace

BackgroundWriter::BackgroundWriter(Mode mode) : m_mode(mode) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry().push_back(this);
}

BackgroundWriter::~BackgroundWriter() {
    {
        std::lock_guard<std::mutex> lock(RegistryMutex());
        auto& writers = Registry();
        writers.erase(std::remove(writers.begin(), writers.end(), this), writers.end());
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true; // the worker still runs the waiting job before it ends
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
    DeliverNotes();
}

void BackgroundWriter::Submit(Job job) {
    if (!job) return;
    if (m_mode == Mode::Inline) {
        WriteNotes notes = RunJob(job);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_run;
        }
        DeliverNotes(); // lines of earlier jobs first
        LogNotes(notes);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_waiting) ++m_dropped;
        m_waiting = std::move(job);
        if (!m_worker.joinable()) m_worker = std::thread([this] { Run(); });
    }
    m_wake.notify_one();
}

void BackgroundWriter::Wait() {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_idle.wait(lock, [&] { return !m_waiting && !m_running; });
    }
    DeliverNotes();
}

bool BackgroundWriter::Idle() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_waiting && !m_running;
}

std::uint64_t BackgroundWriter::JobsRun() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_run;
}

std::uint64_t BackgroundWriter::JobsDropped() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

void BackgroundWriter::DeliverNotes() {
    if (!m_hasNotes.load(std::memory_order_acquire)) return;
    WriteNotes notes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        notes.swap(m_notes);
        m_hasNotes.store(false, std::memory_order_release);
    }
    LogNotes(notes);
}

void BackgroundWriter::LogNotes(const WriteNotes& notes) {
    for (const WriteNote& note : notes) Log::Write(note.level, note.text);
}

void BackgroundWriter::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || m_waiting; });
        if (!m_waiting) return; // stopping, nothing left to write
        Job job = std::move(m_waiting);
        m_waiting = nullptr;
        m_running = true;
        lock.unlock();
        WriteNotes notes = RunJob(job);
        job = nullptr; // its bytes are freed here, not under the lock
        lock.lock();
        ++m_run;
        m_running = false;
        if (!notes.empty()) {
            m_notes.insert(m_notes.end(), std::make_move_iterator(notes.begin()), std::make_move_iterator(notes.end()));
            m_hasNotes.store(true, std::memory_order_release);
        }
        if (!m_waiting) m_idle.notify_all();
    }
}

BackgroundWriter::Mode BackgroundWriter::DefaultMode() { return DefaultModeSetting().load(); }

void BackgroundWriter::SetDefaultMode(Mode mode) { DefaultModeSetting().store(mode); }

// Both walk the list under its lock (no copy: DeliverAllNotes runs every frame). A writer's
// job never touches the list, so waiting under the lock cannot block the job.
void BackgroundWriter::WaitForAll() {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    for (BackgroundWriter* writer : Registry()) writer->Wait();
}

void BackgroundWriter::DeliverAllNotes() {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    for (BackgroundWriter* writer : Registry()) writer->DeliverNotes();
}

} // namespace fq
