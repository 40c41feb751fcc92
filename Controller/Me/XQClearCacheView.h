#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/base/Json.h"
#include "kit/base/NotificationCenter.h"

namespace kit {
class BlurView;
class Button;
class ImageView;
class Label;
class View;
class Window;
} // namespace kit

// The cache clearing dialog, in a window of its own over a blurred backdrop: a card with a spinner
// that turns a quarter every 0.25 s while the caches are deleted, then the success picture. The
// clearing deletes the records (all but the discover grid of the member, which lives on the device
// only), the video folder (made again, empty) and the image downloader's disk cache, then refreshes
// the profile from /users/my. A clearing asked for while one runs joins it; the end of the session
// closes the dialog.
class XQClearCacheView final : public std::enable_shared_from_this<XQClearCacheView> {
public:
    using Completion = std::function<void(bool success)>;

    static std::shared_ptr<XQClearCacheView> init();
    ~XQClearCacheView();

    void showWithoutCacheSize();
    void showWithCacheSize(const std::string& cacheSize);
    void showWithCacheSize(const std::string& cacheSize, bool calculateFinished);
    void refreshCacheSize(const std::string& cacheSize);
    // The completion runs on the main thread with whether the video folder was deleted.
    void clearCacheOnCompletion(Completion completion);
    void hide();
    void startSpin();
    void stopSpin();
    void spinWithOptions(uint32_t curve);
    void setDoneCalculateSize(bool sizeKnown, bool clearDone);

    const std::string& cacheSize() const { return cacheSize_; }
    bool animating() const { return animating_; }
    bool clearCacheDone() const { return clearCacheDone_; }
    bool isClearing() const { return !waiting_.empty(); }
    const std::shared_ptr<kit::Window>& clearCacheWindow() const { return clearCacheWindow_; }
    const std::shared_ptr<kit::View>& clearCacheView() const { return clearCacheView_; }
    const std::shared_ptr<kit::ImageView>& clearStateImageView() const { return clearStateImageView_; }
    const std::shared_ptr<kit::ImageView>& clearSuccessView() const { return clearSuccessView_; }
    const std::shared_ptr<kit::Label>& cacheSizeLabel() const { return cacheSizeLabel_; }
    const std::shared_ptr<kit::Label>& clearStateLabel() const { return clearStateLabel_; }
    const std::shared_ptr<kit::Button>& cancelButton() const { return cancelButton_; }

    // The folders whose files the settings screen counts and the dialog deletes.
    static std::string warpFolder();
    static std::string videoFolder();

private:
    XQClearCacheView() = default;
    void build();
    void finishDeletion(bool videoDeleted, const kit::Json& keptArchive, const std::string& keptName);
    void finish(bool success);

    std::string cacheSize_;
    bool animating_ = false;
    bool clearCacheDone_ = false;
    bool clearEnded_ = false; // the clearing of this showing ended, done or failed
    std::shared_ptr<kit::Window> clearCacheWindow_;
    std::shared_ptr<kit::BlurView> clearCacheBgView_;
    std::shared_ptr<kit::View> clearCacheView_;
    std::shared_ptr<kit::ImageView> clearStateImageView_, clearSuccessView_;
    std::shared_ptr<kit::Label> cacheSizeLabel_, clearStateLabel_;
    std::shared_ptr<kit::Button> cancelButton_;
    std::vector<Completion> waiting_;
    kit::ObserverToken sessionEnd_;
};
