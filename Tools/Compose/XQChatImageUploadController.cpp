/*
 * Moves one picture from memory to storage in two asynchronous steps: a token request, then a put
 * of the bytes whose callback updates the image cache, the model and the delegate in that order.
 * The callbacks hold shared pointers to the uploader, so it lives until they are released, whoever
 * else lets it go. Failures of either step meet in failed(), which posts a notification; success
 * reaches the delegate instead.
 */
#include "Tools/Compose/XQChatImageUploadController.h"

#include "api/client/ATClientQiNiuTokenFacade.h"
#include "core/KQUtilImages.h"
#include "kit/base/NotificationCenter.h"
#include "kit/net/ImageCache.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/UploadManager.h"

std::shared_ptr<XQChatImageUploadController> XQChatImageUploadController::init(
    std::shared_ptr<XQChatMessageModel> messageModel, kit::ImagePtr originImage, std::string imageData)
{
    // upload() and failed() call shared_from_this(), which throws std::bad_weak_ptr unless a
    // shared_ptr owns the object, so create uploaders here and not on the stack.
    return std::make_shared<XQChatImageUploadController>(std::move(messageModel), std::move(originImage),
                                                          std::move(imageData));
}

XQChatImageUploadController::XQChatImageUploadController(std::shared_ptr<XQChatMessageModel> messageModel,
                                                         kit::ImagePtr originImage, std::string imageData)
    : messageModel_(std::move(messageModel)), imageData_(std::move(imageData)), originImage_(std::move(originImage))
{}

void XQChatImageUploadController::failed()
{
    // The delegate is not called on failure, and the model keeps its content and url, which are
    // written only after a stored upload.
    kit::NotificationCenter::defaultCenter().post(chatImageUploadFailedNotificationName, shared_from_this(),
                                                  kit::Json{{chatKeyUniqueId, messageModel_->messageId}});
}

void XQChatImageUploadController::upload()
{
    auto self = shared_from_this(); // the token answer keeps the uploader alive
    ATClientQiNiuTokenFacade().qiNiuTokenCompletion(
        [self](std::shared_ptr<ATClientQiNiuTokenResult> result, std::optional<kit::Error> error,
               kit::LazyJson) {
            // The null test on result must precede the reads through it. An empty domain counts as
            // failure too, since the address would otherwise be just "/" and the id.
            if (error || !result || result->status != 200 || result->data.qiNiuToken.empty() ||
                result->data.domain.empty()) {
                self->failed();
                return;
            }
            self->tokenAnswered(result->data.qiNiuToken, result->data.domain);
        });
}

void XQChatImageUploadController::tokenAnswered(const std::string& token, const std::string& domain)
{
    const std::string key = messageModel_->messageId;
    const std::string address = domain + "/" + key;
    auto self = shared_from_this();
    kit::net::UploadOption option;
    option.mimeType = "image/jpeg";
    option.progress = [self](const std::string&, double percent) {
        kit::NotificationCenter::defaultCenter().post(
            chatImageUploadProgressNotificationName, self,
            kit::Json{{chatKeyUniqueId, self->messageModel_->messageId}, {"Progress", static_cast<float>(percent)}});
    };
    kit::net::UploadManager::shared().putData(
        imageData_, key, token,
        [self, address](const kit::net::UploadResponseInfo& info, const std::string&, const std::optional<kit::Json>&) {
            if (info.statusCode != 200) {
                self->failed();
                return;
            }
            auto& cache = kit::net::ImageLoader::shared().imageCache();
            auto& model = *self->messageModel_;
            // The preview is cached under a key derived from the address and its own size, the
            // full picture under the plain address; whichever image is null is skipped.
            if (model.tempImage)
                cache.store(model.tempImage, std::string(),
                            KQUtil::matchUrl(address, model.tempImage->size(), false, false));
            if (self->originImage_)
                cache.store(self->originImage_, self->imageData_, address);
            // Both fields are set before the delegate runs, so it already sees the address. They
            // are set even when the delegate is gone.
            model.content = address;
            model.imageModel.url = address;
            if (auto delegate = self->delegate.lock())
                delegate->chatImageUploadDidFinish(self->messageModel_);
        },
        option);
}
