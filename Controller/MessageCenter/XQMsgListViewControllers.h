#pragma once

#include <memory>
#include <optional>
#include <string>

#include "View/MessageCenter/XQMessageDetailCell.h"
#include "ui/XQTableViewController.h"

struct XQMessageTarget;

// What the three lists of the older message screens share: a grouped, paged list of one endpoint
// whose rows are XQMessageDetailCell, measured once per row on a sizing cell, with a tap and an
// avatar event under "message".
class XQMsgListViewController : public XQTableViewController, public XQMessageDetailCellDelgate {
public:
    static constexpr const char* kCellIdentifier = "XQMessageDetailCell";

    std::string cacheFileName() override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForHeaderInSection(kit::TableView&, int64_t) override { return 0.01; }
    std::optional<double> heightForFooterInSection(kit::TableView&, int64_t) override { return 0.01; }
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void showMyPage(int64_t userId) override;

protected:
    friend class kit::Creation;
    XQMsgListViewController(std::string title, std::string cellEvent, std::string avatarEvent);
    void viewDidLoad() override;
    // The list's facade registration.
    virtual void registerList() = 0;
    // What a tapped row opens.
    virtual std::optional<XQMessageTarget> targetAt(int64_t row) = 0;
    void open(const std::optional<XQMessageTarget>& target);

private:
    std::string title_;
    std::string cellEvent_;
    std::string avatarEvent_;
};

// "评论与@": replies and mentions.
class XQMsgReplyViewController final : public XQMsgListViewController {
public:
    static std::shared_ptr<XQMsgReplyViewController> init();
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQMsgReplyViewController() : XQMsgListViewController("评论与@", "CommentAtPageACell", "CommentAtPageAvatar") {}
    void registerList() override;
    std::optional<XQMessageTarget> targetAt(int64_t row) override;
};

// "喜欢我的": likes; a row of a live trend or post reads the like line, any other "该动态已删除".
class XQMsgFavViewController final : public XQMsgListViewController {
public:
    static std::shared_ptr<XQMsgFavViewController> init();
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQMsgFavViewController() : XQMsgListViewController("喜欢我的", "favMePageCell", "favMePageAvatar") {}
    void registerList() override;
    std::optional<XQMessageTarget> targetAt(int64_t row) override;
};

// "官方消息": the official messages, each row read from its notice's official record; rows at
// least 80 points high.
class XQSystemMsgViewController final : public XQMsgListViewController {
public:
    static std::shared_ptr<XQSystemMsgViewController> init();
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQSystemMsgViewController() : XQMsgListViewController("官方消息", "offcialPageCell", "") {}
    void viewDidLoad() override;
    void registerList() override;
    std::optional<XQMessageTarget> targetAt(int64_t row) override;

private:
    std::shared_ptr<XQMessageDetailCell> cell_;
};
