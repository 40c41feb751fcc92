#pragma once

#include <memory>
#include <string>

#include "Util/IM/XQChatMessageModel.h"
#include "kit/graphics/Image.h"

inline constexpr const char* chatImageUploadProgressNotificationName = "ChatImageUploadProgressNotification";
inline constexpr const char* chatImageUploadFailedNotificationName = "ChatImageUploadFailedNotification";

class XQChatImageUploadControllerDelegate {
public:
    virtual ~XQChatImageUploadControllerDelegate() = default;
    // The picture is stored; the model carries its address.
    virtual void chatImageUploadDidFinish(const std::shared_ptr<XQChatMessageModel>& model) = 0;
};

// Uploads the picture of one outgoing chat picture message: a token, then the bytes under the
// key = the message's id; progress and failure go out as notifications naming the message's id
// ("UniqueId"). When stored, the preview and the full picture go into the image cache (at bubble
// size and at full size), the model gets the address (token domain + "/" + key) and the delegate
// is told. Runs once; main thread.
class XQChatImageUploadController final : public std::enable_shared_from_this<XQChatImageUploadController> {
public:
    static std::shared_ptr<XQChatImageUploadController> init(std::shared_ptr<XQChatMessageModel> messageModel,
                                                             kit::ImagePtr originImage, std::string imageData);

    void upload();

    std::weak_ptr<XQChatImageUploadControllerDelegate> delegate;
    const kit::ImagePtr& originImage() const { return originImage_; }
    void setOriginImage(kit::ImagePtr image) { originImage_ = std::move(image); }
    const std::shared_ptr<XQChatMessageModel>& messageModel() const { return messageModel_; }

    XQChatImageUploadController(std::shared_ptr<XQChatMessageModel> messageModel, kit::ImagePtr originImage,
                                std::string imageData);

private:
    void tokenAnswered(const std::string& token, const std::string& domain);
    void failed();

    std::shared_ptr<XQChatMessageModel> messageModel_;
    std::string imageData_;
    kit::ImagePtr originImage_;
};
