/*
 * Declares the tag grid's controller, its two-tag cell and the delegate interface that links them.
 * The controller fills a cell with loadData1() and then either loadData2() or hiddenLoadData2(),
 * and the cell reports a tapped tag back through the delegate. Ownership runs one way: the cell
 * keeps only weak pointers to its delegate and to the models it shows.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/tag/ATOneTagModel.h"
#include "api/users/ATUsersModel.h"
#include "ui/XQTableViewCell.h"
#include "ui/XQTableViewController.h"

// Lets the cell report which tag was tapped without knowing the controller. It passes plain
// values, so the receiver doesn't depend on the lifetime of the cell's model.
class XQTagListCellDelegate {
public:
    virtual ~XQTagListCellDelegate() = default;
    virtual void showTagImageListView(int64_t tagId, const std::string& tagName) = 0;
};

// A row of two picture tags: each tile the tag's name, its first picture and its count.
class XQTagListCell final : public XQTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XQTagListViewControllerCell";
    void loadData1(const std::shared_ptr<ATOneTagModel>& model, size_t key);
    void loadData2(const std::shared_ptr<ATOneTagModel>& model, size_t key);
    // To be called in place of loadData2() when the row has no second tag; otherwise a reused cell
    // would go on showing the earlier one.
    void hiddenLoadData2();
    std::optional<std::string> getImages(const std::vector<ATImageModel>& images, size_t index) const;
    void showTagImageListViewTaped(int64_t viewTag);

    // Weak, so that a cell doesn't keep its controller alive. The controller sets it each time it
    // hands out a tag cell.
    std::weak_ptr<XQTagListCellDelegate> delegate;
    double width() const { return width_; }
    const std::shared_ptr<kit::View>& trendsView1() const { return trendsView_[0]; }
    const std::shared_ptr<kit::View>& trendsView2() const { return trendsView_[1]; }
    // The half is 0 for left or 1 for right and indexes the array unchecked. The views exist only
    // after setup() has run.
    const std::shared_ptr<kit::Label>& tagNameLabel(int half) const { return tagNameLabel_[half]; }
    const std::shared_ptr<kit::Label>& tagNumLabel(int half) const { return tagNumLabel_[half]; }
    const std::shared_ptr<kit::ImageView>& trendsImageView(int half) const { return trendsImageView_[half]; }

protected:
    friend class kit::Creation;
    XQTagListCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void setupConstraints() override;

private:
    void loadHalf(int half, const std::shared_ptr<ATOneTagModel>& model);

    // Stays 0 until setup() computes the tile width.
    double width_ = 0;
    // Weak, so a model dropped from the list makes a tap on its tile do nothing, although its text
    // may still be on screen.
    std::weak_ptr<ATOneTagModel> model_[2];
    std::shared_ptr<kit::View> trendsView_[2], bottomLine_[2], rightLine_;
    std::shared_ptr<kit::Label> tagNameLabel_[2], tagNumLabel_[2];
    std::shared_ptr<kit::ImageView> trendsImageView_[2];
};

// A member's picture tags, two to a row, paged from /tag/list; a tag opens the member's pictures
// carrying it. "我的标签" for the logged-in member, "TA的标签" otherwise. Nothing in the program
// opens it yet.
class XQTagListViewController final : public XQTableViewController, public XQTagListCellDelegate {
public:
    static std::shared_ptr<XQTagListViewController> initWithUserId(int32_t userId);

    int32_t userId() const { return userId_; }
    std::string cacheFileName() override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void showTagImageListView(int64_t tagId, const std::string& tagName) override;

    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    // Protected, with kit::Creation as friend, so the screen is made through initWithUserId() and
    // owned by a shared_ptr, which sharedFrom(this) relies on when the controller sets itself as
    // delegate.
    explicit XQTagListViewController(int32_t userId) : userId_(userId) {}
    void viewDidLoad() override;

private:
    int32_t userId_ = 0;
    ATUsersModel userInfo_;
};
