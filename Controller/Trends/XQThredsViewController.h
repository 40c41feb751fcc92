/*
 * Declares the screen that hosts the trends pager and keeps the uploads published from it. New
 * posts come in through publishTrends and publishVideo, and the upload controllers are held in
 * uploadTrendsArray_. The progress cells report back through the delegate methods, where
 * controllerOf leads from a cell to its upload. The title bar and the horizontal scroll view both
 * report page changes here, and selectedIndex_ is the page state they share.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Controller/Base/XQPublishTargets.h"
#include "Tools/Compose/XQUploadController.h"
#include "Tools/Share/XQPublishShareView.h"
#include "Controller/Trends/XQThredsListViewController.h"
#include "View/News/VCTitleScrollView.h"
#include "View/Publish/XQPublishCell.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/ScrollView.h"
#include "ui/XQRefreshableScreen.h"
#include "ui/XQViewController.h"

namespace kit {
// Forward declarations are enough because these types appear here just as shared_ptr targets. Code
// that calls into them has to include their own headers.
class BarButtonItem;
class Button;
class Window;
} // namespace kit
class XQCameraAnimationView;
class XQForumTopicsPage;
class XQTrendsEnterWindow;
class XQTrendsHotCategoryViewController;

// The root screen of the trends tab (动态): the follow feed, the hot page and the topics page side
// by side in one horizontal pager under a three-title bar ("关注", "热门", "话题"), the search
// button, the camera button (the create-topic button on the topics page), the progress rows of
// the member's running uploads above the follow feed, and the first-registration guide.
class XQThredsViewController final : public XQViewController,
                                     public XQPublishCellDelegate,
                                     public XQThredsListViewControllerDelegate,
                                     public kit::ScrollViewDelegate,
                                     public VCTitleScrollViewDelegate,
                                     public XQPublishShareViewDelegate,
                                     public XQUploadControllerOwner,
                                     public XQRefreshableScreen,
                                     public XQTrendsPublisher {
public:
    // The constructor is protected and kit::Creation is a friend, so outside code gets the screen
    // from here, already owned by a shared_ptr.
    static std::shared_ptr<XQThredsViewController> init();
    ~XQThredsViewController() override;

    // These accessors are not const, so a call may change the screen. The const getters below hand
    // back the stored field as it is, which includes null.
    std::shared_ptr<VCTitleScrollView> titleScrollView();
    std::shared_ptr<kit::ScrollView> mainScrollView();
    std::shared_ptr<XQThredsListViewController> followListController();
    std::shared_ptr<XQTrendsHotCategoryViewController> hotCategoryController();
    // The topics page (made by its route; a titled stand-in when no feature registered it).
    std::shared_ptr<kit::ViewController> topicListController();
    // The same page as the home drives it; null for a stand-in.
    std::shared_ptr<XQForumTopicsPage> topicsPage();
    // Returned by reference, so the list changes under the caller when an upload is added or
    // removed. Copy it before a loop that can start or end uploads.
    const std::vector<std::shared_ptr<XQUploadController>>& uploadTrendsArray() const { return uploadTrendsArray_; }
    std::shared_ptr<kit::BarButtonItem> cameraButtonItem();
    std::shared_ptr<kit::BarButtonItem> createTopicItem();
    std::shared_ptr<kit::BarButtonItem> spacerItem();
    std::shared_ptr<XQTrendsEnterWindow> enterWidow();
    std::shared_ptr<XQCameraAnimationView> cameraAnimationView() const { return cameraAnimationView_; }
    std::shared_ptr<kit::Button> cameraButton() const { return cameraButton_; }
    int64_t selectedIndex() const { return selectedIndex_; }
    std::shared_ptr<kit::View> guideBackground() const { return guideBackground_; }
    std::shared_ptr<kit::Window> guideWindow() const { return guideWindow_; }

    // --- Operations called from outside -------------------------------------------------------------
    void publishTrends(std::vector<std::shared_ptr<XQTagImageModel>> tagImages, std::string voteTitles,
                       std::string content, std::vector<ATGoodsModel> goodsArray,
                       std::vector<std::string> atUsers) override;
    // Text and lists are taken by value here and in publishTrends, so the publishing code can keep
    // them after the caller's data is gone, and callers can move theirs in.
    void publishVideo(std::string videoPath, std::string content, std::vector<ATGoodsModel> goodsArray,
                      std::vector<std::string> atUsers) override;
    void removePublishController(const std::shared_ptr<XQUploadController>& controller, const ATTrendModel& trend,
                                 bool onlyInsert) override;
    void showFirstRegistGuide();
    void refreshData() override;
    void changeToHot() override;
    void titleDidSelected(int64_t index) override;
    void startCameraAnimation();
    void camerButtomShake();
    void changeRightItem(bool showCamera);
    void refreshPublishTrendsUI();
    void cameraTaped();
    void createTopicTaped();
    void enterSearch();
    void tryCameraTaped();

    // --- Delegates ------------------------------------------------------------------------------------
    void refresh(XQPublishCell& cell) override;
    void deleteCell(XQPublishCell& cell) override;
    void publishCellPopShareView(XQPublishCell& cell) override;
    void publishShareViewToTarget(XQShareTarget target, const std::shared_ptr<XQPublishCell>& cell) override;
    void publishShareViewHide(const std::shared_ptr<XQPublishCell>& cell) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    // The end of an animated scroll and the end of a fling arrive as separate callbacks, so the
    // pager needs both to learn that it has come to rest.
    void scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;

protected:
    friend class kit::Creation;
    XQThredsViewController();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    // The action of its control (taps reach it through the control).
    void closeGuideTaped();
    // Returns an owning pointer, so the upload stays alive while the caller works on it even if it
    // leaves uploadTrendsArray_ meanwhile.
    std::shared_ptr<XQUploadController> controllerOf(XQPublishCell& cell) const;
    // If the argument refers to an element of uploadTrendsArray_, erasing that element ends the
    // reference. Copy the shared_ptr first when it is needed after the erase.
    void removeUpload(const std::shared_ptr<XQUploadController>& controller);
    // Work that has to wait for the fade belongs in the callback, not on the line after the call.
    void fadeOutGuide(std::function<void()> then);
    void addUpload(const std::shared_ptr<XQUploadController>& controller);

    // Starts at 0, the first page, until a title or a scroll selects another.
    int64_t selectedIndex_ = 0;
    std::shared_ptr<VCTitleScrollView> titleScrollView_;
    std::shared_ptr<kit::ScrollView> mainScrollView_;
    std::shared_ptr<XQThredsListViewController> followListController_;
    std::shared_ptr<XQTrendsHotCategoryViewController> hotCategoryController_;
    std::shared_ptr<kit::ViewController> topicListController_;
    std::vector<std::shared_ptr<XQUploadController>> uploadTrendsArray_;
    std::shared_ptr<kit::BarButtonItem> cameraButtonItem_;
    std::shared_ptr<kit::BarButtonItem> createTopicItem_;
    std::shared_ptr<kit::BarButtonItem> spacerItem_;
    std::shared_ptr<XQTrendsEnterWindow> enterWidow_;
    std::shared_ptr<kit::Button> cameraButton_;
    std::shared_ptr<XQCameraAnimationView> cameraAnimationView_;
    std::shared_ptr<kit::Window> guideWindow_;
    std::shared_ptr<kit::View> guideBackground_;
    std::vector<kit::ObserverToken> observers_;
};
