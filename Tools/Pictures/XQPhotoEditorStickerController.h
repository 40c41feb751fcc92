#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/trend/ATStickersModel.h"
#include "api/trend/ATStickersSortModel.h"
#include "kit/graphics/Image.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/View.h"

namespace kit {
class BlurView;
class Button;
class ImageView;
class Label;
class ScrollView;
class Window;
} // namespace kit
class RZAutoCodingWarp;

// The new-sticker flags of one category, kept in the sticker cache record.
struct XQStickerUpdateReminder {
    static constexpr const char* className = "XQStickerUpdateReminder";

    bool categoryExistsNew = false;
    // Sticker key -> whether it shows its "new" badge.
    std::map<std::string, bool> stickersExistNew;

    template <class Visitor> void fields(Visitor& v)
    {
        v("categoryExistsNew", categoryExistsNew);
        v("stickersExistNew", stickersExistNew);
    }
};

// What the catalogue tells the editor; both operations are optional.
class XQPhotoEditorStickerControllerDelegate {
public:
    virtual ~XQPhotoEditorStickerControllerDelegate() = default;
    virtual void photoEditorStickerControllerAddSticker(const kit::ImagePtr& picture) { (void)picture; }
    virtual void photoEditorStickerControllerExistNewStickers(bool exist) { (void)exist; }
};

// One category of the strip: its cover, a "new" badge and "title[count]".
class XQPhotoEditorStickerCategoryView final : public kit::View {
public:
    static std::shared_ptr<XQPhotoEditorStickerCategoryView> create(const kit::Rect& frame);
    void fillModel(const ATStickersSortModel& model);
    void setExistNewSticker(bool exist);
    bool existNewSticker() const { return existNewSticker_; }
    std::shared_ptr<kit::ImageView> button() const { return button_; }
    std::shared_ptr<kit::ImageView> remindNewView() const { return remindNewView_; }
    std::shared_ptr<kit::Label> label() const { return label_; }

protected:
    friend class kit::Creation;
    explicit XQPhotoEditorStickerCategoryView(const kit::Rect& frame) : kit::View(frame) {}
    void setup() override;

private:
    bool existNewSticker_ = false;
    std::shared_ptr<kit::ImageView> button_;
    std::shared_ptr<kit::ImageView> remindNewView_;
    std::shared_ptr<kit::Label> label_;
};

// One sticker of the panel's grid.
class XQPhotoEditorStickerCollectionCell final : public kit::CollectionViewCell {
public:
    void fillModel(const ATStickersModel& model);
    void setIsNewSticker(bool isNew);
    bool isNewSticker() const { return isNewSticker_; }
    // The image view shows a picture other than the placeholder.
    bool isFinishLoad() const;
    kit::ImagePtr getStickerImage() const;
    std::shared_ptr<kit::ImageView> imageView() const { return imageView_; }
    std::shared_ptr<kit::ImageView> remindNewView() const { return remindNewView_; }

protected:
    friend class kit::Creation;
    explicit XQPhotoEditorStickerCollectionCell(std::string reuseIdentifier, const kit::Rect& frame = {})
        : kit::CollectionViewCell(std::move(reuseIdentifier), frame)
    {}
    void setup() override;
    void layoutSubviews() override;

private:
    bool isNewSticker_ = false;
    std::string loadingUrl_;
    std::shared_ptr<kit::ImageView> imageView_;
    std::shared_ptr<kit::ImageView> remindNewView_;
};

// The controller behind the editor's sticker tab: it fetches the categories once per editor
// (retrying until one fetch succeeds), keeps the last list in the cache record
// "XQPhotoEditorStickerController_sticker", shows the categories as a strip, opens a sliding panel
// of a category's stickers, marks stickers and categories new since the previous list, shows a
// one-time guide per category, and hands a tapped sticker's picture to its delegate.
class XQPhotoEditorStickerController final : public std::enable_shared_from_this<XQPhotoEditorStickerController>,
                                             public kit::CollectionViewDataSource,
                                             public kit::CollectionViewDelegate {
public:
    static constexpr double kMargin = 15;
    static constexpr double kPanelHeight = 230;
    static constexpr const char* kCellIdentifier = "stickerCollectionViewReuseIdentifier";

    static std::shared_ptr<XQPhotoEditorStickerController> initWithFrame(const kit::Rect& frame);
    ~XQPhotoEditorStickerController() override;

    std::weak_ptr<XQPhotoEditorStickerControllerDelegate> delegate;
    std::shared_ptr<kit::ScrollView> stickerCategoryView() const { return stickerCategoryView_; }
    std::shared_ptr<kit::Window> stickerWindow() const { return stickerWindow_; }
    std::shared_ptr<kit::CollectionView> collectionView() const { return collectionView_; }
    std::shared_ptr<kit::View> containerView() const;
    std::shared_ptr<kit::View> firstUseGuideView() const { return firstUseGuideView_; }
    std::shared_ptr<RZAutoCodingWarp> cache() const { return cache_; }
    bool isDownloadFinished() const { return isDownloadFinished_; }
    int32_t maxStickerIdInCache() const { return maxStickerIdInCache_; }
    const std::optional<ATStickersSortModel>& stickersSortModel() const { return stickersSortModel_; }

    // The cached categories, in order.
    std::vector<ATStickersSortModel> cachedCategories() const;
    // The reminder of a category, when the cache holds one.
    std::optional<XQStickerUpdateReminder> reminderForCategory(const ATStickersSortModel& category) const;

    void requestJustOnce();
    static int32_t calculateMaxStickerIdWith(const std::vector<ATStickersSortModel>& categories);
    void refreshNewStickerFlagWithArray(const std::vector<ATStickersSortModel>& categories);
    static std::string getKeyForModel(const char* className, int32_t modelId);

    void setupStickerCategorySubviews();
    void stickerCategoryChosen(size_t index);
    void showWithStickersSortModel(const ATStickersSortModel& category);
    void hide();
    void showGuideForFirstUseWithTag(size_t index);
    void hideUseGuide();
    // A tap on the grid's item at the index.
    void stickerChosenAtIndex(size_t index);

    // kit::CollectionView
    int64_t numberOfItemsInSection(kit::CollectionView& c, int64_t section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItemAtIndexPath(kit::CollectionView& c,
                                                                    const kit::IndexPath& p) override;
    std::optional<kit::Size> sizeForItemAtIndexPath(kit::CollectionView& c, const kit::IndexPath& p) override;
    std::optional<double> minimumLineSpacingForSectionAtIndex(kit::CollectionView& c, int64_t section) override;
    void didSelectItemAtIndexPath(kit::CollectionView& c, const kit::IndexPath& p) override;

private:
    XQPhotoEditorStickerController() = default;
    void build(const kit::Rect& frame);
    void buildPanel();
    void applyFetch(const std::vector<ATStickersSortModel>& categories);
    void storeReminder(const ATStickersSortModel& category, const XQStickerUpdateReminder& reminder);

    std::optional<ATStickersSortModel> stickersSortModel_;
    double stickerWidth_ = 0;
    double stickerHeight_ = 0;
    std::shared_ptr<RZAutoCodingWarp> cache_;
    double scrollContentH_ = 0;
    bool isDownloadFinished_ = false;
    int32_t maxStickerIdInCache_ = 0;
    std::shared_ptr<kit::ScrollView> stickerCategoryView_;
    std::shared_ptr<kit::View> firstUseGuideView_;
    std::shared_ptr<kit::ImageView> guideImageView_;
    std::shared_ptr<kit::Window> stickerWindow_;
    std::shared_ptr<kit::View> backgroundView_;
    std::shared_ptr<kit::BlurView> containerView_;
    std::shared_ptr<kit::Label> stickerTitle_;
    std::shared_ptr<kit::CollectionView> collectionView_;
    std::vector<ATStickersModel> stickerModels_;
    size_t guideTag_ = 0;
};
