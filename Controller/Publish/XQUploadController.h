#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/goods/ATGoodsModel.h"
#include "api/trend/ATTrendModel.h"
#include "core/XQTagImageModel.h"

class XQPublishCell;
class XQUploadController;

// The screen that keeps running uploads (the trends home). After a successful publish it is told
// twice: 2 s later with onlyInsert true (show the new trend), 10 s after that with false (the row
// goes).
class XQUploadControllerOwner {
public:
    virtual ~XQUploadControllerOwner() = default;
    virtual void removePublishController(const std::shared_ptr<XQUploadController>& controller,
                                         const ATTrendModel& trend, bool onlyInsert) = 0;
};

// The upload of one trend: an upload token ("/client/qiNiuToken"), each picture (or the video)
// to object storage under a generated key, then "/trend/add" with the pictures-with-tags JSON and
// the publish session's "entryId". Its progress row shows the state; a refused token (729) shows
// its message in the row, any failure leaves the row failed with retry and delete.
class XQUploadController final : public std::enable_shared_from_this<XQUploadController> {
public:
    static constexpr int kStatusTokenRefused = 729;
    static constexpr double kInsertDelay = 2;
    static constexpr double kRemoveDelay = 10;

    static std::shared_ptr<XQUploadController> initWithTagImages(
        std::vector<std::shared_ptr<XQTagImageModel>> tagImages, std::string voteTitles, std::string content,
        std::vector<std::string> atUsers, std::vector<ATGoodsModel> goodsArray,
        std::weak_ptr<XQUploadControllerOwner> owner);
    static std::shared_ptr<XQUploadController> initWithVideoUrl(std::string videoPath, std::string content,
                                                                std::vector<std::string> atUsers,
                                                                std::vector<ATGoodsModel> goodsArray,
                                                                std::weak_ptr<XQUploadControllerOwner> owner);

    // The progress row, screen width x 70, made on first use.
    std::shared_ptr<XQPublishCell> cell();
    // Runs the upload (again) from the token request.
    void publish();
    // Shares the published trend to target 1 to 4 (WeChat friends, Moments, QQ, Weibo).
    void shareThrendsToTarget(int64_t target);
    const std::optional<ATTrendModel>& publishedTrend() const { return published_; }

private:
    XQUploadController() = default;
    void fail(const std::string& message);
    void uploadNext(const std::string& token, const std::string& domain, size_t index);
    void sendAdd();
    void succeeded(const ATTrendModel& trend);

    std::vector<std::shared_ptr<XQTagImageModel>> tagImages_;
    std::string videoPath_;
    std::string videoUrl_;
    std::string voteTitles_;
    std::string content_;
    std::vector<std::string> atUsers_;
    std::vector<ATGoodsModel> goodsArray_;
    std::weak_ptr<XQUploadControllerOwner> owner_;
    std::shared_ptr<XQPublishCell> cell_;
    std::optional<ATTrendModel> published_;
    uint64_t run_ = 0; // answers of an earlier run (before a retry) are dropped
};

// The id of the publish entry the member started from, sent as "entryId" with the next trend and
// cleared when that request is answered.
class XQPublishSession final {
public:
    static XQPublishSession& sharedInstance();
    int64_t sessionId = 0;
};
