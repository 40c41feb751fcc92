#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Controller/Identify/XQIdentifyBaseViewController.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "api/users/ATReportModel.h"
#include "core/XQTagImageModel.h"

namespace kit {
class Button;
class Label;
class View;
} // namespace kit

// The expert's verdict on one identify request: one of four verdicts (1 genuine, 2 fake,
// 3 information missing, 4 cannot be identified), the ticked report items or reasons, a summary and
// pictures (the request's own, marked in the photo editor, and the expert's own). Loads
// "/identify/getReport" first; sends "/identify/reply"; discarding as an expert releases the
// request ("/identify/unlock").
class XQIdentifyViewController final : public XQIdentifyBaseViewController, public ZPKIdentifyPhotoReceiver {
public:
    static constexpr size_t kMaxPictures = 16;
    static constexpr double kCloseDelay = 1.5;

    static std::shared_ptr<XQIdentifyViewController> initWithIdentifyId(int32_t identifyId, uint32_t identifyType);

    // Makes the identify photo editor for one picture, which hands the edited picture back with
    // addImage; the editor feature installs it. Without one a titled stand-in opens.
    using PhotoEditorMaker = std::function<std::shared_ptr<kit::ViewController>(
        const std::shared_ptr<XQTagImageModel>& picture, const std::shared_ptr<XQIdentifyViewController>& form)>;
    static void setPhotoEditorMaker(PhotoEditorMaker maker);

    int32_t identifyId() const { return identifyId_; }
    bool isIdentifier() const { return isIdentifier_; }
    void setIsIdentifier(bool value) { isIdentifier_ = value; }
    uint32_t topButtonType() const { return topButtonType_; }
    bool isReportLoaded() const { return reportModel_ != nullptr; }
    const std::vector<std::string>& imagesArray() const { return imagesArray_; }
    const std::vector<std::string>& problemArray() const { return problemArray_; }

    // The verdict buttons by value (1 to 4), the report items' and reasons' check buttons, the
    // picture row's buttons (request pictures first, then the expert's own), the add button.
    std::shared_ptr<kit::Button> verdictButton(uint32_t verdict) const;
    const std::vector<std::shared_ptr<kit::Button>>& problemButtons() const { return problemButtons_; }
    const std::vector<std::shared_ptr<kit::Button>>& reasonButtons() const { return reasonButtons_; }
    const std::vector<std::shared_ptr<kit::Button>>& photosButtonArray() const { return photosButtonArray_; }
    const std::vector<std::shared_ptr<kit::Button>>& deleteButtonArray() const { return deleteButtonArray_; }
    const std::shared_ptr<kit::Button>& addImagebutton() const { return addImagebutton_; }
    const std::vector<std::shared_ptr<XQTagImageModel>>& editorPhotosArray() const { return editorPhotosArray_; }
    const std::shared_ptr<kit::View>& maskView() const { return maskView_; }
    const std::shared_ptr<kit::View>& unknowContainerView() const { return unknowContainerView_; }
    const std::shared_ptr<kit::View>& photosConationerView() const { return photosConationerView_; }
    // The "已标注" badge of the picture at `index`; null outside the row.
    std::shared_ptr<kit::Label> markLabel(size_t index) const;

    void selectVerdict(uint32_t verdict);
    void toggleCheck(const std::shared_ptr<kit::Button>& button);
    // The edited picture for the row position being edited or added.
    void addImage(const std::shared_ptr<XQTagImageModel>& image);
    // Edits the picture at `index` (the request's or an own one); past the end adds one. A request
    // picture goes to the editor in full, so only once it has loaded.
    void photoTaped(size_t index);
    // The editor a photo picked for this form opens in; it hands the marked photo back here.
    std::shared_ptr<kit::ViewController> makeIdentifyPhotoEditor(const std::vector<kit::AssetPtr>& assets) override;
    // The request picture at `index` as loaded in full; null until it has come.
    kit::ImagePtr requestPicture(size_t index) const;
    void deletePhoto(size_t index);
    void layoutPhotos();

    void publish() override;
    // Sends the reply after the confirmation.
    void confirmSubmit();
    void confirmCancel() override;
    void clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex) override;
    void textViewDidChange(kit::TextView& textView) override;

protected:
    friend class kit::Creation;
    XQIdentifyViewController(int32_t identifyId, uint32_t identifyType);
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void buildForm();
    void sendReply();
    void replyFailed(const std::string& message);
    void drawVerdict(const std::shared_ptr<kit::Button>& button, bool selected);
    std::shared_ptr<kit::Button> checkButton(const ATReportDetailModel& item);
    std::vector<std::string> tickedIds(const std::vector<std::shared_ptr<kit::Button>>& buttons) const;

    int32_t identifyId_ = 0;
    bool isIdentifier_ = false;
    std::vector<std::string> imagesArray_;
    std::vector<std::string> problemArray_;
    size_t currentIndex_ = 0;
    std::shared_ptr<ATReportModel> reportModel_;
    uint32_t topButtonType_ = 0;
    float topHeight_ = 135;
    float problemDetailHeight_ = 0;
    float buttonWidth_ = 0;
    float margin_ = 15;
    float midMargin_ = 13;
    std::shared_ptr<kit::Button> verdictButtons_[4];
    std::shared_ptr<kit::View> topContainerView_;
    std::shared_ptr<kit::View> problemDetailView_;
    std::vector<std::shared_ptr<kit::Button>> problemButtons_;
    std::vector<std::shared_ptr<kit::Button>> reasonButtons_;
    std::shared_ptr<kit::View> photosConationerView_;
    std::vector<std::shared_ptr<kit::Button>> photosButtonArray_;
    std::vector<std::shared_ptr<kit::Label>> markLabels_;
    std::vector<std::shared_ptr<kit::Button>> deleteButtonArray_;
    std::shared_ptr<kit::Button> addImagebutton_;
    std::map<size_t, std::shared_ptr<XQTagImageModel>> alreadySelectedPhotoDict_;
    // The request pictures in full, by position, as they arrive (the buttons show reduced copies).
    std::map<size_t, kit::ImagePtr> requestPictures_;
    void loadRequestPicture(size_t index);
    std::vector<std::shared_ptr<XQTagImageModel>> editorPhotosArray_;
    std::shared_ptr<kit::View> maskView_;
    std::shared_ptr<kit::View> unknowContainerView_;
    std::shared_ptr<kit::AlertView> confirmAlert_;
};
