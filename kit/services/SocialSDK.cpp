/*
 * Holds what the social SDKs have in common: taking the addresses that come back from a social app
 * and recording the shares that go out. An incoming address is matched by scheme against the
 * subclass's urlScheme(), and its query fields go to onResponse. An outgoing share goes to the
 * outbox whether or not it counts as delivered.
 */
#include "kit/services/SocialSDK.h"

#include <cstdlib>

#include "kit/base/Text.h"

namespace kit {
namespace {

// The list's entries are trimmed and lower-cased but name is not, so name must be lower case: " QQ
// ,weibo" matches "qq".
bool listedAsMissing(const std::string& name)
{
    const char* missing = std::getenv("KIV_SOCIAL_MISSING");
    if (!missing)
        return false;
    for (const auto& item : split(missing, ",")) {
        if (lowercased(trim(item)) == name)
            return true;
    }
    return false;
}

} // namespace

// name_ is declared before installed_, so it is already set when the lookup reads it; the
// parameter has been moved from by then.
SocialSDK::SocialSDK(std::string name, std::string folder)
    : name_(std::move(name)), installed_(!listedAsMissing(name_)), outbox_(std::move(folder))
{}

bool SocialSDK::registerApp(const std::string& appId)
{
    if (appId.empty())
        return false;
    appId_ = appId;
    return true;
}

std::string SocialSDK::schemeOf(const std::string& url)
{
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return {};
    return lowercased(url.substr(0, colon));
}

// The query "a=1&b&=x#c" first loses "#c" and then gives a = "1" and b = "". The pair with no key
// is dropped, as is one that percentUnescape() rejects. A repeated key keeps its last value.
Json SocialSDK::queryFields(const std::string& url)
{
    Json fields = Json::object();
    const auto question = url.find('?');
    if (question == std::string::npos)
        return fields;
    std::string query = url.substr(question + 1);
    if (const auto hash = query.find('#'); hash != std::string::npos)
        query.resize(hash);
    for (const auto& pair : split(query, "&")) {
        if (pair.empty())
            continue;
        const auto equals = pair.find('=');
        const std::string key = pair.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
        const auto plainKey = percentUnescape(key);
        const auto plainValue = percentUnescape(value);
        if (plainKey && plainValue && !plainKey->empty())
            fields[*plainKey] = *plainValue;
    }
    return fields;
}

bool SocialSDK::handleOpenURL(const std::string& url)
{
    const std::string scheme = urlScheme();
    if (scheme.empty() || schemeOf(url) != lowercased(scheme))
        return false;
    if (onResponse)
        onResponse(queryFields(url));
    return true;
}

bool SocialSDK::send(const std::string& target, const ShareMessage& message, bool delivered)
{
    outbox_.record(name_, target, message, delivered);
    return delivered;
}

} // namespace kit
