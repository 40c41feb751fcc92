#include "sandbox/Store.h"

#include <cstdio>
#include <random>

#include "kit/base/Files.h"
#include "kit/base/Text.h"

namespace sandbox {

std::string randomToken()
{
    static std::mutex mutex;
    static std::random_device device;
    static std::mt19937_64 engine(device());
    std::lock_guard lock(mutex);
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 32; ++i)
        out += digits[engine() % 16];
    return out;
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

Store::Store(std::string dataFolder) : dataFolder_(std::move(dataFolder))
{
    if (dataFolder_.empty() || !kit::files::isDirectory(dataFolder_))
        return;
    for (const auto& name : kit::files::enumerate(dataFolder_)) {
        if (!name.ends_with(".json"))
            continue;
        auto text = kit::files::read(kit::files::join(dataFolder_, name));
        auto document = text ? kit::json::parse(*text) : std::nullopt;
        if (!document) {
            std::fprintf(stderr, "sandbox: skipping %s, not JSON\n", name.c_str());
            continue;
        }
        documents_[name.substr(0, name.size() - 5)] = std::move(*document);
    }
}

void Store::setBaseUrl(std::string baseUrl)
{
    std::lock_guard lock(mutex_);
    baseUrl_ = std::move(baseUrl);
}

std::string Store::baseUrl() const
{
    std::lock_guard lock(mutex_);
    return baseUrl_;
}

kit::Json Store::get(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    auto it = documents_.find(name);
    if (it == documents_.end())
        return nullptr;
    return fillBase(it->second, baseUrl_);
}

void Store::put(const std::string& name, kit::Json document)
{
    std::lock_guard lock(mutex_);
    documents_[name] = std::move(document);
}

void Store::update(const std::string& name, const std::function<void(kit::Json&)>& change)
{
    std::lock_guard lock(mutex_);
    change(documents_[name]);
}

std::string Store::createSession(int64_t userId)
{
    std::string token = randomToken();
    std::lock_guard lock(mutex_);
    sessions_[token] = userId;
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

void Store::endSession(const std::string& loginToken)
{
    std::lock_guard lock(mutex_);
    sessions_.erase(loginToken);
}

std::string Store::issueUploadToken()
{
    std::string token = randomToken();
    std::lock_guard lock(mutex_);
    uploadTokens_.insert(token);
    return token;
}

bool Store::isUploadToken(const std::string& token) const
{
    std::lock_guard lock(mutex_);
    return uploadTokens_.count(token) != 0;
}

} // namespace sandbox
