/*
 * Finds and reads text resources by folder and name below one root folder. The root and a cache of
 * loaded texts are shared by the whole process and guarded by one mutex. LoadText looks in the
 * cache, then checks the names and searches the disk, and caches the outcome, failures included. A
 * file added after a failed load is therefore not seen until SetRoot or ClearCache empties the
 * cache.
 */
#include "engine/storage/Resources.h"

#include <fstream>
#include <map>
#include <mutex>
#include <iterator>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace fs = std::filesystem;

namespace eng {

namespace {

// Tried in this order, so for "a" the file a.json wins over a.txt. The empty entry lets a caller
// pass a name that already has its extension.
constexpr const char* kExtensions[] = {".json", ".txt", ""};

struct State {
    std::mutex mutex;
    fs::path root;
    std::map<std::string, std::optional<std::string>, std::less<>> cache;
};

State& Shared() {
    static State state;
    return state;
}

// Checks each part between slashes as a resource name. An empty part fails, so "/a", "a/" and
// "a//b" are all refused, while an empty folder means the root itself.
bool IsValidFolder(std::string_view folder) {
    if (folder.empty()) return true;
    size_t start = 0;
    while (true) {
        size_t slash = folder.find('/', start);
        if (!IsValidResourceName(folder.substr(start, slash - start))) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

// Names may come from outside: keep log lines on one line and short.
std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 80)) {
        auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    if (text.size() > 80) out += "...";
    return out;
}

// The zero byte keeps the parts apart, so folder "ab" with name "c" differs from "a" with "bc".
// Valid names cannot contain it, since control characters are refused.
std::string CacheKey(std::string_view folder, std::string_view name) {
    std::string key(folder);
    key += '\0';
    key += name;
    return key;
}

std::optional<fs::path> Find(const fs::path& root, std::string_view folder, std::string_view name) {
    if (root.empty() || !IsValidFolder(folder) || !IsValidResourceName(name)) return std::nullopt;
    fs::path dir = folder.empty() ? root : root / fs::path(std::string(folder));
    std::error_code ec;
    for (const char* ext : kExtensions) {
        fs::path candidate = dir / (std::string(name) + ext);
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

}  // namespace

bool IsValidResourceName(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    if (name == "." || name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

void Resources::SetRoot(const fs::path& root) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    s.root = root;
    s.cache.clear();
}

fs::path Resources::Root() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.root;
}

// Root() takes and releases the lock, and the search runs on the copy. Code already holding the
// mutex has to call Find directly, because std::mutex cannot be locked twice by one thread.
std::optional<fs::path> Resources::FindFile(std::string_view folder, std::string_view name) {
    return Find(Root(), folder, name);
}

bool Resources::Exists(std::string_view folder, std::string_view name) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    if (auto it = s.cache.find(CacheKey(folder, name)); it != s.cache.end()) return it->second.has_value();
    return Find(s.root, folder, name).has_value();
}

std::optional<std::string> Resources::LoadText(std::string_view folder, std::string_view name) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    std::string key = CacheKey(folder, name);
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;

    std::optional<std::string> text;
    std::string label = Printable(folder.empty() ? std::string(name) : Cat(folder, "/", name));
    if (s.root.empty()) {
        Log::Error(Cat("Resource not found: ", label, " (no content folder set)"));
    } else if (!IsValidFolder(folder) || !IsValidResourceName(name)) {
        Log::Warning(Cat("Resource not found: ", label, " (invalid name)"));
    } else if (auto file = Find(s.root, folder, name)) {
        std::ifstream in(*file, std::ios::binary);
        std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // An empty file gives an empty string, which callers can tell from the nullopt of a failed
        // read.
        if (in.is_open() && !in.bad())
            text = std::move(data);
        else
            Log::Error(Cat("Resource ", label, " could not be read from ", file->string()));
    } else {
        Log::Warning(Cat("Resource not found: ", label));
    }
    s.cache.emplace(std::move(key), text);
    return text;
}

void Resources::ClearCache() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    s.cache.clear();
}

}  // namespace eng
