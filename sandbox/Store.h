#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "kit/base/Json.h"

// Tokens, codes and keys of the sandbox's own accounts; never logged.

namespace sandbox {

// The sandbox's sample data and state, shared by every handler and safe across the server's
// threads. Sample documents are the JSON files of the data folder, by file name without ".json"
// ("users.json" is "users"). Texts in them may hold "{{base}}", which reads as the server's base
// URL, so sample pictures point at the running sandbox. A member record copied into a document
// other members are shown (an author, a mention) is read without its "mobile": only "members",
// "users" and "login" keep the numbers, for the member's own answers and the server's checks.
class Store final {
public:
    // The documents are the *.json files of `dataFolder`, each read when first asked for, so a
    // server starts without parsing its sample data (a missing folder gives an empty store; a file
    // that is not JSON reads as no document, with one log line).
    explicit Store(std::string dataFolder = {});

    // The address "{{base}}" stands for in the documents; set once, before the store serves.
    void setBaseUrl(std::string baseUrl);
    std::string baseUrl() const;
    const std::string& dataFolder() const { return dataFolder_; }

    // A copy of a document with "{{base}}" filled in; null when there is none.
    kit::Json get(const std::string& name) const;
    // The same without a copy: the document as it is now, never changed afterwards (a change to a
    // document someone still holds is made on a copy). Never a null pointer.
    std::shared_ptr<const kit::Json> view(const std::string& name) const;
    void put(const std::string& name, kit::Json document);
    // Changes a document in place under the lock (a missing one starts as null).
    void update(const std::string& name, const std::function<void(kit::Json&)>& change);

    // --- Login sessions ---------------------------------------------------------------------
    // A new login token (32 random hexadecimal digits) for the member.
    std::string createSession(int64_t userId);
    // The member of a live token, or nullopt.
    std::optional<int64_t> userForToken(const std::string& loginToken) const;
    void endSession(const std::string& loginToken);
    // The live tokens and their members.
    std::map<std::string, int64_t> sessions() const;
    // Told of every session that starts (live) or ends, outside the store's lock (the IM service
    // keeps its login table by it). Set before the store serves.
    using SessionObserver = std::function<void(int64_t userId, const std::string& loginToken, bool live)>;
    void setSessionObserver(SessionObserver observer) { sessionObserver_ = std::move(observer); }

    // --- Upload tokens of the object-storage endpoint -------------------------------------------
    // A token stores at most kUploadsPerToken files within kUploadTokenSeconds of its issue, each
    // under a key that holds nothing yet: a stored file is never replaced. (One token serves every
    // picture of one publish, so it cannot be good for a single file.)
    static constexpr int kUploadsPerToken = 32;
    static constexpr double kUploadTokenSeconds = 3600;
    std::string issueUploadToken();
    bool isUploadToken(const std::string& token) const;
    enum class UploadClaim { granted, badToken, keyTaken };
    // Reserves `key` for one upload with the token. `stored` says whether a file of the key exists
    // already (from an earlier run). A granted key stays reserved; releaseUploadKey gives it back
    // when storing the file failed.
    UploadClaim claimUploadKey(const std::string& token, const std::string& key, bool stored);
    void releaseUploadKey(const std::string& key);

    // --- SMS code checks ----------------------------------------------------------------------
    // Wrong codes a number may send before its code is void (a new code must be asked for).
    static constexpr int kCodeTries = 5;
    // Counts one check of a number's code: true when it matched and the code is not void. A match
    // clears the count; the kCodeTries-th wrong code voids the code.
    bool checkCode(const std::string& mobile, bool matches);
    // A new code was issued for the number: it has all its tries again.
    void resetCodeTries(const std::string& mobile);

private:
    std::string dataFolder_;
    std::string baseUrl_;
    // The document of `name`, read from its file on first use; the lock is held.
    std::shared_ptr<kit::Json>& documentLocked(const std::string& name) const;

    // Documents read or written so far, "{{base}}" filled in once the base is known; a name absent
    // here is read from its file when asked for. Shared with the handlers that view them.
    mutable std::map<std::string, std::shared_ptr<kit::Json>> documents_;
    std::map<std::string, int64_t> sessions_;
    SessionObserver sessionObserver_;
    struct UploadToken {
        double issued = 0; // seconds on the steady clock
        int uses = 0;
    };
    std::map<std::string, UploadToken> uploadTokens_;
    std::set<std::string> uploadKeys_; // keys stored or being stored
    std::map<std::string, int> wrongCodes_;
    mutable std::mutex mutex_;
};

// 32 random lower-case hexadecimal digits from the system's secure random source.
std::string randomToken();
// A number from low to high (inclusive), evenly, from the same source.
int randomCode(int low, int high);

// Replaces "{{base}}" in every text of the value.
kit::Json fillBase(const kit::Json& value, const std::string& baseUrl);

} // namespace sandbox
