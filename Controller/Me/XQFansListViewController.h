#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/XQTableViewController.h"

// A list of members. Types 3 and 4 are the members who liked a trend (3) or a post (4) whose id is
// given, titled "喜欢TA的" and paged from the likers endpoint; a row opens the member's page. Types 0
// ("新的粉丝"), 1 ("关注") and 2 ("粉丝") carry their titles only.
class XQFansListViewController final : public XQTableViewController {
public:
    static std::shared_ptr<XQFansListViewController> initWithTypeId(int32_t typeId, int64_t userId);
    // Makes the screen reachable by name with the parameters "typeId" and "userId".
    static void registerScreens();

    int32_t typeId() const { return typeId_; }
    int64_t userId() const { return userId_; }
    // The title of a list type; empty for a type outside 0 to 4.
    static std::string titleForType(int32_t typeId);

    std::string cacheFileName() override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;

    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQFansListViewController(int32_t typeId, int64_t userId);
    void viewDidLoad() override;

private:
    bool listsLikers() const { return typeId_ == 3 || typeId_ == 4; }

    int32_t typeId_;
    int64_t userId_;
};
