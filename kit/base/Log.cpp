/*
 * Formats levelled lines, writes them to stderr and, when file logging is on, to a file under the
 * app home, and masks sensitive values in JSON, queries and URLs. One mutex in a single State
 * covers the level, the file switch and the open file, so lines from different threads do not mix.
 * The file is opened by the first line that needs it and again when the home's generation changes.
 * The redact helpers hold no state and the writers do not apply them, so callers must run them
 * first.
 */
#include "kit/base/Log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/base/Text.h"

namespace kit::log {

namespace {

constexpr long kMaxFileBytes = 2 * 1024 * 1024; // beyond this the file moves to kiv.log.1

bool isTestRun()
{
    const char* test = std::getenv("KIV_TEST");
    // Unset, empty and "0" count as off; other values count as on.
    return test && *test && std::string_view(test) != "0";
}

Level initialLevel()
{
    if (const char* env = std::getenv("KIV_LOG_LEVEL")) {
        std::string_view v(env);
        if (v == "debug")
            return Level::debug;
        if (v == "info")
            return Level::info;
        if (v == "warning")
            return Level::warning;
        if (v == "error")
            return Level::error;
    }
    // Also reached when KIV_LOG_LEVEL holds something else: names match exactly, so "DEBUG" is
    // ignored.
    return isTestRun() ? Level::warning : Level::debug;
}

struct State {
    std::mutex mutex;
    // Evaluated when state() first creates the object, so later changes to the environment have no
    // effect.
    Level level = initialLevel();
    bool fileLogging = !isTestRun();
    FILE* file = nullptr;
    uint64_t fileGeneration = ~uint64_t{0};
};

State& state()
{
    static State* s = new State; // never destroyed: logging may run during static destruction
    return *s;
}

const char* tag(Level level)
{
    switch (level) {
    case Level::debug: return "D";
    case Level::info: return "I";
    case Level::warning: return "W";
    case Level::error: return "E";
    }
    return "?";
}

std::string timestamp()
{
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder within the second: 1700000000123 ms gives 123.
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
    return buffer;
}

std::string logFolder()
{
    return files::join(files::home(), "Library/Caches/logs");
}

// Opens (or reopens after a change of home) the log file; caller holds the mutex.
FILE* openFile(State& s)
{
    uint64_t generation = files::homeGeneration();
    // A failed open leaves the file null, so the next line tries again instead of giving up for
    // this generation.
    if (s.file && s.fileGeneration == generation)
        return s.file;
    if (s.file)
        std::fclose(s.file);
    s.file = nullptr;
    s.fileGeneration = generation;
    std::string folder = logFolder();
    if (!files::makeFolders(folder))
        return nullptr;
    std::string path = files::join(folder, "kiv.log");
    // Checked when the file is opened, not for each line. The rename replaces an earlier
    // kiv.log.1, so at most one old file is kept.
    if (files::fileSize(path) > kMaxFileBytes)
        std::rename(path.c_str(), (path + ".1").c_str());
    // The log is the member's own: 0600 from its creation.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    s.file = fd < 0 ? nullptr : ::fdopen(fd, "a");
    // fdopen takes over the descriptor only on success; after a failure it has to be closed here.
    if (fd >= 0 && !s.file)
        ::close(fd);
    return s.file;
}

} // namespace

void setLevel(Level level)
{
    std::lock_guard lock(state().mutex);
    state().level = level;
}

Level level()
{
    std::lock_guard lock(state().mutex);
    return state().level;
}

bool enabled(Level l)
{
    // Takes the mutex through level(), and std::mutex is not recursive, so this must not be called
    // with the lock held.
    return l >= level();
}

void setFileLogging(bool on)
{
    std::lock_guard lock(state().mutex);
    state().fileLogging = on;
}

std::string filePath()
{
    return files::join(logFolder(), "kiv.log");
}

namespace {
void appendLine(std::string& out, Level l, const std::string& stamp, std::string_view message)
{
    out += stamp;
    out += " [";
    out += tag(l);
    out += "] ";
    out += message;
    out += '\n';
}

// Writes finished lines to the log's outputs; caller holds the mutex.
void emit(State& s, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    if (!s.fileLogging)
        return;
    if (FILE* f = openFile(s)) {
        std::fwrite(text.data(), 1, text.size(), f);
        // Hands the lines to the system at once, so they are not lost in the stdio buffer if the
        // process crashes next.
        std::fflush(f);
    }
}
} // namespace

void writeLines(Level l, const std::vector<std::string>& lines)
{
    if (lines.empty())
        return;
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (l < s.level)
        return;
    // One stamp for the whole batch, taken under the lock, so its lines carry the same time and
    // stay together.
    const std::string stamp = timestamp();
    std::string text;
    for (const auto& line : lines)
        appendLine(text, l, stamp, line);
    emit(s, text);
}

void write(Level l, std::string_view message)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (l < s.level)
        return;
    std::string line = timestamp();
    line += " [";
    line += tag(l);
    line += "] ";
    line += message;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    if (!s.fileLogging)
        return;
    if (FILE* f = openFile(s)) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fflush(f);
    }
}

bool isSensitiveKey(std::string_view key)
{
    std::string k = lowercased(key);
    // Matched anywhere in the lowercased key: "loginToken" becomes "logintoken", which contains
    // "token".
    for (std::string_view word : {"token", "password", "passwd", "pwd", "secret", "signature"})
        if (k.find(word) != std::string::npos)
            return true;
    // These must be the whole key, because they also occur inside harmless ones: "sign" in
    // "design", "key" in "keyboard".
    for (std::string_view exact : {"sign", "salt", "auth", "authorization", "cookie", "key", "appkey"})
        if (k == exact)
            return true;
    return false;
}

Json redact(const Json& value)
{
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& item : value)
            out.push_back(redact(item));
        return out;
    }
    if (!value.is_object())
        return value;
    Json out = Json::object();
    for (const auto& [key, item] : value.items())
        out[key] = isSensitiveKey(key) ? Json("<redacted>") : redact(item);
    return out;
}

std::string redactQuery(std::string_view query)
{
    std::vector<std::string> pairs = split(query, "&");
    for (auto& pair : pairs) {
        size_t equals = pair.find('=');
        // Without "=" the position is npos and the whole pair becomes the key; such a pair is left
        // unchanged below.
        std::string key = pair.substr(0, equals);
        // Decoded for the test only, so an escaped name is still recognised: "to%6Ben=x" becomes
        // "to%6Ben=<redacted>". A key that cannot be unescaped is tested as written.
        std::string decoded = percentUnescape(replaceOccurrences(key, "+", " ")).value_or(key);
        if (equals != std::string::npos && isSensitiveKey(decoded))
            pair = key + "=<redacted>";
    }
    return join(pairs, "&");
}

std::string redactUrl(std::string_view url)
{
    size_t question = url.find('?');
    if (question == std::string_view::npos)
        return std::string(url);
    size_t hash = url.find('#', question);
    // The query ends before "#": in "u?b=1#c" the marks are at 1 and 5, so the length is 5 - 1 - 1
    // = 3, "b=1".
    std::string query(
        url.substr(question + 1, hash == std::string_view::npos ? std::string_view::npos : hash - question - 1));
    std::string out(url.substr(0, question + 1));
    out += redactQuery(query);
    if (hash != std::string_view::npos)
        out += url.substr(hash);
    return out;
}

} // namespace kit::log
