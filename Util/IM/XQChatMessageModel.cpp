#include "Util/IM/XQChatMessageModel.h"

#include <charconv>
#include <variant>

#include "Util/IM/XQChatManager.h"
#include "Util/IM/XQIMManager.h"
#include "core/KQUser.h"
#include "core/KQUtilText.h"
#include "kit/services/IMClient.h"

namespace {

std::string textAt(const kit::Json& attributes, const char* key, const std::string& fallback)
{
    if (!attributes.is_object() || !attributes.contains(key) || !attributes[key].is_string())
        return fallback;
    return attributes[key].get<std::string>();
}

int64_t integerAt(const kit::Json& attributes, const char* key)
{
    if (!attributes.is_object() || !attributes.contains(key))
        return 0;
    const kit::Json& value = attributes[key];
    if (value.is_number_integer())
        return value.get<int64_t>();
    if (value.is_number()) {
        double d = value.get<double>();
        return d > -9.2e18 && d < 9.2e18 ? static_cast<int64_t>(d) : 0;
    }
    return 0;
}

// A decimal member id; 0 for anything else.
int32_t decimalId(const std::string& text)
{
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

bool isOwnClientId(const std::string& clientId)
{
    return !clientId.empty() && clientId == XQChatManager::sharedInstance().defaultClient()->clientId();
}

} // namespace

bool XQChatIsWebAddress(const std::string& address)
{
    return address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
}

XQChatMessageModel::XQChatMessageModel() : time(kit::date::now()) {}

std::shared_ptr<XQChatMessageModel> XQChatMessageModel::initWithMessage(const kit::IMTextMessage& message)
{
    return initWithMessage(message, XQChatManager::sharedInstance().defaultClient()->clientId());
}

std::shared_ptr<XQChatMessageModel> XQChatMessageModel::initWithMessage(const kit::IMTextMessage& message,
                                                                        const std::string& ownClientId)
{
    auto model = std::make_shared<XQChatMessageModel>();
    model->messageId = message.messageId();
    model->content = message.text();
    const kit::Json& attributes = message.attributes();
    model->type = integerAt(attributes, chatKeyType);
    model->userInfo.userName = textAt(attributes, chatKeyUserNameFrom, "用户名");
    model->userInfo.icon = textAt(attributes, chatKeyAvatarFrom, "");
    model->userInfo.userId = decimalId(message.clientId());
    if (model->type == static_cast<int64_t>(XQChatMessageType::picture)) {
        model->imageModel.url = model->content;
        model->imageModel.width = integerAt(attributes, chatKeyImageWidth);
        model->imageModel.height = integerAt(attributes, chatKeyImageHeight);
    }
    model->time = static_cast<kit::Date>(message.sendTimestamp() / 1000);
    model->isMyself = !ownClientId.empty() && message.clientId() == ownClientId;
    // An own message the service refused stays marked, so that it can be sent again.
    model->error = model->isMyself && message.status() == kit::IMMessageStatus::failed;
    if (model->type == static_cast<int64_t>(XQChatMessageType::blacklistNotice))
        model->content = kBlacklistNoticeText;
    return model;
}

std::shared_ptr<XQChatMessageModel> XQChatMessageModel::initWithText(const std::string& text, const KQUser& user)
{
    auto model = std::make_shared<XQChatMessageModel>();
    model->messageId = KQUtil::genUniqueId();
    model->content = text;
    model->userInfo.userName = user.userName;
    model->userInfo.icon = user.icon;
    model->userInfo.userId = decimalId(user.userId);
    model->isMyself = true;
    return model;
}

std::shared_ptr<XQChatMessageModel> XQChatMessageModel::initWithTempImage(kit::ImagePtr tempImage, kit::Size size,
                                                                          const ATUsersModel& user)
{
    auto model = std::make_shared<XQChatMessageModel>();
    model->messageId = KQUtil::genUniqueId();
    model->userInfo = user;
    model->imageModel = XQChatImageModel("", size.width, size.height);
    model->tempImage = std::move(tempImage);
    model->type = static_cast<int64_t>(XQChatMessageType::picture);
    model->isMyself = true;
    return model;
}

std::shared_ptr<XQChatMessageModel> XQChatMessageModel::initWithBlacklistNoticeUser(const ATUsersModel& user)
{
    auto model = std::make_shared<XQChatMessageModel>();
    model->messageId = KQUtil::genUniqueId();
    model->content = kBlacklistNoticeText;
    model->userInfo = user;
    model->type = static_cast<int64_t>(XQChatMessageType::blacklistNotice);
    model->isMyself = true;
    return model;
}

std::shared_ptr<XQChatMessageModel> XQChatMessageModel::initWithCommonModel(const XQIMCommonModel& common)
{
    auto model = std::make_shared<XQChatMessageModel>();
    model->messageId = common.messageId;
    model->showTime = false;
    if (auto* dialog = std::get_if<XQLiveMsgDialogModel>(&common.attachment)) {
        model->content = dialog->content;
        model->userInfo = dialog->userInfo;
        model->imageModel = dialog->image;
        model->type = dialog->type;
        model->isMyself = isOwnClientId(std::to_string(dialog->userInfo.userId));
        if (model->type == static_cast<int64_t>(XQChatMessageType::picture))
            model->content = model->imageModel.url;
        model->showUserName = common.category() == XQIMType::CommonChat;
    } else if (auto* gift = std::get_if<XQLiveMsgGiftModel>(&common.attachment)) {
        model->content = "送给了主播 " + gift->gift.name;
        model->userInfo = gift->userInfo;
        model->isGiftMsg = true;
        model->isMyself = isOwnClientId(std::to_string(gift->userInfo.userId));
    }
    model->time = static_cast<kit::Date>(common.time);
    return model;
}

std::vector<std::shared_ptr<XQChatMessageModel>>
XQChatMessageModel::modelsFromMessages(const std::vector<std::shared_ptr<kit::IMTextMessage>>& messages)
{
    std::vector<std::shared_ptr<XQChatMessageModel>> models;
    models.reserve(messages.size());
    for (const auto& message : messages)
        if (message)
            models.push_back(initWithMessage(*message));
    return models;
}

kit::Json XQChatMessageModel::attributes(const ATUsersModel& targetUser) const
{
    kit::Json out = kit::Json::object();
    auto text = [&](const char* key, const std::string& value) {
        if (!value.empty())
            out[key] = value;
    };
    text(chatKeyUserNameFrom, userInfo.userName);
    text(chatKeyAvatarFrom, userInfo.icon);
    out[chatKeyUserIdFrom] = static_cast<int64_t>(userInfo.userId);
    text(chatKeyUserNameTo, targetUser.userName);
    text(chatKeyAvatarTo, targetUser.icon);
    out[chatKeyUserIdTo] = static_cast<int64_t>(targetUser.userId);
    out[chatKeyImageHeight] = imageModel.height;
    out[chatKeyImageWidth] = imageModel.width;
    out[chatKeyType] = type;
    return out;
}
