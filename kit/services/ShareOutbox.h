#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "kit/base/Json.h"

namespace kit {

// What a share request carries to a social app. Pictures are encoded bytes (PNG or JPEG).
enum class ShareContentKind {
    text,
    image,
    webpage, // a link card: title, description, address and a thumbnail
};

struct ShareMessage {
    ShareContentKind kind = ShareContentKind::text;
    std::string text;
    std::string title;
    std::string description;
    std::string url;
    std::string imageData;
    std::string thumbData;
    std::string imageURL; // a preview picture given by its address
    // Weibo: the authorisation request that goes with a message (the redirect address registered
    // with Weibo and the scope) and the access token held for it, if any.
    std::string authorizeRedirectURI;
    std::string authorizeScope;
    std::string accessToken;
};

const char* shareContentKindName(ShareContentKind kind);

// Where the social SDK stand-ins leave the share requests that reach them: one JSON line per
// request in "share-outbox.jsonl" of the services folder, with every field of the message; the
// pictures are written beside it into "share-outbox/" and named in the record with their size and
// MD5. Thread-safe.
class ShareOutbox final {
public:
    explicit ShareOutbox(std::string folder);

    // Records a request to `sdk` ("wechat", "qq", "weibo") for `target` ("session", "timeline",
    // "qq", "weibo"); `delivered` says whether the target app was there to take it. Returns the
    // record as written.
    Json record(const std::string& sdk, const std::string& target, const ShareMessage& message, bool delivered);

    // Every request recorded so far, oldest first.
    std::vector<Json> requests() const;

    std::string path() const;
    std::string picturesFolder() const;

private:
    Json picture(const std::string& id, const char* role, const std::string& bytes);

    std::mutex mutex_;
    std::string folder_;
};

} // namespace kit
