#pragma once

#include <memory>
#include <vector>

#include "api/notice/ATNoticeListModel.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/TableView.h"
#include "ui/XQViewController.h"

namespace kit {
class Label;
}
class RZAutoCodingWarp;

// The older message centre, "消息": new fans, official messages, likes, and replies with
// @-mentions, each with a red counter from /notice/list. The counts change only when one grows
// (then the tab bar's message dot shows); a count of 0 hides its counter. The counts and those of
// the visit before are kept in the record named after the screen and the member. No screen opens
// it: it is pushed with no arguments.
class XQMsgRootViewController final : public XQViewController,
                                      public kit::TableViewDelegate,
                                      public kit::TableViewDataSource {
public:
    static std::shared_ptr<XQMsgRootViewController> init();

    std::shared_ptr<kit::TableView> tableView();
    const ATNoticeListModel& noticeListModel() const { return noticeListModel_; }
    const ATNoticeListModel& oldNoticeListModel() const { return oldNoticeListModel_; }
    // The counters of new fans, official messages, likes and replies, in that order.
    std::vector<std::shared_ptr<kit::Label>> redDotLabels() const;

    void requestMessage();
    bool compareNoticeList(const ATNoticeListModel& model) const;
    void updateNoticeWarp(const ATNoticeListModel& model);
    void changeNoticeModelOld();
    void saveCache();
    void tapBackButton() override;
    std::string cacheFileName() override;

    int64_t numberOfSectionsInTableView(kit::TableView&) override { return 2; }
    int64_t numberOfRowsInSection(kit::TableView&, int64_t) override { return 2; }
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&) override { return 65; }
    std::optional<double> heightForHeaderInSection(kit::TableView&, int64_t) override { return 16; }
    std::optional<double> heightForFooterInSection(kit::TableView&, int64_t) override { return 0.01; }
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQMsgRootViewController();
    void setup() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    static std::shared_ptr<kit::Label> genRedDotLabel();
    std::shared_ptr<kit::TableViewCell> genCell(const std::string& identifier, const std::string& image);

    std::shared_ptr<kit::TableView> tableView_;
    std::shared_ptr<RZAutoCodingWarp> noticeWarp_;
    ATNoticeListModel noticeListModel_;
    ATNoticeListModel oldNoticeListModel_;
    std::shared_ptr<kit::Label> newFansRedDotLabel_;
    std::shared_ptr<kit::Label> officalRedDotLabel_;
    std::shared_ptr<kit::Label> favRedDotLabel_;
    std::shared_ptr<kit::Label> replyRedDotLabel_;
    kit::ObserverToken becameActive_;
    kit::ObserverToken enteredBackground_;
};
