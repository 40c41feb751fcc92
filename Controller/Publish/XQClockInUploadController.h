#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tools/Compose/XQUploadController.h"

struct ATTrendAddResult;

// Told how a clock-in record's publish ended.
class XQClockInUploadControllerDelegate {
public:
    virtual ~XQClockInUploadControllerDelegate() = default;
    // The "/trend/add" answer, whatever its status; none when the token request or an upload failed
    // (nothing was published then).
    virtual void clockInUploadControllerFinish(const std::shared_ptr<ATTrendAddResult>& result) { (void)result; }
};

// Publishes a clock-in record as a trend ("/trend/add" with the clock-in's id, "entryId" 0, "type"
// 0); its row stays in the sending state after the answer, the publish screen judges the answer.
class XQClockInUploadController final : public XQUploadController {
public:
    static std::shared_ptr<XQClockInUploadController> initWithClockInId(
        int32_t clockInId, std::vector<std::shared_ptr<XQTagImageModel>> tagImages, std::string content,
        std::vector<std::string> atUsers, std::vector<ATGoodsModel> goodsArray,
        std::weak_ptr<XQClockInUploadControllerDelegate> delegate);

    int32_t clockInId() const { return clockInId_; }

protected:
    void publishToServerWithImagesJson(const std::string& imagesJson, const std::string& videoUrl,
                                       const std::string& content, const std::string& goodsJson,
                                       const std::vector<std::string>& atUsers) override;
    void pipelineFailed() override;

private:
    XQClockInUploadController() = default;

    std::weak_ptr<XQClockInUploadControllerDelegate> delegate_;
    int32_t clockInId_ = 0;
};
