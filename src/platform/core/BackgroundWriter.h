// File writes off the main loop: a writer runs the jobs handed to it on its own thread, so that a
// frame never waits for a disk. Only the newest job waits its turn: a job handed over while
// another one waits replaces it (each job writes a whole file, so the newer one carries all the
// older one had; a burst of saves costs two writes, not one per save). The lines a job reports are
// logged on the main thread, at the end of a frame or when someone waits. Scene changes and the
// engine's reset (quitting) wait for every writer, and so does a writer's destructor.
//
// Inline mode runs each job at once on the caller's thread: the web build (no threads), and
// tests that want a write finished when the call returns.
//
// Submit, Wait and DeliverNotes are called from the main thread; the job runs on the worker.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"

namespace fq {

/// A line for the log, made where the log cannot be written (the worker thread).
struct WriteNote {
    LogLevel level = LogLevel::Info;
    std::string text;
};
using WriteNotes = std::vector<WriteNote>;

class BackgroundWriter {
public:
    enum class Mode {
        Thread, ///< jobs run on the writer's own thread (started with the first job)
        Inline, ///< jobs run at once, inside Submit
    };
    /// Does the writing; returns the lines to log (none when all went well).
    using Job = std::function<WriteNotes()>;

    explicit BackgroundWriter(Mode mode = DefaultMode());
    /// Finishes the running and the waiting job, then logs their lines.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    /// Hands `job` over: it runs after the running job, unless a newer one replaces it first.
    void Submit(Job job);
    /// Returns once no job runs or waits, after logging their lines.
    void Wait();
    /// Logs the lines of the jobs finished so far (cheap when there are none).
    void DeliverNotes();
    /// No job runs or waits.
    bool Idle() const;

    Mode mode() const { return m_mode; }
    /// Jobs that ran, and jobs replaced by a newer one before they started.
    std::uint64_t JobsRun() const;
    std::uint64_t JobsDropped() const;

    /// The mode of writers made from now on: Thread, or Inline where there are no threads.
    static Mode DefaultMode();
    static void SetDefaultMode(Mode mode);
    /// Waits for every writer (scene changes, the engine's reset).
    static void WaitForAll();
    /// DeliverNotes of every writer (the end of each frame).
    static void DeliverAllNotes();

private:
    void Run();
    static void LogNotes(const WriteNotes& notes);

    const Mode m_mode;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    Job m_waiting;            // the newest job not yet started (empty: none)
    bool m_running = false;   // the worker is inside a job
    bool m_stopping = false;
    WriteNotes m_notes;       // lines of finished jobs, not yet logged
    std::atomic<bool> m_hasNotes{false};
    std::uint64_t m_run = 0, m_dropped = 0;
    std::thread m_worker;
};

} // namespace fq
