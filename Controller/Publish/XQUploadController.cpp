/*
 * Publishes one post as a chain of asynchronous steps: token, then each picture or the video, then
 * the add request, each answer starting the next step. publish gives every run a new number, and
 * callbacks drop answers that carry an older one. Uploaded addresses are kept, so a retry skips
 * finished uploads. Callbacks hold the controller weakly, so someone must own it until the last
 * owner call, or the chain stops silently.
 */
#include "Controller/Publish/XQUploadController.h"

#include "Controller/Share/XQShareViewController.h"
#include "View/Publish/XQPublishCell.h"
#include "api/AppSettings.h"
#include "api/client/ATClientQiNiuTokenFacade.h"
#include "api/trend/ATTrendAddFacade.h"
#include "core/KQUtilFiles.h"
#include "core/KQUtilText.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/graphics/Image.h"
#include "kit/net/UploadManager.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Screen.h"

namespace {

// The storage key of a picture: "<unique id>_byte<bytes>byte_<ms>_iOS_w<w>h<h>.png".
std::string pictureKey(size_t bytes, int width, int height)
{
    return KQUtil::genUniqueId() + "_byte" + std::to_string(bytes) + "byte_" + KQUtil::getTimeSince1970() + "_iOS_w" +
           std::to_string(width) + "h" + std::to_string(height) + ".png";
}

// Follows the picture key's pattern, with duration and dimensions written as fixed zeros: 1024
// bytes give "<id>_byte1024byte_dur0dur_<time>_iOS_w0h0.mp4".
std::string videoKey(size_t bytes)
{
    return KQUtil::genUniqueId() + "_byte" + std::to_string(bytes) + "byte_dur0dur_" + KQUtil::getTimeSince1970() +
           "_iOS_w0h0.mp4";
}

// The uploader's address: the application's setting unless something set one already.
void ensureUploadHost()
{
    auto& uploader = kit::net::UploadManager::shared();
    if (uploader.uploadHost().empty())
        uploader.setUploadHost(AppSettings::shared().value("uploadHost"));
}

} // namespace

// The static local is created on the first call and lives until the program ends, so all callers
// read and write the same sessionId.
XQPublishSession& XQPublishSession::sharedInstance()
{
    static XQPublishSession session;
    return session;
}

std::shared_ptr<XQUploadController> XQUploadController::initWithTagImages(
    std::vector<std::shared_ptr<XQTagImageModel>> tagImages, std::string voteTitles, std::string content,
    std::vector<std::string> atUsers, std::vector<ATGoodsModel> goodsArray,
    std::weak_ptr<XQUploadControllerOwner> owner)
{
    auto controller = std::shared_ptr<XQUploadController>(new XQUploadController());
    controller->tagImages_ = std::move(tagImages);
    controller->voteTitles_ = std::move(voteTitles);
    controller->content_ = std::move(content);
    controller->atUsers_ = std::move(atUsers);
    controller->goodsArray_ = std::move(goodsArray);
    controller->owner_ = std::move(owner);
    // Started here rather than in the constructor: publish uses weak_from_this and cell uses
    // shared_from_this, and both need a shared_ptr that already owns the object. All fields must
    // be set by now, because the first step may read them.
    controller->publish();
    return controller;
}

std::shared_ptr<XQUploadController> XQUploadController::initWithVideoUrl(std::string videoPath, std::string content,
                                                                         std::vector<std::string> atUsers,
                                                                         std::vector<ATGoodsModel> goodsArray,
                                                                         std::weak_ptr<XQUploadControllerOwner> owner)
{
    auto controller = std::shared_ptr<XQUploadController>(new XQUploadController());
    // A non-empty path is what marks a video post; the later steps test videoPath_ to choose
    // between the video and the pictures.
    controller->videoPath_ = std::move(videoPath);
    controller->content_ = std::move(content);
    controller->atUsers_ = std::move(atUsers);
    controller->goodsArray_ = std::move(goodsArray);
    controller->owner_ = std::move(owner);
    controller->publish();
    return controller;
}

std::shared_ptr<XQPublishCell> XQUploadController::cell()
{
    if (!cell_) {
        cell_ = XQPublishCell::create(kit::Screen::mainScreen().bounds().size.width);
        // The controller owns the row, so the row gets only a weak pointer back; a strong one
        // would be a cycle.
        cell_->setUploadController(std::weak_ptr<void>(shared_from_this()));
        // The first picture serves as cover. A video post has no tagImages_, so no cover is set
        // for it here.
        if (!tagImages_.empty() && tagImages_.front())
            cell_->setCover(tagImages_.front()->image);
    }
    return cell_;
}

void XQUploadController::fail(const std::string& message)
{
    cell()->showFailed(message);
}

// Serves both the first attempt and a retry. Raising run_ makes pending answers and timers of the
// earlier run return without effect, and clearing published_ blocks sharing until this run
// succeeds.
void XQUploadController::publish()
{
    const uint64_t run = ++run_;
    published_.reset();
    cell()->showSending();
    ensureUploadHost();
    std::weak_ptr<XQUploadController> weak = weak_from_this();
    ATClientQiNiuTokenFacade().qiNiuTokenCompletion([weak, run](std::shared_ptr<ATClientQiNiuTokenResult> result,
                                                                std::optional<kit::Error> error,
                                                                std::shared_ptr<const kit::Json>) {
        auto self = weak.lock();
        if (!self || run != self->run_)
            return;
        // No result means the request itself failed, so the message comes from the error, or is
        // empty if there is none. A result with a status other than 200 carries the server's own
        // message.
        if (!result) {
            self->fail(error ? error->description : std::string());
            return;
        }
        if (result->status != 200) {
            self->fail(result->msg);
            return;
        }
        // A retry starts at index 0 as well; uploadNext passes over whatever already has an
        // address.
        self->uploadNext(result->data.qiNiuToken, result->data.domain, 0);
    });
}

// Handles one item per call and is called again with index + 1 after its upload, so items go up
// one after another. With three pictures of which the first already has an address, index 0 is
// skipped, 1 and 2 are uploaded, and 3 leads to sendAdd.
void XQUploadController::uploadNext(const std::string& token, const std::string& domain, size_t index)
{
    const uint64_t run = run_;
    std::string data;
    std::string key;
    if (!videoPath_.empty()) {
        // A video post has a single item: after its upload the next call comes with index 1, and a
        // retry at index 0 finds videoUrl_ set. Both go straight to the add request.
        if (!videoUrl_.empty() || index > 0) {
            sendAdd();
            return;
        }
        // A file that cannot be read and an empty file both end up as empty data and stop the run
        // here.
        data = kit::files::read(videoPath_).value_or(std::string());
        if (data.empty()) {
            fail("视频文件读取失败");
            return;
        }
        key = videoKey(data.size());
    } else {
        if (index >= tagImages_.size()) {
            sendAdd();
            return;
        }
        auto& picture = tagImages_[index];
        if (picture->imageUrl) {
            uploadNext(token, domain, index + 1);
            return;
        }
        // A missing image gives empty data and fails below, so the code after that check can use
        // picture->image without testing it again.
        data = picture->image ? picture->image->jpegData(0.8) : std::string();
        if (data.empty()) {
            fail("图片读取失败");
            return;
        }
        // Size times scale gives the pixel dimensions for the key: 400 × 300 at scale 3 becomes
        // w1200h900. The casts cut off fractions.
        kit::Size size = picture->image->size();
        double scale = picture->image->scale();
        key = pictureKey(data.size(), static_cast<int>(size.width * scale), static_cast<int>(size.height * scale));
    }
    std::weak_ptr<XQUploadController> weak = weak_from_this();
    kit::net::UploadManager::shared().putData(
        data, key, token,
        [weak, run, token, domain, index](const kit::net::UploadResponseInfo& info, const std::string& key,
                                          const std::optional<kit::Json>&) {
            auto self = weak.lock();
            if (!self || run != self->run_)
                return;
            if (!info.isOK()) {
                self->fail(info.error ? info.error->description : std::string());
                return;
            }
            // Stored before the next step starts, so a failure further on does not cost this
            // upload again. The index still fits, as tagImages_ is not changed after creation.
            std::string url = domain + "/" + key;
            if (!self->videoPath_.empty())
                self->videoUrl_ = url;
            else
                self->tagImages_[index]->imageUrl = url;
            self->uploadNext(token, domain, index + 1);
        });
}

void XQUploadController::sendAdd()
{
    // Read without raising it: the request belongs to the run that publish started.
    const uint64_t run = run_;
    kit::Json pictures = kit::Json::array();
    // Keeps the order of tagImages_. Each picture has its address by now, because uploadNext moves
    // past an index only once imageUrl is set. A picture without tags sends an empty tagList.
    for (const auto& picture : tagImages_) {
        kit::Json tags = kit::Json::array();
        for (const auto& tag : picture->tagModelArray)
            tags.push_back({{"tagName", tag.tagName}, {"x", tag.x}, {"y", tag.y}, {"direction", tag.direction}});
        pictures.push_back({{"url", picture->imageUrl.value_or("")}, {"tagList", std::move(tags)}});
    }
    kit::Json goods = kit::Json::array();
    for (const auto& item : goodsArray_)
        goods.push_back({{"goodsTitle", item.title}, {"brandName", item.brandName}, {"userPrice", item.userPrice}});
    bool video = !videoPath_.empty();
    std::weak_ptr<XQUploadController> weak = weak_from_this();
    // Absent parts are passed as nullopt instead of empty text. Pictures and video exclude each
    // other: a video post sends type 1 with videoUrl_ and no picture JSON, a picture post sends
    // type 0 with the JSON and no video address.
    ATTrendAddFacade().addclockInId(0, static_cast<int32_t>(XQPublishSession::sharedInstance().sessionId),
                                    video ? 1 : 0,
                                    voteTitles_.empty() ? std::nullopt : std::optional<std::string>(voteTitles_),
                                    goodsArray_.empty() ? std::nullopt : std::optional<std::string>(goods.dump()),
                                    video ? std::nullopt : std::optional<std::string>(pictures.dump()), content_,
                                    video ? std::optional<std::string>(videoUrl_) : std::nullopt, atUsers_,
                                    [weak, run](std::shared_ptr<ATTrendAddResult> result,
                                                std::optional<kit::Error> error, std::shared_ptr<const kit::Json>) {
                                        // Stands before the checks below, so the session id is
                                        // cleared on any answer, even if the controller is gone or
                                        // a newer run has started.
                                        XQPublishSession::sharedInstance().sessionId = 0;
                                        auto self = weak.lock();
                                        if (!self || run != self->run_)
                                            return;
                                        if (!result) {
                                            self->fail(error ? error->description : std::string());
                                            return;
                                        }
                                        if (result->status != 200) {
                                            self->fail(result->msg);
                                            return;
                                        }
                                        self->succeeded(result->data);
                                    });
}

// published_ is set first, because sharing and both timers below depend on it. The first-publish
// alert does not hold the timers back.
void XQUploadController::succeeded(const ATTrendModel& trend)
{
    published_ = trend;
    cell()->showSent();
    if (KQUtil::isFirstLoadForKey(std::string("XQUploadControllerFirstPublish"))) {
        auto alert = kit::AlertView::makeWithTitle("发布成功", "可以自由删除自己动态下的评论了", {}, "确定");
        alert->show();
    }
    std::weak_ptr<XQUploadController> weak = weak_from_this();
    const uint64_t run = run_;
    // A retry during the wait changes run_, so the owner is not told about a superseded run. The
    // row offers sharing even if the owner is gone.
    kit::dispatch::after(kInsertDelay, [weak, run] {
        auto self = weak.lock();
        if (!self || run != self->run_ || !self->published_)
            return;
        self->cell()->showShare();
        if (auto owner = self->owner_.lock())
            owner->removePublishController(self, *self->published_, true);
        // Started from inside the first timer, so the delays add up: the owner hears true at 2 s
        // and false at 12 s after success. The controller is locked afresh, so this wait does not
        // keep it alive.
        kit::dispatch::after(kRemoveDelay, [weak, run] {
            auto self = weak.lock();
            if (!self || run != self->run_ || !self->published_)
                return;
            if (auto owner = self->owner_.lock())
                owner->removePublishController(self, *self->published_, false);
        });
    });
}

// Does nothing before a run has succeeded, or once a retry has cleared published_.
void XQUploadController::shareThrendsToTarget(int64_t target)
{
    if (!published_)
        return;
    auto share = XQShareViewController::sharedInstance();
    // Null for a video post, as it has no tagImages_, and also when the first entry is null.
    auto cover = !tagImages_.empty() && tagImages_.front() ? tagImages_.front()->image : nullptr;
    if (!videoPath_.empty())
        share->shareVideoWithTarget(static_cast<XQShareTarget>(target), std::to_string(published_->trendId),
                                    published_->content, cover);
    else
        share->shareTrendsWithTarget(static_cast<XQShareTarget>(target), *published_, cover);
}
