#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/Routes/NewsRoutes.h"
#include "api/users/ATUsersModel.h"
#include "ui/XQTableViewCell.h"
#include "ui/XQTableViewController.h"

// One collected article: its picture, title and the time of the collecting.
class XQCollectViewCell final : public XQTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XQCollectViewCell";
    void fillModel(const kit::Object& model) override;
    // The address of the picture at `index` sized for the row; none past the end.
    static std::optional<std::string> getImages(const std::vector<ATImageModel>& images, size_t index);

    const std::shared_ptr<kit::ImageView>& leftImageView() const { return leftImageView_; }
    const std::shared_ptr<kit::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<kit::Label>& timeLabel() const { return timeLabel_; }

protected:
    friend class kit::Creation;
    XQCollectViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;
    void setupConstraints() override;

private:
    std::shared_ptr<kit::ImageView> leftImageView_;
    std::shared_ptr<kit::Label> contentLabel_, timeLabel_;
};

// A member's collected news ("我的收藏"), paged from /users/collectList; a row opens the article,
// which tells the list when the member un-collects it there.
class XQCollectViewController final : public XQTableViewController, public XQNewsContentViewControllerDelegate {
public:
    static std::shared_ptr<XQCollectViewController> initWithUserInfo(const ATUsersModel& userInfo);

    std::string cacheFileName() override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void removeCell(const ATNewsModel& news) override;
    void tapBackButton() override;

    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForFooterInSection(kit::TableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    explicit XQCollectViewController(ATUsersModel userInfo) : userInfo_(std::move(userInfo)) {}
    void viewDidLoad() override;

private:
    ATUsersModel userInfo_;
};
