/*
 * Hands each log line to every registered sink: Log::Write copies the sink list under one global
 * mutex, releases it, then calls the sinks in the order they were added. Each sink guards its own
 * state with its own mutex, so lines from several threads do not mix inside a sink. The capture
 * sink stores lines in memory, the file sink builds "LEVEL text" and passes it to an spdlog sink,
 * and the stream sink filters by level before printing.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include <spdlog/details/log_msg.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include "engine/core/PrivateFile.h"
#include "engine/core/Text.h"

namespace eng {

namespace {
// A function-local static is built on first use, so logging from another file's static initialiser
// still finds a live mutex.
std::mutex& SinksMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::shared_ptr<LogSink>>& Sinks() {
    static std::vector<std::shared_ptr<LogSink>> sinks;
    return sinks;
}
}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "INFO";
        case LogLevel::Warning: return "WARNING";
        case LogLevel::Error: return "ERROR";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "INFO";
}

void Log::Write(LogLevel level, std::string_view text) {
    std::vector<std::shared_ptr<LogSink>> sinks;
    {
        std::lock_guard lock(SinksMutex());
        // The copied shared_ptrs keep each sink alive if another thread removes it now; that sink
        // may still get this one line. Calling sinks unlocked also lets a sink log or change the
        // list without deadlocking on the non-recursive mutex.
        sinks = Sinks();
    }
    for (auto& s : sinks) s->Write(level, text);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(SinksMutex());
    Sinks().push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard lock(SinksMutex());
    auto& v = Sinks();
    // Drops every entry equal to sink, so one added twice goes entirely; an unknown sink changes
    // nothing.
    v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}

void Log::ClearSinks() {
    std::lock_guard lock(SinksMutex());
    Sinks().clear();
}

void LogCapture::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    // The view is only borrowed for the call, so the text is copied.
    lines_.push_back({level, std::string(text)});
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (auto& l : lines_) out.push_back(l.text);
    return out;
}

// Count takes mutex_, so locking here as well would deadlock.
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::ContainsPart(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
}

int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

ScopedLogCapture::ScopedLogCapture() : capture_(std::make_shared<LogCapture>()) { Log::AddSink(capture_); }
ScopedLogCapture::~ScopedLogCapture() { Log::RemoveSink(capture_); }

namespace {

// The cast is valid because the constructor stores a pointer to this same base type; sink must not
// be null.
spdlog::sinks::sink& SinkOf(const std::shared_ptr<void>& sink) { return *static_cast<spdlog::sinks::sink*>(sink.get()); }

}  // namespace

FileLogSink::FileLogSink(const std::string& path, bool withTimestamps, Rotation rotation) {
    // Only the owner reads the log: the file is made 0600 before spdlog opens it (and each new file
    // after a rotation, which spdlog creates itself).
    spdlog::file_event_handlers events;
    events.before_open = [](const spdlog::filename_t& file) { MakePrivateFile(file); };
    try {
        std::shared_ptr<spdlog::sinks::sink> sink;
        if (rotation.maxBytes > 0)
            sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, rotation.maxBytes, rotation.maxFiles,
                                                                          false, events);
        else
            sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false, events);
        // The level is already part of the text, so the pattern adds only the time, for example
        // "INFO ready" after the timestamp.
        sink->set_formatter(std::make_unique<spdlog::pattern_formatter>(
            withTimestamps ? "%Y-%m-%d %H:%M:%S.%e %v" : "%v", spdlog::pattern_time_type::utc, "\n"));
        // Assigned last, so an exception above leaves sink_ null and IsOpen false. The shared_ptr
        // keeps the original deleter despite the void type.
        sink_ = std::move(sink);
    } catch (const std::exception&) {
        // Not open: the caller asks IsOpen and says so.
    }
}

FileLogSink::~FileLogSink() = default;

void FileLogSink::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (!sink_) return;
    std::string line = Cat(ToString(level), " ", text);
    try {
        // The info level here is a fixed filler that the pattern never prints. msg only views
        // line, which must outlive the log call.
        const spdlog::details::log_msg msg(spdlog::source_loc{}, "", spdlog::level::info,
                                           spdlog::string_view_t(line.data(), line.size()));
        SinkOf(sink_).log(msg);
        SinkOf(sink_).flush();
    } catch (const std::exception& e) {
        // A full disk or a failed rotation: the game goes on, the line is lost.
        if (!failed_) std::fprintf(stderr, "FileLogSink: a log line could not be written: %s\n", e.what());
        failed_ = true;
    }
}

void StreamLogSink::Write(LogLevel level, std::string_view text) {
    // Relies on the enum's numeric order: with Warning (1) as minimum, Info (0) is dropped and
    // Error (2) passes.
    if (level < minLevel_) return;
    std::lock_guard lock(mutex_);
    std::fprintf(stream_, "%s %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
    std::fflush(stream_);
}

}  // namespace eng
