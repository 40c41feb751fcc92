#pragma once

#include <memory>
#include <vector>

#include "core/XQTagImageModel.h"
#include "kit/ui/AlertView.h"
#include "ui/XQViewController.h"

class XQLinkGoodsController;
class XQNavItemTool;
class XQTrendsImageSliceView;

// "标识物品": the step between the photo editor and the trend composer. The edited pictures show in
// the trend picture grid; under it the link-goods module (light style, container 1) takes the one
// goods item shown. "下一步" checks the entry and pushes the composer with the pictures and that
// item (none when nothing was entered); the back button asks "退出此次编辑?" and closes the whole
// compose flow on "确定". Presented as the root of its own navigation controller.
class XQTrendsPreviewViewController final : public XQViewController, public kit::AlertViewDelegate {
public:
    static std::shared_ptr<XQTrendsPreviewViewController> initWithTagImageArray(
        std::vector<std::shared_ptr<XQTagImageModel>> images);

    const std::vector<std::shared_ptr<XQTagImageModel>>& imageArray() const { return imageArray_; }
    std::shared_ptr<XQLinkGoodsController> linkModule();
    std::shared_ptr<XQTrendsImageSliceView> sliceImageView();
    const std::shared_ptr<XQNavItemTool>& navItemTool() const { return navItemTool_; }
    // The leave confirmation while it shows.
    const std::shared_ptr<kit::AlertView>& leaveAlert() const { return leaveAlert_; }

    void nextStep();
    void tapBackButton() override;
    void clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex) override;

protected:
    friend class kit::Creation;
    explicit XQTrendsPreviewViewController(std::vector<std::shared_ptr<XQTagImageModel>> images);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::vector<std::shared_ptr<XQTagImageModel>> imageArray_;
    std::shared_ptr<XQLinkGoodsController> linkModule_;
    std::shared_ptr<XQTrendsImageSliceView> sliceImageView_;
    std::shared_ptr<XQNavItemTool> navItemTool_;
    std::shared_ptr<kit::AlertView> leaveAlert_;
};
