#include "sandbox/Store.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include <sys/random.h>

#include "kit/base/Files.h"
#include "kit/base/Text.h"

namespace sandbox {

namespace {

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Fills the buffer from the kernel's random source (the one behind /dev/urandom).
void secureRandom(unsigned char* buffer, size_t size)
{
    size_t filled = 0;
    while (filled < size) {
        ssize_t n = ::getrandom(buffer + filled, size - filled, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Without a secure source no token may be made: a guessable one would be worse.
            std::fprintf(stderr, "sandbox: no secure random source\n");
            std::abort();
        }
        filled += static_cast<size_t>(n);
    }
}

// The documents that hold members' sign-in data as such: the members' own records, the accounts and
// the login state. Every other document carries copies of member records (authors, mentions,
// likers) that any member is shown.
bool holdsSignInData(const std::string& name)
{
    return name == "members" || name == "users" || name == "login";
}

// Drops the mobile number of every member record copied into a document others are shown.
void dropCopiedMobiles(kit::Json& value)
{
    if (value.is_array()) {
        for (auto& element : value)
            dropCopiedMobiles(element);
        return;
    }
    if (!value.is_object())
        return;
    if (value.contains("userId"))
        value.erase("mobile");
    for (auto it = value.begin(); it != value.end(); ++it)
        dropCopiedMobiles(it.value());
}

} // namespace

std::string randomToken()
{
    unsigned char bytes[16];
    secureRandom(bytes, sizeof bytes);
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char byte : bytes) {
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

int randomCode(int low, int high)
{
    const uint32_t span = static_cast<uint32_t>(high - low + 1);
    // Rejects the top of the range that would favour small codes.
    const uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    uint32_t value;
    do {
        secureRandom(reinterpret_cast<unsigned char*>(&value), sizeof value);
    } while (value >= limit);
    return low + static_cast<int>(value % span);
}

kit::Json fillBase(const kit::Json& value, const std::string& baseUrl)
{
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text.find("{{base}}") == std::string::npos)
            return value;
        return kit::replaceOccurrences(text, "{{base}}", baseUrl);
    }
    if (value.is_array()) {
        kit::Json out = kit::Json::array();
        for (const auto& element : value)
            out.push_back(fillBase(element, baseUrl));
        return out;
    }
    if (value.is_object()) {
        kit::Json out = kit::Json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            out[it.key()] = fillBase(it.value(), baseUrl);
        return out;
    }
    return value;
}

namespace {

// Fills "{{base}}" in where it stands, without copying the rest.
void fillBaseInPlace(kit::Json& value, const std::string& baseUrl)
{
    if (value.is_string()) {
        auto& text = value.get_ref<std::string&>();
        if (text.find("{{base}}") != std::string::npos)
            text = kit::replaceOccurrences(text, "{{base}}", baseUrl);
    } else if (value.is_array() || value.is_object()) {
        for (auto& element : value)
            fillBaseInPlace(element, baseUrl);
    }
}

} // namespace

Store::Store(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {}

std::shared_ptr<kit::Json>& Store::documentLocked(const std::string& name) const
{
    auto it = documents_.find(name);
    if (it != documents_.end())
        return it->second;
    auto& slot = documents_[name];
    slot = std::make_shared<kit::Json>();
    kit::Json& document = *slot;
    // Names come from the handlers; one that could leave the folder reads as no document.
    const bool plainName = !name.empty() && name.front() != '.' && name.find('/') == std::string::npos;
    if (dataFolder_.empty() || !plainName)
        return slot;
    const std::string path = kit::files::join(dataFolder_, name + ".json");
    if (!kit::files::exists(path))
        return slot;
    auto text = kit::files::read(path);
    // Read on a thread of its own: the JSON reader keeps its buffers (about 14 bytes for each byte
    // of the largest text a thread has read) with the thread, and a server thread would keep a
    // document's for the rest of the process, which is the application's in the embedded setup.
    std::optional<kit::Json> parsed;
    if (text)
        std::thread([&] { parsed = kit::json::parse(*text); }).join();
    if (!parsed) {
        std::fprintf(stderr, "sandbox: skipping %s.json, not JSON\n", name.c_str());
        return slot;
    }
    document = std::move(*parsed);
    if (!holdsSignInData(name))
        dropCopiedMobiles(document);
    if (!baseUrl_.empty())
        fillBaseInPlace(document, baseUrl_);
    return slot;
}

void Store::setBaseUrl(std::string baseUrl)
{
    std::lock_guard lock(mutex_);
    baseUrl_ = std::move(baseUrl);
    if (baseUrl_.empty())
        return;
    for (auto& [name, document] : documents_) {
        if (document.use_count() > 1)
            document = std::make_shared<kit::Json>(*document);
        fillBaseInPlace(*document, baseUrl_);
    }
}

std::string Store::baseUrl() const
{
    std::lock_guard lock(mutex_);
    return baseUrl_;
}

kit::Json Store::get(const std::string& name) const
{
    return *view(name);
}

std::shared_ptr<const kit::Json> Store::view(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    const auto& document = documentLocked(name);
    // Without a base the placeholder is filled with nothing, in a copy (the base may come later).
    if (baseUrl_.empty())
        return std::make_shared<const kit::Json>(fillBase(*document, baseUrl_));
    return document;
}

void Store::put(const std::string& name, kit::Json document)
{
    std::lock_guard lock(mutex_);
    if (!baseUrl_.empty())
        fillBaseInPlace(document, baseUrl_);
    documents_[name] = std::make_shared<kit::Json>(std::move(document));
}

void Store::update(const std::string& name, const std::function<void(kit::Json&)>& change)
{
    std::lock_guard lock(mutex_);
    auto& document = documentLocked(name);
    // A handler may still hold what view() gave it: the change goes to a copy.
    if (document.use_count() > 1)
        document = std::make_shared<kit::Json>(*document);
    change(*document);
    if (!baseUrl_.empty())
        fillBaseInPlace(*document, baseUrl_);
}

std::string Store::createSession(int64_t userId)
{
    std::string token = randomToken();
    {
        std::lock_guard lock(mutex_);
        sessions_[token] = userId;
    }
    if (sessionObserver_)
        sessionObserver_(userId, token, true);
    return token;
}

std::optional<int64_t> Store::userForToken(const std::string& loginToken) const
{
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(loginToken);
    if (it == sessions_.end())
        return std::nullopt;
    return it->second;
}

std::map<std::string, int64_t> Store::sessions() const
{
    std::lock_guard lock(mutex_);
    return sessions_;
}

void Store::endSession(const std::string& loginToken)
{
    std::optional<int64_t> ended;
    {
        std::lock_guard lock(mutex_);
        auto it = sessions_.find(loginToken);
        if (it == sessions_.end())
            return;
        ended = it->second;
        sessions_.erase(it);
    }
    if (sessionObserver_)
        sessionObserver_(*ended, loginToken, false);
}

std::string Store::issueUploadToken()
{
    std::string token = randomToken();
    double now = steadySeconds();
    std::lock_guard lock(mutex_);
    std::erase_if(uploadTokens_, [now](const auto& entry) { return now - entry.second.issued > kUploadTokenSeconds; });
    uploadTokens_[token] = UploadToken{now, 0};
    return token;
}

bool Store::isUploadToken(const std::string& token) const
{
    std::lock_guard lock(mutex_);
    auto it = uploadTokens_.find(token);
    return it != uploadTokens_.end() && steadySeconds() - it->second.issued <= kUploadTokenSeconds &&
           it->second.uses < kUploadsPerToken;
}

Store::UploadClaim Store::claimUploadKey(const std::string& token, const std::string& key, bool stored)
{
    std::lock_guard lock(mutex_);
    auto it = uploadTokens_.find(token);
    if (it == uploadTokens_.end() || steadySeconds() - it->second.issued > kUploadTokenSeconds ||
        it->second.uses >= kUploadsPerToken)
        return UploadClaim::badToken;
    if (stored || uploadKeys_.count(key))
        return UploadClaim::keyTaken;
    ++it->second.uses;
    uploadKeys_.insert(key);
    return UploadClaim::granted;
}

void Store::releaseUploadKey(const std::string& key)
{
    std::lock_guard lock(mutex_);
    uploadKeys_.erase(key);
}

bool Store::checkCode(const std::string& mobile, bool matches)
{
    std::lock_guard lock(mutex_);
    int& wrong = wrongCodes_[mobile];
    if (wrong >= kCodeTries)
        return false;
    if (matches) {
        wrongCodes_.erase(mobile);
        return true;
    }
    ++wrong;
    return false;
}

void Store::resetCodeTries(const std::string& mobile)
{
    std::lock_guard lock(mutex_);
    wrongCodes_.erase(mobile);
}

} // namespace sandbox
