/*
 * Runs the upload pipeline for a clock-in record and reports the end to a weakly held delegate.
 * initWithClockInId stores the record's values and starts the run at once, so callers get a
 * controller already at work. A run ends either in the answer to publishToServerWithImagesJson or
 * in pipelineFailed, and both report through the same delegate call.
 */
#include "Controller/Publish/XQClockInUploadController.h"

#include "api/trend/ATTrendAddFacade.h"

std::shared_ptr<XQClockInUploadController> XQClockInUploadController::initWithClockInId(
    int32_t clockInId, std::vector<std::shared_ptr<XQTagImageModel>> tagImages, std::string content,
    std::vector<std::string> atUsers, std::vector<ATGoodsModel> goodsArray,
    std::weak_ptr<XQClockInUploadControllerDelegate> delegate)
{
    // The constructor is private, which std::make_shared cannot reach, hence the plain new.
    auto controller = std::shared_ptr<XQClockInUploadController>(new XQClockInUploadController());
    // The id and delegate are set before publish(), since the steps it starts read them.
    controller->clockInId_ = clockInId;
    controller->delegate_ = std::move(delegate);
    controller->prepare(std::move(tagImages), std::move(content), std::move(atUsers), std::move(goodsArray),
                        Entry::leave);
    controller->publish();
    return controller;
}

void XQClockInUploadController::publishToServerWithImagesJson(const std::string& imagesJson, const std::string&,
                                                              const std::string& content, const std::string& goodsJson,
                                                              const std::vector<std::string>& atUsers)
{
    const uint64_t run = currentRun();
    std::weak_ptr<XQUploadController> weak = weak_from_this();
    ATTrendAddFacade().addclockInId(clockInId_, 0, 0, std::string(), goodsJson, imagesJson, content, std::string(),
                                    atUsers,
                                    [weak, run](std::shared_ptr<ATTrendAddResult> result, std::optional<kit::Error>,
                                                std::shared_ptr<const kit::Json>) {
                                        auto self = std::static_pointer_cast<XQClockInUploadController>(weak.lock());
                                        // An answer counts only for the run that asked: if run 1's
                                        // answer comes after run 2 has begun, it is dropped.
                                        if (!self || !self->isCurrentRun(run))
                                            return;
                                        // The result is passed on unjudged, so the delegate has to
                                        // cope with a null or a status other than 200.
                                        if (auto delegate = self->delegate_.lock())
                                            delegate->clockInUploadControllerFinish(result);
                                    });
}

void XQClockInUploadController::pipelineFailed()
{
    if (auto delegate = delegate_.lock())
        delegate->clockInUploadControllerFinish(nullptr);
}
