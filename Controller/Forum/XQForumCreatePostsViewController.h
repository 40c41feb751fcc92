#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Controller/Base/XQPublishCreateForumDelegate.h"
#include "api/forum/ATForumModel.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/SearchBar.h"
#include "ui/XQTableViewController.h"

namespace kit {
class Button;
class Label;
class TapGestureRecognizer;
class TextField;
} // namespace kit

// Naming a new topic ("创建话题"). The typed name searches the existing topics, listed under it so
// the member may open one instead; "提交" checks the trimmed title (1 to 20 characters) on the device
// and with the server, then presents the publish screen of the new topic with that title. Its
// success covers this screen with the submitted-for-review view. A title the server already knows
// (1106) offers "去看看", which opens that topic.
class XQForumCreatePostsViewController final : public XQTableViewController,
                                               public kit::SearchBarDelegate,
                                               public kit::AlertViewDelegate,
                                               public XQPublishCreateForumViewControllerDelegate {
public:
    static constexpr int kTitleLimit = 20;

    static std::shared_ptr<XQForumCreatePostsViewController> init();

    std::shared_ptr<kit::SearchBar> searchBar();
    std::shared_ptr<kit::Label> descLabel();
    std::shared_ptr<kit::Button> commitButton();
    std::shared_ptr<kit::View> createSuccessView();
    bool needShowTab() const { return needShowTab_; }
    const std::optional<ATForumModel>& sameForumModel() const { return sameForumModel_; }
    bool cancelGestureInstalled();
    // True while the title check is in flight.
    bool isChecking() const { return checking_; }

    // The title as it is checked and published: white space (tab and space separators, no line
    // breaks) removed at both ends.
    static std::string trimmedTitle(const std::string& text);
    // Characters as a member counts them (extended grapheme clusters).
    static size_t titleLength(const std::string& title);

    void createPosts();
    void cancelInput();
    void tabbarHidden(bool hidden);
    std::shared_ptr<ATForumModel> topicAt(int64_t row);

    void tapBackButton() override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void requestFinished() override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;

    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    void textDidChange(kit::SearchBar& bar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(kit::SearchBar& bar) override;
    void clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex) override;
    void publishCreateForumViewControllerDidSucceed() override;

protected:
    friend class kit::Creation;
    XQForumCreatePostsViewController() = default;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void customSearchBar(const std::shared_ptr<kit::SearchBar>& bar);
    void search(const std::string& keyword);
    void pushTopic(const ATForumModel& topic);
    void showAlert(std::optional<std::string> title, const std::string& message);

    std::shared_ptr<kit::SearchBar> searchBar_;
    std::shared_ptr<kit::Label> descLabel_;
    std::shared_ptr<kit::Button> commitButton_;
    bool needShowTab_ = true;
    std::shared_ptr<kit::TapGestureRecognizer> cancelGesture_;
    std::optional<ATForumModel> sameForumModel_;
    std::shared_ptr<kit::View> createSuccessView_;
    std::shared_ptr<kit::View> searchLine_;
    // The keyword of the search in flight, and whether the text changed while it ran.
    std::string searchedKeyword_;
    bool searchPending_ = false;
    bool checking_ = false;
};
