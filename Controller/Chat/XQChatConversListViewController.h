#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Controller/Chat/XQSingleChatViewController.h"
#include "Util/IM/XQChatConversListModel.h"
#include "kit/base/NotificationCenter.h"
#include "ui/XQTableViewController.h"

// "私信", the message centre's page of private conversations: the member's conversations from the
// local cache (read once, newest first), each opening its chat; a message that arrives moves or
// adds its row at the top, one sent from a chat opened here moves that row up; a swipe deletes a
// row from the list and the cache. The page's host sets itself as topViewController (no host:
// the page's own navigation controller).
class XQChatConversListViewController final : public XQTableViewController,
                                              public XQSingleChatViewControllerDelegate {
public:
    static constexpr const char* cellIdent = "XQChatConversListCell";
    static constexpr const char* cellIdentForHeight = "XQChatConversListCellForHeight";

    static std::shared_ptr<XQChatConversListViewController> init();

    const std::vector<std::shared_ptr<XQChatConversListModel>>& conversArray() const { return conversArray_; }
    const std::string& conversIdEnter() const { return conversIdEnter_; }

    void didReceiveNewMessage(const kit::Notification& notification);

    void singleChatViewControllerDidSend(const std::shared_ptr<kit::IMConversation>& conversation,
                                         const std::shared_ptr<XQChatMessageModel>& message) override;
    void singleChatViewControllerDidPop(const std::shared_ptr<kit::IMConversation>& conversation) override;

    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void willDisplayCell(kit::TableView& tableView, kit::TableViewCell& cell, const kit::IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void commitEditingStyle(kit::TableView& tableView, kit::TableViewCellEditingStyle style,
                            const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQChatConversListViewController() = default;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void cacheLoaded(std::vector<std::shared_ptr<XQChatConversListModel>> rows);
    int64_t indexOf(const std::string& conversationId) const;
    std::shared_ptr<kit::NavigationController> hostNavigation();

    std::vector<std::shared_ptr<XQChatConversListModel>> conversArray_;
    std::string conversIdEnter_;
    kit::ObserverToken newMessageToken_;
};
