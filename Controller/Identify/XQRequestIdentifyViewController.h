#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tools/LinkGoods/XQLinkGoodsDelegate.h"
#include "Controller/Identify/XQIdentifyBaseViewController.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "Tools/Compose/XQAtContainerView.h"
#include "api/goods/ATGoodsModel.h"
#include "api/identify/ATIdentifyModel.h"

namespace kit {
class ImageView;
class ShapeLayer;
} // namespace kit

// The form with which a member asks the experts about an item: the linked goods, a text of at most
// 1000 UTF-16 units, mentions, the six required photos of the category and up to six more. Opened
// on an existing request in state 3 it is the supplement form: the request's text, mentions and
// photos are in place, the goods cannot change, and it sends "/identify/edit".
class XQRequestIdentifyViewController final : public XQIdentifyBaseViewController,
                                              public ZPKImagePickerControllerDelegate,
                                              public XQAtContainerViewDelegate,
                                              public XQLinkGoodsViewControllerDelegate {
public:
    static constexpr size_t kRequiredSlots = 6;
    static constexpr size_t kMaxPhotos = 12;
    static constexpr size_t kMaxContentLength = 1000;

    static std::shared_ptr<XQRequestIdentifyViewController> initWithIdentifyType(uint32_t identifyType);
    static std::shared_ptr<XQRequestIdentifyViewController> initWithIdentifyModel(const ATIdentifyModel& model,
                                                                                  uint32_t identifyType);

    uint32_t identifyType() const override { return identifyType_; }
    bool isSupplement() const { return identifyModel_.has_value(); }
    const std::optional<ATGoodsModel>& identifiedGoods() const { return identifiedGoods_; }

    // The guide pictures of the six required slots.
    const std::vector<std::string>& guideArray();
    std::shared_ptr<kit::Button> goodsButton();
    std::shared_ptr<kit::Label> goodsAddLabel();
    std::shared_ptr<kit::Label> goodsFinishLabel();
    std::shared_ptr<kit::Label> priceLabel();
    std::shared_ptr<XQAtContainerView> atContainerView();
    std::shared_ptr<kit::View> photosConationerView();
    std::shared_ptr<kit::View> bottomView();
    const std::vector<std::shared_ptr<kit::Button>>& selectedPhotoButtonArray() const { return photoButtons_; }
    const std::vector<std::shared_ptr<kit::Button>>& closeButtonArray() const { return closeButtons_; }
    const std::shared_ptr<kit::Button>& addButton() const { return addButton_; }
    // Whether the required slot holds a picture.
    bool slotFilled(size_t index) const;
    // True while a picture of the request being supplemented is still downloading.
    bool isLoadingPictures() const;

    // The picture of each photo button that holds one (the member's or the request's), in button
    // order.
    std::vector<std::shared_ptr<kit::Image>> imageArray() const;

    void publish() override;
    void confirmCancel() override;
    void uploadAndPublish(const ATQiNiuModel& model);
    void layoutAddPhotoButton();
    std::shared_ptr<kit::Button> genPhotoButton(size_t index, const std::shared_ptr<kit::Button>& lastButton);
    std::shared_ptr<kit::Button> genCloseButton(size_t index, const std::shared_ptr<kit::Button>& photoButton);
    void selectedPhotoButtonTaped(const std::shared_ptr<kit::Button>& button);
    void closeButtonTaped(const std::shared_ptr<kit::Button>& button);
    // Pushes the link-goods screen with the form as its delegate.
    void titeButtonTaped();
    void linkGoodsViewControllerDidSelectGoods(const std::shared_ptr<ATGoodsModel>& goods) override;
    void linkGoodsViewControllerDidSelectGoods(const ATGoodsModel& goods);
    void titleButtonDidLink(bool linked, const std::optional<ATGoodsModel>& goods);
    void addSelectedImage(const std::shared_ptr<kit::Image>& image);
    void identifyNoviceMustSee();
    int32_t currentSelectPhotoIndex() const { return currentSelectPhotoIndex_; }

    // ZPKImagePickerControllerDelegate, XQAtContainerViewDelegate, kit::TextViewDelegate
    bool imagePickerControllerDidFinishPickingMediaWithInfo(ZPKImagePickerController& picker,
                                                            const std::vector<ZPKPickedInfo>& info) override;
    bool imagePickerControllerDidCancel(ZPKImagePickerController& picker) override;
    void atButtonTaped() override;
    bool textViewShouldBeginEditing(kit::TextView& textView) override;

protected:
    friend class kit::Creation;
    XQRequestIdentifyViewController(uint32_t identifyType, std::optional<ATIdentifyModel> model);
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

private:
    void placePhotoButton(size_t index);
    void setPhoto(size_t index, std::shared_ptr<kit::Image> image);
    void loadRequestPicture(size_t index, const std::string& url);
    void finishSend(const std::shared_ptr<ATIdentifyModel>& created, int32_t status, const std::string& message);
    void failSend(const std::string& message);

    int32_t currentSelectPhotoIndex_ = 0;
    std::shared_ptr<kit::Button> addButton_;
    std::optional<ATIdentifyModel> identifyModel_;
    float bottomHeight_ = 0;
    float topHeight_ = 200;
    float goodsAreaHeight_ = 50;
    uint32_t identifyType_ = 0;
    bool linkGoodsGuideDidDisplay_ = false;
    bool publishWhenLoaded_ = false;
    std::shared_ptr<XQAtContainerView> atContainerView_;
    std::shared_ptr<kit::View> photosConationerView_;
    std::vector<std::shared_ptr<kit::Button>> photoButtons_;
    std::vector<std::shared_ptr<kit::Button>> closeButtons_;
    std::vector<std::shared_ptr<kit::Label>> slotLabels_;
    // The picture that each photo button holds (none while it shows its sample picture) and the
    // downloads of the request's pictures still running, by button.
    std::vector<std::shared_ptr<kit::Image>> photos_;
    std::vector<bool> loading_;
    std::optional<std::vector<std::string>> guideArray_;
    std::shared_ptr<kit::Button> goodsButton_;
    std::shared_ptr<kit::Label> goodsAddLabel_;
    std::shared_ptr<kit::ImageView> goodsAddIconView_;
    std::shared_ptr<kit::Label> goodsFinishLabel_;
    std::shared_ptr<kit::ImageView> goodsFinishIconView_;
    std::shared_ptr<kit::Label> priceLabel_;
    std::shared_ptr<kit::ShapeLayer> titleBorderLayer_;
    std::optional<ATGoodsModel> identifiedGoods_;
    std::shared_ptr<kit::View> bottomView_;
    std::shared_ptr<kit::View> topBand_;
    std::shared_ptr<kit::View> mentionLine_;
};
