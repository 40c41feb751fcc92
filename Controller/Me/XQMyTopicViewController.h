#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Model/Routes/ForumRoutes.h"
#include "api/posts/ATPostsModel.h"
#include "ui/XQTableViewController.h"

// Which of a member's topic lists; the server's "type" is the raw value plus 1.
enum class XQMyTopicType : int32_t { create = 0, participate = 1, follow = 2 };

// Hears the member's three totals after every page.
class XQMyTopicViewControllerDelegate {
public:
    virtual ~XQMyTopicViewControllerDelegate() = default;
    virtual void myTopicViewControllerUpdate(int32_t createNum, int32_t attendNum, int32_t followNum) = 0;
};

// One of a member's topic lists (created, participated, followed), paged from the member's topics
// endpoint and never cached. A topic row opens the topic page once it passed review and explains
// the review state otherwise; a post row opens the post. The logged-in member's own empty list
// invites to look at topics. Screens go onto `topViewController`'s navigation controller.
class XQMyTopicViewController final : public XQTableViewController, public XQPostsDetailViewControllerDelegate {
public:
    static std::shared_ptr<XQMyTopicViewController> init(int64_t userId, XQMyTopicType type);

    std::shared_ptr<kit::View> emptyView();
    std::weak_ptr<XQMyTopicViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQMyTopicViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    int64_t userId() const { return userId_; }
    XQMyTopicType type() const { return type_; }

    void enterForumList();
    // A post deleted on its detail page leaves the list (the first row with its id).
    void postsDetailViewControllerDeletePostsSuccess(const ATPostsModel& post);
    void postsDetailViewControllerDeletePostsSuccess(const std::shared_ptr<ATPostsModel>& post) override;

    std::string cacheFileName() override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void requestFinished() override;
    void tapBackButton() override;

    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQMyTopicViewController(int64_t userId, XQMyTopicType type);
    void viewDidLoad() override;

private:
    void push(const std::shared_ptr<kit::ViewController>& screen);

    std::shared_ptr<kit::View> emptyView_;
    std::weak_ptr<XQMyTopicViewControllerDelegate> delegate_;
    int64_t userId_;
    XQMyTopicType type_;
};
