#pragma once

#include <string>
#include <string_view>
#include <vector>

// Levelled logging to stderr and to Library/Caches/logs/kiv.log under the app home. Thread-safe.
// Never pass a token, a password, a signature or a request's parameters: run them through the
// redact helpers first.
namespace kit {
class Json;
} // namespace kit

namespace kit::log {

enum class Level { debug, info, warning, error };

void write(Level level, std::string_view message);
// Several lines at one level, each as write would put it, written out together (one write to each
// of the log's outputs rather than one per line: a burst of lines from one place).
void writeLines(Level level, const std::vector<std::string>& lines);
inline void debug(std::string_view message)
{
    write(Level::debug, message);
}
inline void info(std::string_view message)
{
    write(Level::info, message);
}
inline void warning(std::string_view message)
{
    write(Level::warning, message);
}
inline void error(std::string_view message)
{
    write(Level::error, message);
}

// Messages below the level are dropped. The default is debug; with KIV_TEST=1 in the environment
// it is warning, and KIV_LOG_LEVEL (debug, info, warning, error) overrides both.
void setLevel(Level level);
Level level();
bool enabled(Level level);

// The log file is written unless KIV_TEST=1; tests that want it switch it on.
void setFileLogging(bool on);
// Path of the current log file (under the current home).
std::string filePath();

// True for keys whose values must never reach a log: tokens, passwords and signatures (token,
// loginToken, accessToken, password, pwd, oldPwd, sign, signature, secret, salt ...; any case).
bool isSensitiveKey(std::string_view key);
// A copy of a JSON value with the values of sensitive keys, at any depth, replaced by "<redacted>".
Json redact(const Json& value);
// A query string or form body ("a=1&token=x") with the values of sensitive keys replaced.
std::string redactQuery(std::string_view query);
// A URL whose query is redacted; the part before "?" stays.
std::string redactUrl(std::string_view url);

} // namespace kit::log
