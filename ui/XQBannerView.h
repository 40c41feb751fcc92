#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/base/Json.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"

namespace kit {
class Image;
class ImageView;
class Timer;
} // namespace kit
class XQBannerPageControl;

// The owner of a banner carousel: told which banner was tapped.
class XQBannerViewDelegate {
public:
    virtual ~XQBannerViewDelegate() = default;
    virtual void bannerViewTapedBanner(int64_t bannerId, int64_t key, const std::string& val)
    {
        (void)bannerId;
        (void)key;
        (void)val;
    }
};

// An endless paging carousel of banner pictures. Three picture views (previous, current, next) sit
// in a scroll view three widths wide that is always put back to the middle after a page turn. With
// two or more banners it turns every 6 s, pausing while the user drags. Banners are dictionaries
// with "url", "val", "bannerId" and "key"; the list is fixed at creation.
class XQBannerView final : public kit::View, public kit::ScrollViewDelegate {
public:
    static constexpr double kBannerInterval = 6.0;

    static std::shared_ptr<XQBannerView> makeWithBannerArray(std::vector<kit::Json> bannerArray);
    ~XQBannerView() override;

    std::weak_ptr<XQBannerViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQBannerViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::vector<kit::Json>& bannerArray() const { return bannerArray_; }
    // The banner in the middle picture.
    int64_t index() const { return index_; }

    const std::shared_ptr<kit::ScrollView>& scrollView();
    const std::shared_ptr<kit::ImageView>& preImageView();
    const std::shared_ptr<kit::ImageView>& currentImageView();
    const std::shared_ptr<kit::ImageView>& nextImageView();
    const std::shared_ptr<XQBannerPageControl>& pageControl();
    // The running page timer; null while the user drags, off screen, or with fewer than 2 banners.
    const std::shared_ptr<kit::Timer>& timer() const { return timer_; }

    // --- Actions ------------------------------------------------------------------------------------
    void addBannerTimer();
    void removeBannerTimer();
    // Slides the next banner in.
    void timerUpdate();
    void tapedCurrentBanner();

    // --- ScrollViewDelegate ---------------------------------------------------------------------------
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(kit::ScrollView& scrollView, bool willDecelerate) override;

protected:
    friend class kit::Creation;
    explicit XQBannerView(std::vector<kit::Json> bannerArray);
    void setup() override;

    void layoutSubviews() override;
    // The timer stops when the carousel leaves its window and starts again when it comes back.
    void didMoveToWindow() override;

private:
    // Loads the banner's picture into the view, which shows `shown` (the one-colour placeholder
    // when none) until the picture is there.
    void loadBanner(const std::shared_ptr<kit::ImageView>& imageView, int64_t bannerIndex,
                    std::shared_ptr<kit::Image> shown = nullptr);
    // A page turn: the middle shows the side's picture at once and loads its new banner itself.
    void turnTo(const std::shared_ptr<kit::ImageView>& side, int64_t newIndex);
    std::shared_ptr<kit::ImageView> makeImageView();

    double bannerWidth_ = 0;
    double bannerHeight_ = 0;
    int64_t index_ = 0;
    int64_t bannerCount_ = 0;
    std::weak_ptr<XQBannerViewDelegate> delegate_;
    std::vector<kit::Json> bannerArray_;
    std::shared_ptr<kit::ScrollView> scrollView_;
    std::shared_ptr<kit::ImageView> preImageView_;
    std::shared_ptr<kit::ImageView> currentImageView_;
    std::shared_ptr<kit::ImageView> nextImageView_;
    std::shared_ptr<XQBannerPageControl> pageControl_;
    std::shared_ptr<kit::Timer> timer_;
    // The one-colour picture every view shows while its banner's picture loads.
    std::shared_ptr<kit::Image> placeholder_;
};
