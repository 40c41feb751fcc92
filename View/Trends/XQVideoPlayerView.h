#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/base/NotificationCenter.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/View.h"

namespace kit {
class Button;
class CircularProgressView;
class Image;
class ImageView;
class Player;
class PlayerLayer;
} // namespace kit
class XQNetWorkTool;

// What a player view plays for; selects the analytics event of a tap.
enum class XQformType : int64_t {
    normal = 0,        // none
    recordPreview = 1, // "record" / "preview"
    trendsHome = 2,    // "trendsHome" / "play"
};
// The form type of a raw value; none outside 0 to 2.
std::optional<XQformType> XQformTypeFromRaw(int64_t raw);

// Posted (no object) by the screens that host players when their videos must stop.
inline constexpr const char* kNotificationVideoStop = "kNotificationVideoStop";

// One short video played in place. At rest: the cover picture (the video's first frame from object
// storage) with a centred play button. A tap records analytics, asks once per cellular connection
// before using cellular data, plays the cached file or downloads it into the video cache while a
// disc ring fills, and plays it in a layer below the subviews (aspect fit on black). When playback
// stops the view rewinds to 0 and plays again (repet) or shows the cover and the button again.
// "kNotificationVideoStop" resets every view.
//
// A download belongs to the address it was started for: reset or a new address makes its
// completion a no-op (the file stays cached), so a reused cell never starts the video it showed
// before. A failed download hides the ring and shows the play button again. Main thread.
class XQVideoPlayerView : public kit::View, public kit::AlertViewDelegate {
public:
    static constexpr const char* kCellularQuestion = "正在使用移动数据流量，是否继续？";
    // Seconds between the rate turning non-zero and the cover hiding.
    static constexpr double kCoverHideDelay = 0.048;

    static std::shared_ptr<XQVideoPlayerView> init();
    // A view over a local file (the recording just made), its item prepared; looping when `repet`.
    static std::shared_ptr<XQVideoPlayerView> initWithFileUrl(const std::string& fileUrl, bool repet);
    ~XQVideoPlayerView() override;

    XQformType formType() const { return formType_; }
    void setFormType(XQformType type) { formType_ = type; }
    bool repet() const { return repet_; }
    void setRepet(bool repet) { repet_ = repet; }
    bool initUseFileUrl() const { return initUseFileUrl_; }

    const std::optional<std::string>& videoUrl() const { return videoUrl_; }
    // None changes nothing; any address resets the view and loads its cover again.
    void setVideoUrl(std::optional<std::string> url);
    // The picture the cover shows now (the placeholder until the frame arrives); null before any.
    std::shared_ptr<kit::Image> coverImage() const;

    const std::shared_ptr<kit::Button>& playButton() const { return playButton_; }
    // The download ring, made on first use.
    const std::shared_ptr<kit::CircularProgressView>& progressView();
    const std::shared_ptr<kit::View>& circleView() const { return circleView_; }
    const std::shared_ptr<kit::ImageView>& previewImageView() const { return previewImageView_; }
    // The player and its layer, made on first use.
    const std::shared_ptr<kit::Player>& player();
    const std::shared_ptr<kit::PlayerLayer>& playerLayer();
    // The cellular question while it shows.
    std::shared_ptr<kit::AlertView> cellularAlert() const { return alert_.lock(); }

    void playTaped();
    void playWithFileUrl();
    void playWithPath(const std::string& path);
    void reset();
    // The handling of a stopped player (the end of the item or any pause).
    void statusDidChanged();
    // Seconds of the current item; 0 without one.
    double videoDuration() const;
    // The first frame of a video; the picture "some generic thumbnail" when it cannot be read.
    static std::shared_ptr<kit::Image> thumbnailWithSourceURL(const std::string& url);

    // A progress report of the running download (any thread), as the download itself reports: the
    // ring is redrawn on the main loop only when the fraction has grown by more than 0.01 since the
    // last drawn value.
    void downloadProgress(float fraction);

    void clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex) override;

protected:
    friend class kit::Creation;
    XQVideoPlayerView();
    void setup() override;
    void layoutSubviews() override;

private:
    void rateChanged(double rate);
    void startDownload(const std::string& url);
    void showRing(bool shown);

    XQformType formType_ = XQformType::normal;
    std::shared_ptr<kit::Button> playButton_;
    std::shared_ptr<kit::CircularProgressView> progressView_;
    std::shared_ptr<kit::View> circleView_;
    std::optional<std::string> videoUrl_;
    std::shared_ptr<kit::Player> player_;
    std::shared_ptr<kit::PlayerLayer> playerLayer_;
    std::shared_ptr<kit::ImageView> previewImageView_;
    bool repet_ = false;
    bool initUseFileUrl_ = false;
    XQNetWorkTool* networkTool_ = nullptr;
    std::weak_ptr<kit::AlertView> alert_;
    // Counts resets and address changes; a download finishing under another generation is ignored.
    uint64_t generation_ = 0;
    // The last fraction drawn on the ring; written by the thread that reports progress.
    struct RingState;
    // The download's progress reports, throttled (the only path from a report to the ring).
    static void ringProgress(const std::weak_ptr<kit::View>& weak, const std::shared_ptr<RingState>& ring,
                             float fraction);
    std::shared_ptr<RingState> ring_;
    kit::ObserverToken stopObserver_;
    kit::ObserverToken rateObserver_;
};
