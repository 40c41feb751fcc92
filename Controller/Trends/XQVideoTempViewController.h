#pragma once

#include <memory>
#include <string>
#include <vector>

#include "View/Trends/XQVideoTempCollectionViewCell.h"
#include "kit/base/NotificationCenter.h"
#include "kit/graphics/Image.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ViewController.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit
class XQNavItemTool;

// The last cell of the drafts grid: starts a new recording. Its picture fades out in edit mode.
class XQAddVideoCollectionCell final : public kit::CollectionViewCell {
public:
    std::shared_ptr<kit::ImageView> imageView() const { return imageView_; }
    bool editMode() const { return editMode_; }
    // Sets the cell's mode at once (the grid hands the cell out in its own mode).
    void setEditMode(bool mode);
    // The mode notice: toggles the mode, fading the picture over 0.25 s.
    void changeEditMode();

protected:
    friend class kit::Creation;
    explicit XQAddVideoCollectionCell(std::string reuseIdentifier) : kit::CollectionViewCell(std::move(reuseIdentifier))
    {}
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::ImageView> imageView_;
    bool editMode_ = false;
    kit::ObserverToken modeToken_;
};

// The drafts grid's footer: "最近 7 天拍摄的小视频".
class XQVideoTempFooterView final : public kit::CollectionReusableView {
public:
    std::shared_ptr<kit::Label> label() const { return label_; }

protected:
    friend class kit::Creation;
    explicit XQVideoTempFooterView(std::string reuseIdentifier)
        : kit::CollectionReusableView(std::move(reuseIdentifier))
    {}
    void setup() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::Label> label_;
};

// The short videos kept as drafts, three to a row, in the order the folder lists them, with an add
// cell at the end. A draft opens in the preview (a session of its file, written over by "下一步");
// "编辑" switches to deleting drafts; the add cell closes the grid and opens a new recorder. Files
// without a video frame are left out. A draft whose file is already gone leaves the grid when
// deleted; one that cannot be removed stays, with "删除失败".
class XQVideoTempViewController final : public kit::ViewController,
                                        public kit::CollectionViewDataSource,
                                        public kit::CollectionViewDelegate,
                                        public XQVideoTempCollectionViewCellDelegate {
public:
    static constexpr const char* kDraftCellIdentifier = "XQVideoCollectionViewCell";
    static constexpr const char* kAddCellIdentifier = "XQAddVideoCollectionCell";
    static constexpr const char* kFooterIdentifier = "reuseIdentFooterView";

    static std::shared_ptr<XQVideoTempViewController> init();

    const std::vector<std::string>& dataSource() const { return dataSource_; }
    const std::vector<kit::ImagePtr>& dataSourceImage() const { return dataSourceImage_; }
    bool editMode() const { return editMode_; }
    const std::string& videoPath() const { return videoPath_; }
    std::shared_ptr<XQNavItemTool> rightnavItems();
    std::shared_ptr<XQNavItemTool> navItems();
    std::shared_ptr<kit::CollectionView> collectionView() const { return collectionView_; }

    void close();
    void editVideo();

    int64_t numberOfSectionsInCollectionView(kit::CollectionView& c) override;
    int64_t numberOfItemsInSection(kit::CollectionView& c, int64_t section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItemAtIndexPath(kit::CollectionView& c,
                                                                    const kit::IndexPath& p) override;
    std::shared_ptr<kit::CollectionReusableView> viewForSupplementaryElementOfKind(kit::CollectionView& c,
                                                                                   const std::string& kind,
                                                                                   const kit::IndexPath& p) override;
    void didSelectItemAtIndexPath(kit::CollectionView& c, const kit::IndexPath& p) override;
    void deleteCell(XQVideoTempCollectionViewCell& cell) override;

protected:
    friend class kit::Creation;
    XQVideoTempViewController();
    void viewDidLoad() override;

private:
    void listDrafts();

    std::vector<std::string> dataSource_;
    std::vector<kit::ImagePtr> dataSourceImage_;
    bool editMode_ = false;
    std::string videoPath_;
    std::shared_ptr<XQNavItemTool> rightnavItems_;
    std::shared_ptr<XQNavItemTool> navItems_;
    std::shared_ptr<kit::CollectionView> collectionView_;
};
