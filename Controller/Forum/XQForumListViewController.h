#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "View/Base/XQCycleScrollView.h"
#include "View/Forum/XQForumListHeaderview.h"
#include "View/Forum/XQHotTopicCell.h"
#include "api/forum/ATForumListModel.h"
#include "kit/ui/TableViewCell.h"
#include "ui/XQTableViewController.h"

namespace kit {
class ImageView;
class Label;
} // namespace kit

// The kind of a topic list, sent as "type" to the topic list endpoint.
enum class XQForumListType : int32_t { newest = 0, hot = 1 };
// The sections of the topic list.
enum class XQForumRegionType : int64_t { recommend = 0, hot = 1, newest = 2 };

// One page of the recommended carousel: the picture under a half-black veil with the title centred.
class XQRecommendView final : public kit::View {
public:
    static constexpr int64_t kReuseTag = 1117;

    static std::shared_ptr<XQRecommendView> create(const kit::Rect& frame = {});

    const std::shared_ptr<kit::ImageView>& imageview() const { return imageview_; }
    const std::shared_ptr<kit::View>& maskBgView() const { return maskBgView_; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }

    void fillModel(const ATTopicHotModel& model);

protected:
    friend class kit::Creation;
    explicit XQRecommendView(const kit::Rect& frame);
    void setup() override;

private:
    std::shared_ptr<kit::ImageView> imageview_;
    std::shared_ptr<kit::View> maskBgView_;
    std::shared_ptr<kit::Label> titleLabel_;
};

// The single row of the recommended section: a carousel one screen wide, 124/375 of the width tall.
class XQForumRecommendCell final : public kit::TableViewCell {
public:
    static constexpr double kHeightRatio = 0.33066666;

    static std::shared_ptr<XQForumRecommendCell> initWithStyle(kit::TableViewCellStyle style,
                                                               std::string reuseIdentifier);

    const std::shared_ptr<XQCycleScrollView>& cycleScrollView() const { return cycleScrollView_; }

protected:
    friend class kit::Creation;
    XQForumRecommendCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    void setup() override;

private:
    std::shared_ptr<XQCycleScrollView> cycleScrollView_;
};

// The topic list: a carousel of recommended topics, the hot topics two to a row under the "最热"
// header (which opens the full hot list) and the newest topics one to a row under "最新", paged with
// the "lastId" cursor. The first page carries the recommended and hot topics too; it is kept whole
// under "forumModelKey" of the cache record "XQForumListViewController_<kind>", so the last content
// shows at once on the next start. Every screen it opens goes onto the navigation controller of
// `topViewController`.
class XQForumListViewController final : public XQTableViewController,
                                        public XQCycleScrollViewDelegate,
                                        public XQHotTopicCellDelegate,
                                        public XQForumListHeaderViewDelegate {
public:
    static constexpr const char* kHotTopicIdent = "hotTopicIdent";
    static constexpr const char* kForumModelKey = "forumModelKey";
    static constexpr double kHeaderHeight = 42;

    static std::shared_ptr<XQForumListViewController> init(XQForumListType forumListType);

    XQForumListType forumListType() const { return forumListType_; }
    const std::shared_ptr<XQForumListHeaderview>& hotHeader() const { return hotHeader_; }
    const std::shared_ptr<XQForumListHeaderview>& newHeader() const { return newHeader_; }
    std::shared_ptr<XQForumRecommendCell> recommendCell();
    double recommendHeight() const { return recommendHeight_; }

    // The cached first page; none when the record holds none.
    std::shared_ptr<ATForumListModel> forumModel();
    // Stores the page under "forumModelKey" and saves the record.
    void setForumModel(std::shared_ptr<ATForumListModel> model);
    std::vector<ATTopicHotModel> recommendArray();
    std::vector<ATForumModel> hotArray();
    // The topic of a newest row; none outside the list.
    std::shared_ptr<ATForumModel> topicAt(int64_t row);

    std::string cacheFileName() override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;

    int64_t numberOfSectionsInTableView(kit::TableView& tableView) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    void updateViewForIndex(int64_t index, const std::shared_ptr<kit::View>& containerView, kit::Size size) override;
    void didSelected(int64_t index) override;
    void hotTopicTaped(const ATForumModel& model) override;
    void headerTaped() override;

protected:
    friend class kit::Creation;
    explicit XQForumListViewController(XQForumListType forumListType);
    void viewDidLoad() override;

private:
    void pushOnTop(const std::shared_ptr<kit::ViewController>& screen);

    XQForumListType forumListType_;
    std::shared_ptr<XQForumListHeaderview> hotHeader_;
    std::shared_ptr<XQForumListHeaderview> newHeader_;
    std::shared_ptr<XQForumRecommendCell> recommendCell_;
    double recommendHeight_;
};

// The topic page of a topic model, through the screen router (the posts feature registers it).
std::shared_ptr<kit::ViewController> XQForumTopicPage(const ATForumModel& model);
// The topic page of a topic id.
std::shared_ptr<kit::ViewController> XQForumTopicPageWithId(int64_t forumId);
