#pragma once
// Diagnostic log: three levels, any number of sinks. Thread-safe.

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* ToString(LogLevel level);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    static void ClearSinks();
};

// Keeps every line in memory so tests can assert on exact texts.
class LogCapture : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    void Write(LogLevel level, std::string_view text) override;

    std::vector<Line> Lines() const;
    std::vector<std::string> Texts() const;
    bool Contains(std::string_view text) const;            // an exact line
    bool ContainsPart(std::string_view fragment) const;    // a line containing fragment
    int Count(std::string_view text) const;                // exact lines
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

// Adds itself as a sink for its lifetime (tests).
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    LogCapture& operator*() { return *capture_; }
    LogCapture* operator->() { return capture_.get(); }

private:
    std::shared_ptr<LogCapture> capture_;
};

// Appends lines to a file, "YYYY-MM-DD hh:mm:ss.mmm LEVEL text" (UTC), flushed per line. The file
// is the owner's only (0600). With rotation, a file that would grow past maxBytes is renamed
// name.1.ext (the older ones to .2, .3 ... up to maxFiles, the oldest dropped) and a new one begun.
// Written through spdlog's file sinks.
struct LogFileRotation {
    size_t maxBytes = 0;  // 0: the file grows without limit
    size_t maxFiles = 0;  // old files kept beside it
};

class FileLogSink : public LogSink {
public:
    using Rotation = LogFileRotation;
    // The game's own log: rotated at 5 MB, three old files kept.
    static constexpr Rotation kGameLog{5u * 1024 * 1024, 3};

    explicit FileLogSink(const std::string& path, bool withTimestamps = true, Rotation rotation = {});
    ~FileLogSink() override;
    bool IsOpen() const { return sink_ != nullptr; }
    void Write(LogLevel level, std::string_view text) override;

private:
    std::mutex mutex_;
    std::shared_ptr<void> sink_;  // an spdlog sink (kept out of this header)
    bool failed_ = false;  // a write failed once; said on stderr, not again
};

// Writes to a stream (stdout / stderr) without timestamps.
class StreamLogSink : public LogSink {
public:
    explicit StreamLogSink(std::FILE* stream, LogLevel minLevel = LogLevel::Info)
        : stream_(stream), minLevel_(minLevel) {}
    void Write(LogLevel level, std::string_view text) override;

private:
    std::mutex mutex_;
    std::FILE* stream_;
    LogLevel minLevel_;
};

}  // namespace eng
