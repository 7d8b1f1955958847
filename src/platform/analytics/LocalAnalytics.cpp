/*
 * Turns each event into one JSON line appended to a file: the LogEvent and CustomEvent overloads
 * end in Write, which works out the session and builds the line, and Append rotates a full file
 * before adding to it. The dependency check alone uses a second thread. Its result comes back
 * through MainLoopQueue, and only there is the shared application object set, so the members carry
 * no lock.
 */
#include "platform/analytics/LocalAnalytics.h"

#include <ctime>

#include "platform/core/Log.h"
#include "platform/core/MainLoopQueue.h"
#include "platform/storage/AppPaths.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/KeyValueStore.h"

namespace fq {
namespace {

/// "2025-06-01T12:34:56.789Z"
std::string IsoTime(std::chrono::system_clock::time_point t) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    // Rounds down for times before 1970, where division rounds towards zero: -1 ms gives second -1
    // and 999 millis, not second 0 with a negative fraction.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    const int millis = static_cast<int>(((ms % 1000) + 1000) % 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];   // room for any int the format could be given
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return text;
}

} // namespace

LocalAnalytics::LocalAnalytics() : m_clock([] { return std::chrono::system_clock::now(); }) {}

LocalAnalytics::~LocalAnalytics() {
    // Destroying a joinable std::thread would end the program.
    if (m_check.joinable()) m_check.join();
}

bool LocalAnalytics::KeepStatisticsPreferred(const KeyValueStore& prefs) {
    // Any stored text other than "false" counts as on.
    return prefs.GetString(k_KeepStatisticsPrefsKey, "true") != "false";
}

bool LocalAnalytics::SetKeepStatistics(bool keep, KeyValueStore& prefs) {
    // Applied before saving, so the choice holds for the running log even when the store cannot
    // keep it.
    if (LocalAnalytics* local = AnalyticsServices::local()) local->SetWritingEnabled(keep);
    return prefs.SetString(k_KeepStatisticsPrefsKey, keep ? "true" : "false");
}

std::string LocalAnalytics::FilePath() { return FileSystem::Join(AppPaths::DataFolder(), k_FileName); }

void LocalAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
    // Assigning to a joinable std::thread would end the program, so a second check waits for the
    // first worker; the first continuation stays queued.
    if (m_check.joinable()) m_check.join();
    // The folder is found (and made) here; only the look at it runs on the worker.
    const std::string folder = AppPaths::DataFolder();
    // The worker and the queued step hold this instead of the object, as the queued step may run
    // after the object is destroyed.
    std::shared_ptr<Shared> shared = m_shared;
    m_check = std::thread([folder, shared, continuation = std::move(continuation)]() mutable {
        const DependencyStatus status =
            FileSystem::IsDirectory(folder) ? DependencyStatus::Available : DependencyStatus::UnavailableMissing;
        // The application object is set before the continuation runs, so DefaultApp already
        // answers inside it. A later check that fails leaves it in place.
        MainLoopQueue::Post([shared, status, continuation = std::move(continuation)] {
            if (status == DependencyStatus::Available && !shared->app)
                shared->app = std::make_shared<const AnalyticsApp>(AnalyticsApp{"Fetch Quest"});
            if (continuation) continuation(status);
        });
    });
}

void LocalAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    m_userProperties[name] = value;
}

void LocalAnalytics::SetSessionTimeoutDuration(std::chrono::milliseconds timeout) {
    // With zero, any event later than the one before starts a new session.
    m_sessionTimeout = timeout.count() > 0 ? timeout : std::chrono::milliseconds(0);
}

void LocalAnalytics::LogEvent(const std::string& name, const std::string& parameterName, const std::string& value) {
    Write("event log", name, {{parameterName, value}});
}

void LocalAnalytics::LogEvent(const std::string& name, const std::string& parameterName, std::int32_t value) {
    Write("event log", name, {{parameterName, static_cast<std::int64_t>(value)}});
}

void LocalAnalytics::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
    Write("event log", name, parameters);
}

void LocalAnalytics::CustomEvent(const std::string& name) { Write("custom event", name, {}); }

void LocalAnalytics::CustomEvent(const std::string& name, const AnalyticsParameters& values) {
    Write("custom event", name, values);
}

void LocalAnalytics::Write(const char* service, const std::string& name, const AnalyticsParameters& parameters) {
    // Checked first, so dropped events neither start nor prolong a session.
    if (!m_writingEnabled || !m_collectionEnabled) return;
    const auto now = m_clock();
    // The gap is counted from the last event, not the session's start. With a 30 minute timeout,
    // events at 12:00 and 12:30 share a session and one at 13:01 starts another. A clock set back
    // also starts one.
    if (!m_inSession || now - m_lastEvent > m_sessionTimeout || now < m_lastEvent) {
        m_inSession = true;
        m_sessionStart = now;
    }
    m_lastEvent = now;

    OrderedJson line = OrderedJson::object();
    line["time"] = IsoTime(now);
    line["service"] = service;
    line["name"] = name;
    line["parameters"] = ParametersToJson(parameters);
    line["session"] = std::chrono::duration_cast<std::chrono::seconds>(m_sessionStart.time_since_epoch()).count();
    if (!m_userProperties.empty()) line["userProperties"] = m_userProperties;
    // A successful write re-arms the warning, so the next run of failures is logged once again.
    if (Append(DumpCompact(line) + "\n")) m_failureLogged = false;
}

bool LocalAnalytics::Append(const std::string& line) {
    const std::string path = FilePath();
    const std::uint64_t size = FileSystem::FileSize(path).value_or(0);
    // With a cap of 100 bytes and 80 in the file, a 20 byte line still fits and a 21 byte line
    // rotates. A missing or empty file is not rotated, so a line longer than the cap is still
    // written.
    if (size > 0 && size + line.size() > m_maxFileBytes) {
        const FileResult rotated = FileSystem::Rename(path, path + ".1", false);
        if (!rotated) {
            // Dropped rather than let the file grow past its cap.
            if (!m_failureLogged) Log::Warning("Analytics: the event log could not be rotated: " + rotated.error);
            m_failureLogged = true;
            return false;
        }
    }
    const FileResult appended = FileSystem::AppendToFile(path, line);
    if (!appended && !m_failureLogged) {
        Log::Warning("Analytics: events are not kept: " + appended.error);
        m_failureLogged = true;
    }
    return appended.ok;
}

} // namespace fq
