#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Util/IM/XQChatMessageModel.h"
#include "kit/base/Date.h"
#include "kit/base/Json.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Geometry.h"

namespace kit {
class IMConversation;
class IMTextMessage;
} // namespace kit

// One row of the private-message list: a conversation with one other member, that member's name,
// avatar and id, the time of the latest activity, the last message and the unread count.
//
// The other member's id is the conversation's other member (never an attribute, which anybody
// who creates a conversation may fill); the attributes only name and picture them.
class XQChatConversListModel final {
public:
    // A row from a stored, keyed conversation record, with its live conversation (main thread).
    explicit XQChatConversListModel(const kit::Json& keyedConversation);
    // The same without the live conversation, for a member's client id, on any thread (the list
    // reads the cache off the main thread and attaches the conversations on it).
    XQChatConversListModel(const kit::Json& keyedConversation, const std::string& ownClientId);
    // The live conversation of the record, from the member's client (main thread).
    void attachConversation();

    std::shared_ptr<kit::IMConversation> conversation;
    std::shared_ptr<XQChatMessageModel> lastMsgModel;
    std::string conversationId;
    int64_t userId = 0;
    std::string userName = "用户名";
    std::string avatarUrl;
    kit::Date time = 0;
    double cellHeight = 0;
    int64_t unread = 0;

    // The message becomes the last message, its send time (whole seconds) the row's time.
    void updateLastMessage(const kit::IMTextMessage& message);

private:
    void read(const kit::Json& keyed, const std::string& ownClientId);
    kit::Json keyed_;
    std::string ownClientId_;
};

using XQChatConversListModelPtr = std::shared_ptr<XQChatConversListModel>;

// The size of a text in a font, wrapped at the width and unbounded in height, unrounded.
kit::Size vexorTextSize(double maxWidth, const kit::Font& font, const std::string& text);
