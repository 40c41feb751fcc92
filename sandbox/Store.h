#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "kit/base/Json.h"

namespace sandbox {

// The sandbox's sample data and state, shared by every handler and safe across the server's
// threads. Sample documents are the JSON files of the data folder, by file name without ".json"
// ("users.json" is "users"). Texts in them may hold "{{base}}", which reads as the server's base
// URL, so sample pictures point at the running sandbox.
class Store final {
public:
    // Loads every *.json file of `dataFolder` (a missing folder gives an empty store; a file that is
    // not JSON is skipped with one log line).
    explicit Store(std::string dataFolder = {});

    void setBaseUrl(std::string baseUrl);
    std::string baseUrl() const;
    const std::string& dataFolder() const { return dataFolder_; }

    // A copy of a document with "{{base}}" filled in; null when there is none.
    kit::Json get(const std::string& name) const;
    void put(const std::string& name, kit::Json document);
    // Changes a document in place under the lock (a missing one starts as null).
    void update(const std::string& name, const std::function<void(kit::Json&)>& change);

    // --- Login sessions ---------------------------------------------------------------------
    // A new login token (32 random hexadecimal digits) for the member.
    std::string createSession(int64_t userId);
    // The member of a live token, or nullopt.
    std::optional<int64_t> userForToken(const std::string& loginToken) const;
    void endSession(const std::string& loginToken);

    // --- Upload tokens of the object-storage endpoint -------------------------------------------
    std::string issueUploadToken();
    bool isUploadToken(const std::string& token) const;

private:
    std::string dataFolder_;
    std::string baseUrl_;
    std::map<std::string, kit::Json> documents_;
    std::map<std::string, int64_t> sessions_;
    std::set<std::string> uploadTokens_;
    mutable std::mutex mutex_;
};

// 32 random lower-case hexadecimal digits.
std::string randomToken();

// Replaces "{{base}}" in every text of the value.
kit::Json fillBase(const kit::Json& value, const std::string& baseUrl);

} // namespace sandbox
