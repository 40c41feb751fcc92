#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tools/LinkGoods/XQLinkGoodsController.h"
#include "api/goods/ATGoodsModel.h"
#include "kit/ui/AlertView.h"
#include "ui/XQActionSheetView.h"
#include "ui/XQViewController.h"

namespace kit {
class AssetExportSession;
class BarButtonItem;
class FilterSwipeView;
class Player;
class RecordSession;
} // namespace kit
class XQNavItemTool;

// The screen between recording a short video and publishing it: the recording loops in a square
// under the bar through one of six looks chosen by swiping (plain, then "CIPhotoEffectTonal",
// "CIPhotoEffectNoir", "CIPhotoEffectFade", "CIPhotoEffectChrome", "CIPhotoEffectInstant"), the
// link-goods module under it names one goods item, the save button keeps the unfiltered recording
// as a draft, "重拍" goes back and "下一步" exports the chosen look and opens the short-video
// publish screen. Opened after recording (the recorder's session) or from a draft (a session of
// the draft's file, which "下一步" then writes over). An export that fails hides the HUD, says
// "貌似除了点问题？" and keeps the screen and the recording.
class XQVidePreviewViewController final : public XQViewController,
                                          public kit::AlertViewDelegate,
                                          public XQActionSheetViewDelegate,
                                          public XQLinkGoodsControllerDelegate {
public:
    static constexpr const char* kFirstEnterKey = "kFirstEnterVideoPreview";
    static constexpr const char* kExportFailedText = "貌似除了点问题？";

    static std::shared_ptr<XQVidePreviewViewController> initWithRecorderSession(
        std::shared_ptr<kit::RecordSession> session);
    static std::shared_ptr<XQVidePreviewViewController> initWithSession(std::shared_ptr<kit::RecordSession> session,
                                                                        std::string outputUrl);

    const std::shared_ptr<kit::RecordSession>& session() const { return session_; }
    const std::shared_ptr<kit::Player>& player() const { return player_; }
    std::shared_ptr<kit::FilterSwipeView> filterView() const { return filterView_; }
    const std::optional<std::string>& outputFileUrl() const { return outputFileUrl_; }
    bool enterFromTempVideo() const { return enterFromTempVideo_; }
    // The draft's file when opened from a draft, else the session's own output address.
    std::string realUrl() const;

    std::shared_ptr<XQActionSheetView> actionSheet();
    const std::vector<std::shared_ptr<kit::BarButtonItem>>& leftBarItems();
    const std::vector<std::shared_ptr<kit::BarButtonItem>>& rightBarItmes();
    std::shared_ptr<XQNavItemTool> rightItemTool();
    // The link-goods module under the video (dark, container type 2), with this screen as its
    // delegate; made on first use, then kept.
    std::shared_ptr<XQLinkGoodsController> linkModule();
    // The export running for the save or "下一步", if any.
    const std::shared_ptr<kit::AssetExportSession>& runningExport() const { return export_; }

    void showSave();
    void saveTempVideo() override;
    void nextStep();
    void tapBackButton() override;
    void linkGoodsSearchBarDidShow(bool shown) override;
    void clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex) override;

    ~XQVidePreviewViewController() override;

protected:
    friend class kit::Creation;
    XQVidePreviewViewController(std::shared_ptr<kit::RecordSession> session, std::optional<std::string> outputUrl);
    void setup() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void addfilter();
    void exportLook(const std::string& path, bool withLook, std::function<void()> onSuccess);
    void exportFailed();

    std::shared_ptr<kit::Player> player_;
    std::shared_ptr<kit::RecordSession> session_;
    std::shared_ptr<kit::FilterSwipeView> filterView_;
    std::optional<std::string> outputFileUrl_;
    bool enterFromTempVideo_ = false;
    std::shared_ptr<XQActionSheetView> actionSheet_;
    std::vector<std::shared_ptr<kit::BarButtonItem>> leftBarItems_;
    std::vector<std::shared_ptr<kit::BarButtonItem>> rightBarItmes_;
    std::shared_ptr<XQNavItemTool> leftTool_;
    std::shared_ptr<XQNavItemTool> rightTool_;
    std::shared_ptr<XQLinkGoodsController> linkModule_;
    std::shared_ptr<kit::AssetExportSession> export_;
};
