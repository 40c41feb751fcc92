#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/identify/ATIdentifyModel.h"
#include "api/users/ATUsersModel.h"
#include "ui/XQTableViewCell.h"
#include "ui/XQTableViewController.h"

namespace kit {
class Button;
class ImageView;
class Label;
} // namespace kit

class XQMyIdentifyCellDelegate {
public:
    virtual ~XQMyIdentifyCellDelegate() = default;
    virtual void remindIdentify(int32_t identifyId) = 0;
};

// A row of the member's identify requests: the first picture, the title, the time and the state;
// a request that came with a reminder text (the rich row, 110 high) adds "提醒鉴定师" and the text
// on a grey strip under the picture.
class XQMyIdentifyCell final : public XQTableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "XQMyIdentifyCell";
    static constexpr const char* kRemindReuseIdentifier = "XQIdentifyCellRemidIdent";

    static std::shared_ptr<XQMyIdentifyCell> initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<XQMyIdentifyCell> initWithRichReuseIdent(std::string reuseIdentifier);

    // The state text and whether it takes the theme colour.
    struct StateText {
        const char* text;
        bool theme;
    };
    static StateText stateText(int32_t question);
    // The sized address of the picture at `index`; none outside the list.
    static std::optional<std::string> getImages(const std::vector<ATImageModel>& images, size_t index);

    void setDelegate(std::weak_ptr<XQMyIdentifyCellDelegate> delegate) { delegate_ = std::move(delegate); }
    int32_t identId() const { return identId_; }
    bool isRich() const { return rich_; }
    const std::shared_ptr<kit::ImageView>& leftImageView() const { return leftImageView_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<kit::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<kit::Label>& stateLabel() const { return stateLabel_; }
    const std::shared_ptr<kit::Button>& remindButton() const { return remindButton_; }
    const std::shared_ptr<kit::Label>& remindLabel() const { return remindLabel_; }

    void fillModel(const ATIdentifyModel& model);
    void remindIdentifier();
    void layoutSubviews() override;

protected:
    friend class kit::Creation;
    XQMyIdentifyCell(kit::TableViewCellStyle style, std::string reuseIdentifier, bool rich);
    void setup() override;

private:
    void setupViews();

    bool rich_ = false;
    int32_t identId_ = 0;
    std::weak_ptr<XQMyIdentifyCellDelegate> delegate_;
    std::shared_ptr<kit::ImageView> leftImageView_;
    std::shared_ptr<kit::ImageView> arrowImageView_;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Label> timeLabel_;
    std::shared_ptr<kit::Label> stateLabel_;
    std::shared_ptr<kit::Button> remindButton_;
    std::shared_ptr<kit::Label> remindLabel_;
    std::shared_ptr<kit::View> remindLine_;
};

// The member's identify requests: those sent ("我发布的") and those taken part in ("我参与的"),
// paged by "/identify/my" (20 a page); the first page is kept per member. A row opens the request;
// a reminder row asks the experts to handle the request first ("/identify/resetTime").
class XQMyIdentifyViewController final : public XQTableViewController, public XQMyIdentifyCellDelegate {
public:
    static std::shared_ptr<XQMyIdentifyViewController> init();

    bool needRefresh() const { return needRefresh_; }
    std::vector<std::shared_ptr<ATIdentifyModel>> section(int64_t section);
    // The "去看看" button of the empty state, once built.
    const std::shared_ptr<kit::Button>& seeButton() const { return seeButton_; }

    std::string cacheFileName() override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void seeButtonTaped();
    void tapBackButton() override;
    void remindIdentify(int32_t identifyId) override;

    int64_t numberOfSectionsInTableView(kit::TableView& tableView) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForFooterInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<std::string> titleForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQMyIdentifyViewController();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    bool bothEmpty();
    std::shared_ptr<kit::View> emptyView();

    ATUsersModel userInfo_;
    bool needRefresh_ = false;
    std::shared_ptr<kit::Button> seeButton_;
};
