/*
 * Turns a share request into a JSON record and appends it to the outbox file, with its pictures
 * stored as separate files. record() builds the entry under the lock, has picture() write and
 * describe each picture, and appends the line last, so that a line appears only after its pictures
 * have been dealt with. requests() reads the same file back through readJsonLines().
 */
#include "kit/services/ShareOutbox.h"

#include "kit/base/Clock.h"
#include "kit/base/Crypto.h"
#include "kit/base/Files.h"
#include "kit/base/Text.h"
#include "kit/services/ServiceFiles.h"

namespace kit {

const char* shareContentKindName(ShareContentKind kind)
{
    switch (kind) {
    case ShareContentKind::text: return "text";
    case ShareContentKind::image: return "image";
    case ShareContentKind::webpage: return "webpage";
    }
    // Reached only with a value outside the enum.
    return "text";
}

ShareOutbox::ShareOutbox(std::string folder) : folder_(std::move(folder)) {}

// No bytes give a JSON null. Otherwise the file is named from the record's id and the role: id
// "ab12" with role "thumb" gives "ab12-thumb.bin".
Json ShareOutbox::picture(const std::string& id, const char* role, const std::string& bytes)
{
    if (bytes.empty())
        return nullptr;
    const std::string name = id + "-" + role + ".bin";
    Json item = Json::object();
    // An empty name marks a picture that could not be written; size and MD5 still describe the
    // bytes of the message.
    item["file"] = files::writeAtomically(files::join(picturesFolder(), name), bytes) ? name : std::string();
    item["bytes"] = bytes.size();
    item["md5"] = md5Hex(bytes);
    return item;
}

Json ShareOutbox::record(const std::string& sdk, const std::string& target, const ShareMessage& message, bool delivered)
{
    std::lock_guard lock(mutex_);
    const std::string id = uuidString();
    Json entry = Json::object();
    entry["id"] = id;
    entry["time"] = Clock::now();
    entry["sdk"] = sdk;
    entry["target"] = target;
    entry["delivered"] = delivered;
    entry["kind"] = shareContentKindName(message.kind);
    entry["text"] = message.text;
    entry["title"] = message.title;
    entry["description"] = message.description;
    entry["url"] = message.url;
    entry["imageURL"] = message.imageURL;
    entry["image"] = picture(id, "image", message.imageData);
    entry["thumb"] = picture(id, "thumb", message.thumbData);
    if (!message.authorizeRedirectURI.empty() || !message.authorizeScope.empty())
        entry["authorize"] = {{"redirectURI", message.authorizeRedirectURI}, {"scope", message.authorizeScope}};
    // The token itself is a secret: the record says only whether one went along.
    entry["accessToken"] = !message.accessToken.empty();
    services::appendJsonLine(path(), entry);
    return entry;
}

std::vector<Json> ShareOutbox::requests() const
{
    return services::readJsonLines(path());
}

std::string ShareOutbox::path() const
{
    return files::join(folder_, "share-outbox.jsonl");
}
std::string ShareOutbox::picturesFolder() const
{
    return files::join(folder_, "share-outbox");
}

} // namespace kit
