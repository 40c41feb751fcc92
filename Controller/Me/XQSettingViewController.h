/*
 * Declares a settings screen that is data source and delegate for a table view and can also
 * receive alert answers. Its state is a size text with two flags, one for a finished measurement
 * and one for a pending clear, which outside code can read but not set. The constructor is
 * protected and open to kit::Creation, so callers obtain the screen through init() and hold it by
 * shared_ptr.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/ui/AlertView.h"
#include "kit/ui/TableView.h"
#include "ui/XQViewController.h"

// A forward declaration is enough here because the header only holds and returns shared_ptr to
// this class. Code that calls its members must include its full header.
class XQClearCacheView;

// The settings: account and security, the blacklist, rating, feedback, cache clearing with the
// measured size, about, the update notes (not under review) and logging out.
class XQSettingViewController final : public XQViewController,
                                      public kit::TableViewDataSource,
                                      public kit::TableViewDelegate,
                                      public kit::AlertViewDelegate {
public:
    // The alert callback receives the alert view itself, so a tag value lets one handler tell the
    // logout question from other alerts. Keep it distinct from other alert tags used on this
    // screen.
    static constexpr int64_t kLogoutAlertTag = 1002;
    static std::shared_ptr<XQSettingViewController> init();
    // Makes the screen reachable by name.
    static void registerScreens();
    // The store page where members rate the app.
    static std::string reviewPageUrl();

    // Returns a reference into the screen, so copy the text if it must outlive the screen.
    const std::string& cacheSize() const { return cacheSize_; }
    bool calculateSizeFinished() const { return calculateSizeFinished_; }
    bool waitingForClearCache() const { return waitingForClearCache_; }
    std::shared_ptr<kit::TableView> tableView();
    std::shared_ptr<XQClearCacheView> clearCacheView();

    void setupBasicStyle();
    void tapBackButton() override;
    void showClearCacheView();
    void beginClearCache();
    void clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex) override;

    int64_t numberOfSectionsInTableView(kit::TableView& tableView) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQSettingViewController() = default;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void calculateCacheSize();
    void sizeMeasured(const std::string& size);
    void logout();
    void push(std::shared_ptr<kit::ViewController> screen);

    std::string cacheSize_;
    bool calculateSizeFinished_ = false;
    bool waitingForClearCache_ = false;
    std::shared_ptr<kit::TableView> tableView_;
    std::shared_ptr<XQClearCacheView> clearCacheView_;
};
