/*
 * Keeps conversArray_, one model per table row, in step with the cached conversations, incoming
 * messages and messages sent from a chat opened here. Cached rows are sorted first and then merged
 * in cacheLoaded; later messages move the row they touch to index 0. Selecting a row stores its id
 * in conversIdEnter_ and pushes the chat with this page as its delegate, and the chat's pop call
 * clears the id again. Row heights are cached in the models and set back to 0 when the last
 * message changes.
 */
#include "Controller/Chat/XQChatConversListViewController.h"

#include <algorithm>

#include "Controller/Base/XQDotService.h"
#include "Util/IM/XQChatManager.h"
#include "Util/IM/XQIMParser.h"
#include "View/Chat/XQChatConversListCell.h"
#include "api/client/ATClientInitFacade.h"
#include "core/KQUtilLayout.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/Dispatch.h"
#include "kit/services/IMClient.h"
#include "kit/ui/NavigationController.h"

std::shared_ptr<XQChatConversListViewController> XQChatConversListViewController::init()
{
    return kit::create<XQChatConversListViewController>();
}

void XQChatConversListViewController::viewDidLoad()
{
    setDonotAddRefresh(true);
    XQTableViewController::viewDidLoad();
    setTitle("私信");
    auto table = tableView();
    table->setBackgroundColor(XQTheme::background);
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::none);
    table->registerCell(cellIdent, [](const std::string& ident) {
        return XQChatConversListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, ident);
    });
    KQUtil::change(table, kit::EdgeInsets{0, 0, 64 + 44, 0});
    table->setContentOffset({0, 0}); // the host places the page below its own bars
    // The observer and the cache callbacks outlive this call, so they hold the page weakly and do
    // nothing once it is gone.
    std::weak_ptr<XQChatConversListViewController> weak = kit::sharedFrom(this);
    newMessageToken_ = kit::NotificationCenter::defaultCenter().addObserver(
        XQNewConversationNotification, [weak](const kit::Notification& notification) {
            if (auto self = weak.lock())
                self->didReceiveNewMessage(notification);
        });
    XQChatManager::sharedInstance().fetchConversCache([weak](std::vector<std::shared_ptr<XQChatConversListModel>> rows) {
        // Newest first; the stable sort leaves rows with equal times in the order the cache gave
        // them.
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->time > b->time; });
        // The page and its table are touched on the main queue. The lambda is mutable so that the
        // captured rows can be moved on into cacheLoaded instead of copied.
        kit::dispatch::main([weak, rows = std::move(rows)]() mutable {
            if (auto self = weak.lock())
                self->cacheLoaded(std::move(rows));
        });
    });
    ATClientInitFacade().initCompletion(nullptr);
}

void XQChatConversListViewController::cacheLoaded(std::vector<std::shared_ptr<XQChatConversListModel>> rows)
{
    // Rows that a message brought while the cache was read stay on top; the cached copy of such a
    // conversation is the older one.
    std::vector<std::shared_ptr<XQChatConversListModel>> merged = conversArray_;
    // The copy above shares its row objects with conversArray_, so a count added through
    // conversArray_ shows in merged too. With B (unread 1) already here and A (3), B (2), C (0)
    // from the cache, the result is B (3), A (3), C (0).
    for (auto& row : rows) {
        // Cached rows with an empty id are kept as separate rows, since an empty id cannot tell
        // two conversations apart.
        if (const int64_t arrived = indexOf(row->conversationId); arrived >= 0 && !row->conversationId.empty()) {
            // The cached count is from before the messages that brought the row.
            conversArray_[static_cast<size_t>(arrived)]->unread += row->unread;
            continue;
        }
        row->attachConversation();
        merged.push_back(std::move(row));
    }
    conversArray_ = std::move(merged);
    tableView()->reloadData();
}

void XQChatConversListViewController::viewWillAppear(bool animated)
{
    XQTableViewController::viewWillAppear(animated);
    // Done here and again in viewDidAppear, so a dot set while the page is moving in is cleared as
    // well.
    XQDotService::sharedInstance().hiddenChatDot("chatInnerDot");
}

void XQChatConversListViewController::viewDidAppear(bool animated)
{
    XQTableViewController::viewDidAppear(animated);
    XQDotService::sharedInstance().hiddenChatDot("chatInnerDot");
}

int64_t XQChatConversListViewController::indexOf(const std::string& conversationId) const
{
    // Linear search for the first row with this id; -1 means there is none, and callers test for
    // that before they index the array.
    for (size_t i = 0; i < conversArray_.size(); ++i)
        if (conversArray_[i]->conversationId == conversationId)
            return static_cast<int64_t>(i);
    return -1;
}

std::shared_ptr<kit::NavigationController> XQChatConversListViewController::hostNavigation()
{
    // A host takes precedence even if it has no navigation controller; the result is then null,
    // and callers test it before use.
    if (auto top = topViewController())
        return top->navigationController();
    return navigationController();
}

// --- Changes ------------------------------------------------------------------------------------------

void XQChatConversListViewController::didReceiveNewMessage(const kit::Notification& notification)
{
    // The cast is unchecked, so whoever posts this notification must put an XQNewConversation in
    // its object.
    auto received = std::static_pointer_cast<XQNewConversation>(notification.object);
    if (!received || !received->message || !received->conversation || received->conversation->conversationId().empty())
        return;
    const std::string id = received->conversation->conversationId();
    auto table = tableView();
    const int64_t index = indexOf(id);
    // A conversation without a row starts at the top with one unread message. The array is changed
    // before the table is told, because the table asks numberOfRowsInSection for the new count.
    if (index < 0) {
        auto row = std::make_shared<XQChatConversListModel>(received->conversation->keyedConversation());
        row->updateLastMessage(*received->message);
        row->unread = 1;
        conversArray_.insert(conversArray_.begin(), row);
        table->insertRowsAtIndexPaths({{0, 0}}, kit::TableViewRowAnimation::none);
        return;
    }
    auto row = conversArray_[static_cast<size_t>(index)];
    row->updateLastMessage(*received->message);
    // Zero marks the height as not measured, so heightForRowAtIndexPath works it out again for the
    // new text.
    row->cellHeight = 0;
    row->unread += 1;
    auto navigation = hostNavigation();
    // The stored id alone is not enough: a chat must also be the visible screen. If another page
    // lies on top of the chat, the message still counts as unread.
    if (conversIdEnter_ == row->conversationId && navigation &&
        std::dynamic_pointer_cast<XQSingleChatViewController>(navigation->visibleViewController()))
        row->unread = 0; // the member is reading that chat
    if (index == 0) {
        table->reloadRowsAtIndexPaths({{0, 0}}, kit::TableViewRowAnimation::none);
        return;
    }
    // Moves the row in two steps, each a change to the array followed by its table call, so the
    // counts agree both times. A message for C in A, B, C deletes row 2 and inserts row 0, giving
    // C, A, B.
    conversArray_.erase(conversArray_.begin() + index);
    table->deleteRowsAtIndexPaths({{0, index}}, kit::TableViewRowAnimation::none);
    conversArray_.insert(conversArray_.begin(), row);
    table->insertRowsAtIndexPaths({{0, 0}}, kit::TableViewRowAnimation::none);
}

void XQChatConversListViewController::singleChatViewControllerDidSend(
    const std::shared_ptr<kit::IMConversation>& conversation, const std::shared_ptr<XQChatMessageModel>& message)
{
    if (!conversation)
        return;
    // The row may have been deleted while its chat was open; the message then changes nothing in
    // this list.
    const int64_t index = indexOf(conversation->conversationId());
    if (index < 0)
        return;
    auto row = conversArray_[static_cast<size_t>(index)];
    row->lastMsgModel = message;
    row->cellHeight = 0;
    // A row already at the top stays put. The full reload below covers the move and the new text
    // together, so no single-row table calls are needed here.
    if (index >= 1) {
        conversArray_.erase(conversArray_.begin() + index);
        conversArray_.insert(conversArray_.begin(), row);
    }
    tableView()->reloadData();
}

void XQChatConversListViewController::singleChatViewControllerDidPop(const std::shared_ptr<kit::IMConversation>&)
{
    // From here on, messages for the conversation just left count as unread again.
    conversIdEnter_.clear();
}

// --- Table --------------------------------------------------------------------------------------------

int64_t XQChatConversListViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return static_cast<int64_t>(conversArray_.size());
}

std::optional<double> XQChatConversListViewController::heightForRowAtIndexPath(kit::TableView&,
                                                                                const kit::IndexPath& path)
{
    if (path.row < 0 || path.row >= static_cast<int64_t>(conversArray_.size()))
        return 0.0;
    auto& row = conversArray_[static_cast<size_t>(path.row)];
    // Anything below 1.0 means not yet measured. A separate cell is filled to find the height, and
    // the result stays in the model, so later calls skip the layout work.
    if (row->cellHeight < 1.0) {
        auto cell = cellForReuseidentifier<XQChatConversListCell>(cellIdentForHeight);
        cell->fillModelForHeight(row);
        row->cellHeight = cell->rowHeight();
    }
    return row->cellHeight;
}

std::shared_ptr<kit::TableViewCell> XQChatConversListViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                           const kit::IndexPath& path)
{
    return table.dequeueReusableCellWithIdentifier(cellIdent, path);
}

void XQChatConversListViewController::willDisplayCell(kit::TableView&, kit::TableViewCell& cell,
                                                      const kit::IndexPath& path)
{
    auto* row = dynamic_cast<XQChatConversListCell*>(&cell);
    if (!row || path.row < 0 || path.row >= static_cast<int64_t>(conversArray_.size()))
        return;
    // Rows get their content here rather than in cellForRowAtIndexPath, which just dequeues; a
    // reused cell shows its new conversation from this point.
    row->fillModel(conversArray_[static_cast<size_t>(path.row)]);
    row->layoutIfNeeded();
}

bool XQChatConversListViewController::canEditRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return true;
}

void XQChatConversListViewController::commitEditingStyle(kit::TableView& table, kit::TableViewCellEditingStyle style,
                                                         const kit::IndexPath& path)
{
    if (style != kit::TableViewCellEditingStyle::deleteStyle || path.row < 0 ||
        path.row >= static_cast<int64_t>(conversArray_.size()))
        return;
    XQAnalytics::recordEventVersion2Value("message", "delete");
    // Takes a shared reference before the erase, as the id is still needed for the cache. The
    // array must shrink before the table is told to delete the row.
    auto row = conversArray_[static_cast<size_t>(path.row)];
    conversArray_.erase(conversArray_.begin() + path.row);
    XQChatManager::sharedInstance().deleteConversCache(row->conversationId);
    table.deleteRowsAtIndexPaths({path}, kit::TableViewRowAnimation::automatic);
}

void XQChatConversListViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || path.row >= static_cast<int64_t>(conversArray_.size()))
        return;
    auto row = conversArray_[static_cast<size_t>(path.row)];
    // The row may not hold its conversation yet, so it is attached on demand and tested before
    // anything is marked as read.
    row->attachConversation();
    if (!row->conversation)
        return; // a record the client cannot open
    // Must be set before the chat is pushed: didReceiveNewMessage compares it to keep the open
    // chat's count at 0.
    conversIdEnter_ = row->conversationId;
    XQChatManager::sharedInstance().clearConversUnread(row->conversationId);
    row->unread = 0;
    // The cell on screen is updated directly, without a reload; if the table has no cell for the
    // row, willDisplayCell later fills it from the model.
    if (auto cell = std::dynamic_pointer_cast<XQChatConversListCell>(table.cellForRowAtIndexPath(path)))
        cell->setUnread(0);
    ATUsersModel target;
    target.userName = row->userName;
    target.icon = row->avatarUrl;
    target.userId = static_cast<int32_t>(row->userId);
    auto chat = XQSingleChatViewController::initWithTargetUser(target, row->conversation);
    // Through this link the chat reports sent messages, which move the row up, and its closing,
    // which clears conversIdEnter_.
    chat->delegate = std::static_pointer_cast<XQSingleChatViewControllerDelegate>(kit::sharedFrom(this));
    if (auto navigation = hostNavigation())
        navigation->pushViewController(chat, true);
}
