/*
 * Fills a chat list entry from the JSON form of a conversation, and measures text for layout. Both
 * constructors go through read, which takes the other member's name, avatar and id and a time from
 * the JSON. The one-argument constructor then attaches the client's conversation object, built
 * from the JSON that read has kept, so read must run first. updateLastMessage later replaces the
 * last message and the time, using the client id stored by read.
 */
#include "Util/IM/XQChatConversListModel.h"

#include <charconv>
#include <limits>

#include "Util/IM/XQChatManager.h"
#include "kit/graphics/AttributedString.h"
#include "kit/services/IMClient.h"

namespace {

// Accepts the text only as a whole: "42" gives 42, while "42a", an empty text or a number beyond
// 64 bits gives 0.
int64_t decimal(const std::string& text)
{
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

std::string textOf(const kit::Json& object, const char* key)
{
    return object.contains(key) && object[key].is_string() ? object[key].get<std::string>() : std::string();
}

} // namespace

XQChatConversListModel::XQChatConversListModel(const kit::Json& keyed)
{
    read(keyed, XQChatManager::sharedInstance().defaultClient()->clientId());
    attachConversation();
}

// Takes the own client id from the caller, so the chat manager is not asked and no conversation is
// attached here.
XQChatConversListModel::XQChatConversListModel(const kit::Json& keyed, const std::string& ownClientId)
{
    read(keyed, ownClientId);
}

void XQChatConversListModel::attachConversation()
{
    if (!conversation && keyed_.is_object())
        conversation = XQChatManager::sharedInstance().defaultClient()->conversationWithKeyedConversation(keyed_);
}

void XQChatConversListModel::read(const kit::Json& keyed, const std::string& self)
{
    keyed_ = keyed;
    ownClientId_ = self;
    // Stays in place when the JSON is not an object or has neither timestamp.
    time = kit::date::now();
    if (!keyed.is_object())
        return;
    const kit::Json& attributes = keyed.contains("attributes") ? keyed["attributes"] : kit::Json(nullptr);
    const std::string creator = textOf(keyed, "creator");
    if (attributes.is_object()) {
        // The creator reads the "To" keys and the other member the "From" keys, so each sees the
        // other's name and avatar.
        const bool mine = !creator.empty() && creator == self;
        const char* nameKey = mine ? chatKeyUserNameTo : chatKeyUserNameFrom;
        const char* avatarKey = mine ? chatKeyAvatarTo : chatKeyAvatarFrom;
        if (attributes.contains(nameKey) && attributes[nameKey].is_string())
            userName = attributes[nameKey].get<std::string>();
        if (attributes.contains(avatarKey) && attributes[avatarKey].is_string())
            avatarUrl = attributes[avatarKey].get<std::string>();
        conversationId = textOf(keyed, "conversationId");
        // The other member is the conversation's member who is not this client.
        if (keyed.contains("members") && keyed["members"].is_array())
            for (const auto& member : keyed["members"])
                if (member.is_string() && member.get<std::string>() != self)
                    userId = decimal(member.get<std::string>());
    }
    // A missing or non-integer value gives 0, which counts as absent below. Milliseconds become
    // whole seconds: 1999 gives 1.
    auto ms = [&](const char* key) -> int64_t {
        return keyed.contains(key) && keyed[key].is_number_integer() ? keyed[key].get<int64_t>() : 0;
    };
    if (int64_t last = ms("lastMessageAt"))
        time = static_cast<kit::Date>(last / 1000);
    else if (int64_t created = ms("createAt"))
        time = static_cast<kit::Date>(created / 1000);
}

void XQChatConversListModel::updateLastMessage(const kit::IMTextMessage& message)
{
    lastMsgModel = XQChatMessageModel::initWithMessage(message, ownClientId_);
    time = static_cast<kit::Date>(message.sendTimestamp() / 1000);
}

// The height is left unbounded, so only maxWidth limits the lines.
kit::Size vexorTextSize(double maxWidth, const kit::Font& font, const std::string& text)
{
    kit::TextAttributes attributes;
    attributes.font = font;
    kit::AttributedString string(text, attributes);
    kit::Rect rect = string.boundingRect({maxWidth, std::numeric_limits<double>::max()},
                                         kit::usesLineFragmentOrigin | kit::usesFontLeading);
    return rect.size;
}
