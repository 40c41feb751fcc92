#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Controller/Trends/XQTrendsDetailViewController.h"
#include "api/trend/ATImageModel.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewCell.h"
#include "ui/XQPageableViewController.h"

namespace kit {
class ImageView;
}

// One picture filling a cell of the tagged-pictures grid.
class XQTagImageListCollectionCell final : public kit::CollectionViewCell {
public:
    static std::shared_ptr<XQTagImageListCollectionCell> create(const std::string& reuseIdentifier);

    std::shared_ptr<kit::ImageView> imageView();
    void fillModel(const ATImageModel& model);

protected:
    friend class kit::Creation;
    explicit XQTagImageListCollectionCell(std::string reuseIdentifier);
    void setup() override;

private:
    std::shared_ptr<kit::ImageView> imageView_;
};

// The grid of all pictures carrying one tag ("/tag/imagesList", 20 a page), three to a row, under
// the title "<tag name>(<total>)"; member id 0 shows every member's pictures, another id only that
// member's. A picture opens its trend's detail page; a trend deleted there leaves the grid. Each
// tag-and-member pair keeps its first page in its own record.
class XQTagImageListViewController final : public XQPageableViewController,
                                           public kit::CollectionViewDataSource,
                                           public kit::CollectionViewDelegate,
                                           public XQTrendsDetailViewControllerDelegate {
public:
    static constexpr const char* kCellIdentifier = "XQTagImageListCollectionCellIdentifier";

    static std::shared_ptr<XQTagImageListViewController> initWithTagId(int64_t tagId, std::string tagName,
                                                                       int64_t userId);
    // Registers the screen with the screen router ("tagId", "tagName", "userId").
    static void registerScreens();

    int64_t tagId() const { return tagId_; }
    int64_t userId() const { return userId_; }
    int64_t total() const { return total_; }
    const std::string& tagName() const { return tagName_; }
    double imageWidth() const { return imageWidth_; }
    std::shared_ptr<kit::CollectionView> collectionView();
    std::shared_ptr<ATImageModel> itemAt(int64_t index);
    size_t itemCount();

    std::string cacheFileName() override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void beginRefresh() override {}
    void setupFooterView() override;
    void unloadFooterView() override;
    void reloadData() override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(kit::ScrollView& scrollView, bool willDecelerate) override;

    // kit::CollectionViewDataSource / kit::CollectionViewDelegate
    int64_t numberOfSectionsInCollectionView(kit::CollectionView& collectionView) override;
    int64_t numberOfItemsInSection(kit::CollectionView& collectionView, int64_t section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItemAtIndexPath(kit::CollectionView& collectionView,
                                                                    const kit::IndexPath& indexPath) override;
    std::optional<kit::Size> sizeForItemAtIndexPath(kit::CollectionView& collectionView,
                                                    const kit::IndexPath& indexPath) override;
    std::optional<kit::EdgeInsets> insetForSectionAtIndex(kit::CollectionView& collectionView,
                                                          int64_t section) override;
    void didSelectItemAtIndexPath(kit::CollectionView& collectionView, const kit::IndexPath& indexPath) override;

    // XQTrendsDetailViewControllerDelegate
    void deleteSuccessTrends(const std::shared_ptr<ATTrendModel>& trend) override;

protected:
    friend class kit::Creation;
    XQTagImageListViewController(int64_t tagId, std::string tagName, int64_t userId);
    void viewDidLoad() override;

private:
    void updateTitle();

    int64_t tagId_ = 0;
    int64_t userId_ = 0;
    int64_t total_ = 0;
    std::string tagName_;
    double imageWidth_ = 0;
    std::shared_ptr<kit::CollectionView> collectionView_;
};
