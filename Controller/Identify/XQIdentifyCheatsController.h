#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/news/ATNewsModel.h"
#include "ui/XQTableViewController.h"

// The articles that teach telling genuine items from fakes ("鉴定秘籍"): one page of news rows from
// "/news/cheats" (the answer names no cursor, so no second page is asked for); a row opens the
// article. The first page is kept in the record named after the class.
class XQIdentifyCheatsController final : public XQTableViewController {
public:
    static constexpr const char* kReuseIdentifier = "XQIdentifyCheatsCell";

    static std::shared_ptr<XQIdentifyCheatsController> init();
    static void registerScreens();

    std::vector<std::shared_ptr<ATNewsModel>> rows();

    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQIdentifyCheatsController() = default;
    void viewDidLoad() override;
};
