#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Util/IM/XQLiveMsgModels.h"
#include "api/users/ATUsersModel.h"
#include "kit/base/Date.h"
#include "kit/base/Json.h"
#include "kit/graphics/Image.h"

namespace kit {
class IMTextMessage;
}
struct KQUser;
class XQIMCommonModel;

// The attribute keys of private conversations and messages, and the failure notification.
inline constexpr const char* chatKeyUserIdTo = "userid_to";
inline constexpr const char* chatKeyUserNameTo = "username_to";
inline constexpr const char* chatKeyAvatarTo = "avatar_to";
inline constexpr const char* chatKeyUserIdFrom = "userid_from";
inline constexpr const char* chatKeyUserNameFrom = "username_from";
inline constexpr const char* chatKeyAvatarFrom = "avatar_from";
inline constexpr const char* chatKeyImageWidth = "image_width";
inline constexpr const char* chatKeyImageHeight = "image_height";
inline constexpr const char* chatKeyType = "type";
// A key of the chat notifications' user information only, never a message attribute.
inline constexpr const char* chatKeyUniqueId = "UniqueId";
inline constexpr const char* chatReplyFailedNotificationName = "ChatReplyFailedNotification";

// Whether a picture or avatar address that a peer sent may be loaded: http(s) only.
bool XQChatIsWebAddress(const std::string& address);

// The private message types (attribute "type").
enum class XQChatMessageType : int64_t { text = 0, picture = 1, blacklistNotice = 1001 };
inline constexpr const char* kBlacklistNoticeText = "你已被我加入黑名单";

// One message as a chat list shows it: a received, fetched or sent private message, or a live
// dialog or gift, with the flags the bubbles read and the row height a list measured once.
class XQChatMessageModel final {
public:
    XQChatMessageModel();

    std::string messageId;
    std::string content;
    ATUsersModel userInfo;
    XQChatImageModel imageModel;
    kit::Date time = 0;
    kit::ImagePtr tempImage;
    int64_t type = 0;
    bool isMyself = false;
    bool error = false;
    bool showUserName = false;
    bool showTime = true;
    bool isGiftMsg = false;
    double cellHeight = 0;

    // A received or fetched private message.
    static std::shared_ptr<XQChatMessageModel> initWithMessage(const kit::IMTextMessage& message);
    // The same, the member's own client id given (any thread).
    static std::shared_ptr<XQChatMessageModel> initWithMessage(const kit::IMTextMessage& message,
                                                               const std::string& ownClientId);
    // The member's own text.
    static std::shared_ptr<XQChatMessageModel> initWithText(const std::string& text, const KQUser& user);
    // The member's own picture, shown from `tempImage` until its upload gives it an address.
    static std::shared_ptr<XQChatMessageModel> initWithTempImage(kit::ImagePtr tempImage, kit::Size size,
                                                                 const ATUsersModel& user);
    static std::shared_ptr<XQChatMessageModel> initWithBlacklistNoticeUser(const ATUsersModel& user);
    // A live dialog or gift.
    static std::shared_ptr<XQChatMessageModel> initWithCommonModel(const XQIMCommonModel& model);

    static std::vector<std::shared_ptr<XQChatMessageModel>>
    modelsFromMessages(const std::vector<std::shared_ptr<kit::IMTextMessage>>& messages);

    // The attributes of this model sent as a private message to `targetUser` (texts left out when
    // empty, numbers always present).
    kit::Json attributes(const ATUsersModel& targetUser) const;
};

using XQChatMessageModelPtr = std::shared_ptr<XQChatMessageModel>;
