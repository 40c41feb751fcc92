#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/goods/ATGoodsModel.h"
#include "api/trend/ATTrendModel.h"
#include "core/XQTagImageModel.h"

namespace kit {
class AlertView;
class Image;
} // namespace kit
class XQPublishCell;
class XQSequentialUploader;
class XQUploadController;
struct ATQiNiuModel;

// The screen that keeps running trend uploads (the trends home). After a successful publish it is
// told twice: 2 s later with onlyInsert true (show the new trend), 10 s after that with false (the
// row goes).
class XQUploadControllerOwner {
public:
    virtual ~XQUploadControllerOwner() = default;
    virtual void removePublishController(const std::shared_ptr<XQUploadController>& controller,
                                         const ATTrendModel& trend, bool onlyInsert) = 0;
};

// The publish pipeline of one trend: an upload token ("/client/qiNiuToken"), the pictures (JPEG 0.5)
// or the one video to object storage one file after the other, then "/trend/add"; its progress row
// shows sending, failed, sent and the share row. Any failed upload fails the publish (no publish
// request); a retry sends only the files not yet confirmed, under their first keys. The entry the
// member started from is taken from the publish session when the controller is made (the session
// goes back to 0) and sent with every attempt. Subclasses replace only the publish request.
class XQUploadController : public std::enable_shared_from_this<XQUploadController> {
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
    virtual ~XQUploadController();

    // The object key of a picture: member id, JPEG bytes, a unique id, pixel width and height.
    static std::string genImageFileNameWithImage(const kit::Image& image, uint64_t imageDataSize);
    // The object key of a video: member id, bytes, milliseconds, a unique id; always w640h640.
    static std::string genVideoFileName(uint64_t bytes, uint64_t duration);

    // The progress row, screen width x 70, made on first use.
    std::shared_ptr<XQPublishCell> cell();
    // Runs the pipeline from the token request; also the retry.
    void publish();
    // Shares the published trend to target 1 to 4 (WeChat friends, Moments, QQ, Weibo).
    void shareThrendsToTarget(int64_t target);

    const std::vector<std::shared_ptr<XQTagImageModel>>& tagImageArray() const { return tagImageArray_; }
    const std::string& content() const { return content_; }
    bool videoMode() const { return videoMode_; }
    const std::string& videoFileName() const { return videoFileName_; }
    int32_t entryId() const { return entryId_; }
    int32_t newTrendsId() const { return newTrendsId_; }
    const std::optional<ATTrendModel>& publishedTrend() const { return published_; }
    // The first-success alert, when this publish showed it.
    const std::shared_ptr<kit::AlertView>& alert() const { return alert_; }
    // The storage keys of the files, in order; empty before their bytes were made.
    std::vector<std::string> fileKeys() const;

protected:
    XQUploadController() = default;
    // Stores the values and builds the file list; the factories then call publish(). Trends take the
    // publish session's entry; the other kinds leave the session alone.
    enum class Entry { take, leave };
    void prepare(std::vector<std::shared_ptr<XQTagImageModel>> tagImages, std::string content,
                 std::vector<std::string> atUsers, std::vector<ATGoodsModel> goodsArray, Entry entry = Entry::take);

    // Sends the publish request and handles its answer; videoUrl is empty for pictures.
    virtual void publishToServerWithImagesJson(const std::string& imagesJson, const std::string& videoUrl,
                                               const std::string& content, const std::string& goodsJson,
                                               const std::vector<std::string>& atUsers);
    // Called as every attempt (the first and each retry) starts, before its first request.
    virtual void pipelineStarted() {}
    // Ends the pipeline without a result (a refused token or a failed upload).
    virtual void pipelineFailed() {}

    // The failed state, with the server's message as a toast in the application window for a
    // refusal; a request without an answer (`message` none) was told by the request client already.
    void publishRefused(const std::optional<std::string>& message);
    // The sent state, then after 2 s the share row and hand(true), after 10 s more hand(false).
    void runSuccessSteps(std::function<void(bool onlyInsert)> hand);
    // Whether an answer belongs to the current attempt.
    bool isCurrentRun(uint64_t run) const { return run == run_; }
    uint64_t currentRun() const { return run_; }

    std::vector<std::shared_ptr<XQTagImageModel>> tagImageArray_;
    std::string content_;
    std::vector<std::string> userIdArray_;
    std::vector<ATGoodsModel> goodsArray_;
    std::string voteJsonStr_;
    std::string videoFileUrl_;
    std::string videoFileName_;
    bool videoMode_ = false;
    int32_t newTrendsId_ = 0;
    int32_t entryId_ = 0;

private:
    void tokenAnswered(uint64_t run, int32_t status, const std::string& msg, const ATQiNiuModel* token);
    void uploadsFinished(uint64_t run, const std::string& domain, bool ok, const std::string& error);
    void failWith(const std::string& message);

    std::weak_ptr<XQUploadControllerOwner> owner_;
    std::shared_ptr<XQPublishCell> cell_;
    std::shared_ptr<XQSequentialUploader> uploader_;
    std::optional<ATTrendModel> published_;
    std::shared_ptr<kit::AlertView> alert_;
    uint64_t run_ = 0; // answers of an earlier attempt are dropped
};

// The id of the publish entry the member tapped to start publishing; sent as "entryId" with the
// next trend, 0 when no entry is active.
class XQPublishSession final {
public:
    static XQPublishSession& sharedInstance();
    int32_t sessionId() const { return sessionId_; }
    void setSessionId(int32_t id) { sessionId_ = id; }

private:
    int32_t sessionId_ = 0;
};
