/*
 * Carries one trend from raw pictures or a video to a published entry as a chain of asynchronous
 * steps: publish() asks for a token, tokenAnswered() starts the uploader, uploadsFinished() turns
 * storage keys into addresses, and publishToServerWithImagesJson() sends the request whose success
 * starts the timed row states. The steps share run_: a new attempt takes a new number, and an
 * answer carrying an older one is dropped. prepare() must come before publish(), since it creates
 * the uploader that publish() uses. The callbacks hold the controller weakly, so whoever gets it
 * from a factory must keep it alive.
 */
#include "Tools/Compose/XQUploadController.h"

#include "Tools/Compose/XQSequentialUploader.h"
#include "Tools/Share/XQShareViewController.h"
#include "View/Publish/XQPublishCell.h"
#include "api/client/ATClientQiNiuTokenFacade.h"
#include "api/trend/ATTrendAddFacade.h"
#include "core/KQUserManager.h"
#include "kit/ui/Application.h"
#include "kit/net/ImageLoader.h"
#include "core/XQTheme.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilHud.h"
#include "Util/XQMarginManager.h"
#include "Util/VexorConstants.h"
#include "core/KQUtilFiles.h"
#include "core/KQUtilPictures.h"
#include "core/KQUtilText.h"
#include "core/KQUtilToast.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/graphics/Image.h"
#include "kit/media/MediaAsset.h"
#include "kit/net/UploadManager.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Window.h"

namespace {

constexpr double kUploadJpegQuality = 0.5;

// Empty when nobody is logged in; the object keys built from it then start directly with "_byte".
std::string publishMemberId()
{
    auto user = KQUserManager::sharedInstance().loginUser();
    return user ? user->userId : std::string();
}

} // namespace

XQPublishSession& XQPublishSession::sharedInstance()
{
    static XQPublishSession session;
    return session;
}

XQUploadController::~XQUploadController()
{
    // Null if prepare() never ran. Otherwise the uploads are cancelled here, because their
    // callbacks hold the controller weakly and would find nobody to report to.
    if (uploader_)
        uploader_->cancel();
}

std::string XQUploadController::genImageFileNameWithImage(const kit::Image& image, uint64_t imageDataSize)
{
    // The size is in points, so it is multiplied by the scale to get pixels, and the cast cuts off
    // any fraction: 320 x 240 at scale 2 gives "w640h480", and a width of 100.5 at scale 3 gives
    // 301.
    kit::Size size = image.size();
    auto width = static_cast<int>(size.width * image.scale());
    auto height = static_cast<int>(size.height * image.scale());
    return publishMemberId() + "_byte" + std::to_string(imageDataSize) + "byte_" + KQUtil::genUniqueId() + "_iOS_w" +
           std::to_string(width) + "h" + std::to_string(height) + ".png";
}

// For 1048576 bytes and 12500 milliseconds the middle of the key reads
// "_byte1048576byte_dur12500dur_".
std::string XQUploadController::genVideoFileName(uint64_t bytes, uint64_t duration)
{
    return publishMemberId() + "_byte" + std::to_string(bytes) + "byte_dur" + std::to_string(duration) + "dur_" +
           KQUtil::genUniqueId() + "_iOS_w640h640.mp4";
}

std::shared_ptr<XQUploadController> XQUploadController::initWithTagImages(
    std::vector<std::shared_ptr<XQTagImageModel>> tagImages, std::string voteTitles, std::string content,
    std::vector<std::string> atUsers, std::vector<ATGoodsModel> goodsArray,
    std::weak_ptr<XQUploadControllerOwner> owner)
{
    // Plain new is used because make_shared cannot reach the protected constructor. The object
    // must already sit in a shared_ptr when publish() runs, since weak_from_this() and
    // shared_from_this() depend on it; that is why the work starts here and not in the
    // constructor.
    auto controller = std::shared_ptr<XQUploadController>(new XQUploadController());
    controller->voteJsonStr_ = std::move(voteTitles);
    controller->owner_ = std::move(owner);
    controller->prepare(std::move(tagImages), std::move(content), std::move(atUsers), std::move(goodsArray));
    controller->publish();
    return controller;
}

std::shared_ptr<XQUploadController> XQUploadController::initWithVideoUrl(std::string videoPath, std::string content,
                                                                         std::vector<std::string> atUsers,
                                                                         std::vector<ATGoodsModel> goodsArray,
                                                                         std::weak_ptr<XQUploadControllerOwner> owner)
{
    auto controller = std::shared_ptr<XQUploadController>(new XQUploadController());
    // The mode and the path must be set before prepare(), which branches on the one and copies the
    // other into the file loader.
    controller->videoMode_ = true;
    controller->videoFileUrl_ = std::move(videoPath);
    controller->owner_ = std::move(owner);
    controller->prepare({}, std::move(content), std::move(atUsers), std::move(goodsArray));
    controller->publish();
    return controller;
}

void XQUploadController::prepare(std::vector<std::shared_ptr<XQTagImageModel>> tagImages, std::string content,
                                 std::vector<std::string> atUsers, std::vector<ATGoodsModel> goodsArray, Entry entry)
{
    tagImageArray_ = std::move(tagImages);
    // Null models go before any file is added. Later loops can then dereference each entry, and
    // index i of this array stays the index of its file in the uploader.
    std::erase(tagImageArray_, nullptr);
    content_ = std::move(content);
    userIdArray_ = std::move(atUsers);
    goodsArray_ = std::move(goodsArray);
    // The entry belongs to this publish alone: a second publish started meanwhile sends its own.
    if (entry == Entry::take) {
        // With 7 in the session, this controller keeps 7 and the next trend finds 0. Retries still
        // send 7, because publish() does not pass through here again.
        auto& session = XQPublishSession::sharedInstance();
        entryId_ = session.sessionId();
        session.setSessionId(0);
    }

    uploader_ = XQSequentialUploader::create();
    if (videoMode_) {
        // Shared by the two closures below: the first writes the duration while loading the bytes,
        // the second reads it for the key, so the key has to be made after the bytes. It is on the
        // heap because both closures outlive this call, and it stays 0 for a file that is empty or
        // cannot be read.
        auto durationMs = std::make_shared<uint64_t>(0);
        std::string path = videoFileUrl_;
        uploader_->addFile(
            [path, durationMs] {
                std::string data = kit::files::read(path).value_or(std::string());
                if (!data.empty()) {
                    // Seconds become whole milliseconds, with the rest cut off: 12.5 s gives
                    // 12500.
                    auto seconds = static_cast<float>(kit::MediaAsset::assetWithURL(path)->duration());
                    *durationMs = static_cast<uint64_t>(seconds * 1000.0f);
                }
                return data;
            },
            [durationMs](const std::string& data) { return genVideoFileName(data.size(), *durationMs); });
        // A video publish has exactly one file, which is why uploadsFinished() reads only key 0.
        return;
    }
    for (const auto& model : tagImageArray_) {
        // The closures hold the picture itself, so it stays alive until its bytes are made, even
        // if the model is given another one. A model without a picture yields empty bytes and an
        // empty key but still takes its place, which keeps the indexes aligned.
        std::shared_ptr<kit::Image> image = model->image;
        uploader_->addFile([image] { return image ? image->jpegData(kUploadJpegQuality) : std::string(); },
                           [image](const std::string& data) {
                               return image ? genImageFileNameWithImage(*image, data.size()) : std::string();
                           });
    }
}

std::vector<std::string> XQUploadController::fileKeys() const
{
    std::vector<std::string> keys;
    // The pointer is tested before count() is called, so a controller that has not been prepared
    // returns an empty list.
    for (size_t i = 0; uploader_ && i < uploader_->count(); ++i)
        keys.push_back(uploader_->keyAt(i));
    return keys;
}

std::shared_ptr<XQPublishCell> XQUploadController::cell()
{
    // The row copies or reads the pictures as they are on the first call, so that call must come
    // after prepare(). It gets a weak pointer back, because the controller owns the row and a
    // strong one would keep both alive for good.
    if (!cell_) {
        cell_ = XQPublishCell::initWithTagImage(tagImageArray_);
        cell_->setUploadController(std::weak_ptr<void>(shared_from_this()));
    }
    return cell_;
}

void XQUploadController::failWith(const std::string& message)
{
    // The message is set before the state, so the row already has its text when it turns to
    // failed.
    cell()->setErrorMsg(message);
    cell()->setState(XQPublishCell::failed);
    pipelineFailed();
}

void XQUploadController::publish()
{
    // The number goes up before anything is cancelled, so whatever the previous attempt still
    // reports, even during cancel(), no longer matches and is ignored.
    const uint64_t run = ++run_;
    pipelineStarted();
    uploader_->cancel();
    // Until this attempt succeeds, publishedTrend() must not return the result of an earlier one.
    published_.reset();
    cell()->setErrorMsg("");
    cell()->setState(XQPublishCell::sending);
    std::weak_ptr<XQUploadController> weak = weak_from_this();
    ATClientQiNiuTokenFacade().qiNiuTokenCompletion([weak, run](std::shared_ptr<ATClientQiNiuTokenResult> result,
                                                                std::optional<kit::Error>,
                                                                std::shared_ptr<const kit::Json>) {
        auto self = weak.lock();
        if (!self || !self->isCurrentRun(run))
            return;
        // A missing answer is passed on as status 0 with no token, which takes the same failure
        // path as a refusal but shows no toast.
        if (!result) {
            self->tokenAnswered(run, 0, "", nullptr);
            return;
        }
        // The token pointer leads into the answer object and is only good during this call;
        // tokenAnswered() copies what it needs later.
        self->tokenAnswered(run, result->status, result->msg, &result->data);
    });
}

void XQUploadController::tokenAnswered(uint64_t run, int32_t status, const std::string& msg, const ATQiNiuModel* token)
{
    // A status other than 200 fails the attempt, but only kStatusTokenRefused also shows the
    // server's text. This path leaves the row's error message empty, as publish() set it.
    if (status != 200 || !token) {
        cell()->setState(XQPublishCell::failed);
        if (status == kStatusTokenRefused)
            KQUtil::showText(msg, cell());
        pipelineFailed();
        return;
    }
    std::weak_ptr<XQUploadController> weak = weak_from_this();
    // Copied, because the token object may be gone by the time the last file is up.
    std::string domain = token->domain;
    uploader_->upload(
        token->qiNiuToken,
        [weak](double fraction) {
            if (auto self = weak.lock())
                self->cell()->setProgress(fraction);
        },
        [weak, run, domain](const std::optional<XQSequentialUploader::Failure>& failure) {
            auto self = weak.lock();
            if (!self || !self->isCurrentRun(run))
                return;
            // Remains empty on success and also for a failure that brings no error object; the row
            // then fails without a text.
            std::string error;
            if (failure)
                error = failure->info.error ? failure->info.error->description : std::string();
            self->uploadsFinished(run, domain, !failure, error);
        });
}

void XQUploadController::uploadsFinished(uint64_t run, const std::string& domain, bool ok, const std::string& error)
{
    (void)run;
    if (!ok) {
        failWith(error);
        return;
    }
    std::string videoUrl;
    std::string imagesJson;
    if (videoMode_) {
        videoFileName_ = uploader_->keyAt(0);
        videoUrl = domain + "/" + videoFileName_;
    } else {
        // Relies on prepare() having added the files in the order of this array: picture 0 gets
        // key 0, and domain "d" with key "k" gives "d/k". The address is written into the shared
        // model, so other holders of the model see it too, and the JSON below must be built after
        // this loop.
        for (size_t i = 0; i < tagImageArray_.size(); ++i)
            tagImageArray_[i]->imageUrl = domain + "/" + uploader_->keyAt(i);
        if (!tagImageArray_.empty())
            imagesJson = KQUtil::transitionImageModelJSON(tagImageArray_);
    }
    std::string goodsJson = goodsArray_.empty() ? std::string() : KQUtil::transitionGoodsModelJSON(goodsArray_);
    publishToServerWithImagesJson(imagesJson, videoUrl, content_, goodsJson, userIdArray_);
}

void XQUploadController::publishRefused(const std::optional<std::string>& message)
{
    // No message means no toast, only the failed state. Unlike failWith(), this neither sets the
    // row's error text nor calls pipelineFailed().
    if (message)
        KQUtil::showText(*message, kit::Window::keyWindow());
    cell()->setState(XQPublishCell::failed);
}

void XQUploadController::publishToServerWithImagesJson(const std::string& imagesJson, const std::string& videoUrl,
                                                       const std::string& content, const std::string& goodsJson,
                                                       const std::vector<std::string>& atUsers)
{
    // The caller has just checked that its answer belongs to the current attempt, so the number
    // read here is still that attempt's.
    const uint64_t run = currentRun();
    std::weak_ptr<XQUploadController> weak = weak_from_this();
    // One of the two media arguments is filled and the other is nullopt, depending on the mode. A
    // trend without pictures sends an empty string for the images, not nullopt.
    ATTrendAddFacade().addclockInId(0, entryId_, videoMode_ ? 1 : 0, voteJsonStr_, goodsJson,
                                    videoMode_ ? std::nullopt : std::optional<std::string>(imagesJson), content,
                                    videoMode_ ? std::optional<std::string>(videoUrl) : std::nullopt, atUsers,
                                    [weak, run](std::shared_ptr<ATTrendAddResult> result, std::optional<kit::Error>,
                                                std::shared_ptr<const kit::Json>) {
                                        auto self = weak.lock();
                                        if (!self || !self->isCurrentRun(run))
                                            return;
                                        if (!result || result->status != 200) {
                                            self->publishRefused(result ? std::optional<std::string>(result->msg) : std::nullopt);
                                            return;
                                        }
                                        self->newTrendsId_ = result->data.trendId;
                                        // Must be stored before the success steps start, because
                                        // the closure below reads it when its delays are over.
                                        self->published_ = result->data;
                                        // Weak, because the timers keep the closure for up to
                                        // twelve seconds and must not keep the controller alive
                                        // that long.
                                        std::weak_ptr<XQUploadController> again = self;
                                        self->runSuccessSteps([again](bool onlyInsert) {
                                            auto me = again.lock();
                                            if (!me || !me->published_)
                                                return;
                                            if (auto owner = me->owner_.lock())
                                                owner->removePublishController(me, *me->published_, onlyInsert);
                                        });
                                        // runSuccessSteps() only schedules its delayed work and
                                        // returns, so the alert comes up at once, before the owner
                                        // is told of the trend.
                                        if (KQUtil::isFirstLoadForKey(std::string("kUploadTrendsFirstSuccess"))) {
                                            self->alert_ = kit::AlertView::makeWithTitle(
                                                "发布成功", "可以自由删除自己动态下的评论了", {}, "确定");
                                            self->alert_->show();
                                        }
                                    });
}

void XQUploadController::runSuccessSteps(std::function<void(bool onlyInsert)> hand)
{
    cell()->setState(XQPublishCell::sent);
    std::weak_ptr<XQUploadController> weak = weak_from_this();
    const uint64_t run = currentRun();
    // The second delay starts when the first has ended: sent at 0 s, share row at 2 s, last call
    // at 12 s. Both check the attempt number, so a publish() started in between silences what is
    // left.
    kit::dispatch::after(kInsertDelay, [weak, run, hand] {
        auto self = weak.lock();
        if (!self || !self->isCurrentRun(run))
            return;
        self->cell()->setState(XQPublishCell::share);
        hand(true);
        kit::dispatch::after(kRemoveDelay, [weak, run, hand] {
            auto self = weak.lock();
            if (self && self->isCurrentRun(run))
                hand(false);
        });
    });
}

void XQUploadController::shareThrendsToTarget(int64_t target)
{
    auto share = XQShareViewController::sharedInstance();
    if (videoMode_) {
        share->shareVideoWithTarget(static_cast<XQShareTarget>(target), std::to_string(newTrendsId_), content_,
                                    nullptr);
        return;
    }
    // An id of 0 means that no publish has succeeded yet, and front() below needs at least one
    // picture.
    if (newTrendsId_ == 0 || tagImageArray_.empty())
        return;
    // The share picture: the trend's tagged pictures with the member's rounded avatar and name,
    // composed in the background while the key window shows the progress indicator.
    std::shared_ptr<kit::View> window = kit::Application::sharedApplication().keyWindow();
    // Without a key window the indicator is skipped, both here and when hiding, and the sharing
    // goes on.
    if (window)
        KQUtil::showHud(window);
    auto user = KQUserManager::sharedInstance().loginUser();
    const std::string name = user ? user->userName : std::string();
    const std::string icon = user ? user->icon : std::string();
    const double side = kMarginManager().followTrendsWidth;
    const std::string trendsId = std::to_string(newTrendsId_);
    // The work below gets copies and shared pointers instead of the controller, so it can finish
    // after the controller is gone.
    auto tagImages = tagImageArray_;
    auto cover = tagImageArray_.front()->image;
    // Pictures are composed off the main thread; hiding the indicator and opening the share go
    // back to it. A null avatar gives a null head, and the picture is composed without it.
    auto compose = [window, share, target, name, side, trendsId, tagImages, cover](std::shared_ptr<kit::Image> avatar) {
        kit::dispatch::async([window, share, target, name, side, trendsId, tagImages, cover, avatar] {
            auto head = avatar ? KQUtil::roundImage(avatar, {38, 38}, XQTheme::theme) : nullptr;
            auto pictures = KQUtil::genTagImagesWithTagImageModels(tagImages, {side, side});
            auto composed = KQUtil::genSharedImageWithTagImages(pictures, head, name);
            kit::dispatch::main([window, share, target, trendsId, composed, cover] {
                if (window)
                    KQUtil::hideHud(window);
                share->shareTrendsWithTarget(static_cast<XQShareTarget>(target), trendsId, "", composed, cover);
            });
        });
    };
    // With no avatar address there is nothing to load, so composing starts right away.
    if (icon.empty()) {
        compose(nullptr);
        return;
    }
    // Lets only the first answer through: a second call from the loader would compose and share
    // again. It is shared because the callback outlives this method.
    auto answered = std::make_shared<bool>(false);
    kit::net::ImageLoader::shared().loadImage(KQUtil::matchUrl(icon, {38, 38}), kit::net::ImageLoader::none, nullptr,
                                              [compose, answered](std::shared_ptr<kit::Image> image,
                                                                  const std::optional<kit::Error>&,
                                                                  kit::net::ImageCacheType, bool, const std::string&) {
                                                  if (*answered)
                                                      return;
                                                  *answered = true;
                                                  compose(std::move(image)); // without an avatar when it cannot be had
                                              });
}
