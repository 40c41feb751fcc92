#pragma once

#include <memory>
#include <string>
#include <vector>

#include "api/trend/ATImageModel.h"
#include "kit/ui/ViewController.h"

namespace kit {
class ImageView;
class Label;
class ScrollView;
} // namespace kit

// A full-screen browser over pictures, presented modally: one page per address on black, swiped
// sideways, with a counter ("2/5") when asked for; a tap on a page closes it. The options are the
// ones its openers set; the arrow, action and done buttons are not drawn.
class VQBPhotoBrowser final : public kit::ViewController {
public:
    static std::shared_ptr<VQBPhotoBrowser> initWithPhotoURLs(std::vector<std::string> photoURLs,
                                                              std::shared_ptr<kit::View> animatedFromView,
                                                              bool sizeFixed,
                                                              std::vector<ATImageModel> imageModelArray);

    const std::vector<std::string>& photoURLs() const { return photoURLs_; }
    const std::vector<ATImageModel>& imageModelArray() const { return imageModelArray_; }
    bool sizeFixed() const { return sizeFixed_; }

    void setDisplayActionButton(bool value) { displayActionButton_ = value; }
    void setDisplayArrowButton(bool value) { displayArrowButton_ = value; }
    void setDisplayCounterLabel(bool value) { displayCounterLabel_ = value; }
    void setUsePopAnimation(bool value) { usePopAnimation_ = value; }
    void setDisplayDoneButton(bool value) { displayDoneButton_ = value; }
    // The page shown first; clamped to the pages.
    void setInitialPageIndex(size_t index) { initialPageIndex_ = index; }
    bool displayActionButton() const { return displayActionButton_; }
    bool displayArrowButton() const { return displayArrowButton_; }
    bool displayCounterLabel() const { return displayCounterLabel_; }
    bool usePopAnimation() const { return usePopAnimation_; }
    bool displayDoneButton() const { return displayDoneButton_; }
    size_t initialPageIndex() const { return initialPageIndex_; }

    // The page on show (the initial page until the member swipes).
    size_t currentPageIndex() const;
    const std::shared_ptr<kit::Label>& counterLabel() const { return counterLabel_; }

protected:
    friend class kit::Creation;
    VQBPhotoBrowser(std::vector<std::string> photoURLs, std::vector<ATImageModel> imageModelArray, bool sizeFixed);
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void showCounter();

    std::vector<std::string> photoURLs_;
    std::vector<ATImageModel> imageModelArray_;
    bool sizeFixed_ = false;
    bool displayActionButton_ = true;
    bool displayArrowButton_ = true;
    bool displayCounterLabel_ = false;
    bool usePopAnimation_ = false;
    bool displayDoneButton_ = true;
    size_t initialPageIndex_ = 0;
    std::shared_ptr<kit::ScrollView> pager_;
    std::vector<std::shared_ptr<kit::ImageView>> pages_;
    std::shared_ptr<kit::Label> counterLabel_;
};
