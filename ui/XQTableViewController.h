#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/base/ClassRegistry.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "ui/XQPageableViewController.h"

class XQTableViewCell;

// The table flavour of the paging core, base of the table list screens. It owns a full-screen table
// inset for the navigation bar (top 64) and the tab bar (bottom 49), with the pull-to-refresh
// control (unless `donotAddRefresh`), shows the load-more footer while a later page loads, reads a
// page out of any result of the form data.lastId / data.list, and keeps off-screen prototype cells
// for measuring row heights. Subclasses provide cellForRowAtIndexPath.
//
// The default page rule (parseResultList):
// - "lastId" of the answer's data, when it is a text, becomes the cursor; an absent or non-text
//   value keeps the previous cursor;
// - a data without a list (a status-200 answer with nothing to page) is an empty last page;
// - the rows are read through the result class named at registration; an answer whose class was
//   never named stops the program (a screen whose endpoint answers in another shape provides its
//   own parseResultList).
class XQTableViewController : public XQPageableViewController,
                              public kit::TableViewDelegate,
                              public kit::TableViewDataSource {
public:
    static constexpr double kTopInset = 64;
    static constexpr double kBottomInset = 49;

    ~XQTableViewController() override;

    kit::TableViewStyle tableViewStyle() const { return tableViewStyle_; }
    void setTableViewStyle(kit::TableViewStyle style) { tableViewStyle_ = style; }

    std::shared_ptr<kit::TableView> tableView();
    void setTableView(std::shared_ptr<kit::TableView> table) { tableView_ = std::move(table); }
    std::shared_ptr<kit::ViewController> tableViewController();
    void setTableViewController(std::shared_ptr<kit::ViewController> controller)
    {
        tableViewController_ = std::move(controller);
    }

    // Prototype cells by reuse identifier.
    std::map<std::string, std::shared_ptr<kit::TableViewCell>>& offscreenCells() { return offscreenCells_; }
    void setOffscreenCells(std::map<std::string, std::shared_ptr<kit::TableViewCell>> cells)
    {
        offscreenCells_ = std::move(cells);
    }
    // The prototype kept for the identifier; a new Cell of the default style is made and kept when
    // there is none.
    template <class Cell> std::shared_ptr<Cell> cellForReuseidentifier(const std::string& identifier)
    {
        auto& cell = offscreenCells_[identifier];
        if (!cell)
            cell = kit::create<Cell>(kit::TableViewCellStyle::defaultStyle, identifier);
        return std::dynamic_pointer_cast<Cell>(cell);
    }
    // The compressed fitting height of a prototype filled with the model (for row heights).
    double heightForPrototype(XQTableViewCell& cell, const kit::Object& model, double width);
    // A row's height kept in its model (`model->height`, 0 until measured): measured once on the
    // identifier's prototype Cell at the main screen's width. 0 without a model.
    template <class Cell, class Model>
    double rowHeightOf(const std::shared_ptr<Model>& model, const std::string& identifier)
    {
        if (!model)
            return 0;
        if (model->height == 0)
            model->height = heightForPrototype(*cellForReuseidentifier<Cell>(identifier), kit::Object(model),
                                               kit::Screen::mainScreen().bounds().size.width);
        return model->height;
    }

    // Tells the refresh control of a new top inset (for screens whose table header moves).
    void updateHeaderTopInset(float inset);
    // A hook that one subclass's beginRefresh calls; nothing here.
    virtual void standBeginRefresh() {}

    // --- The paging core's operations -----------------------------------------------------------------
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    // The default page rule on a result and its raw answer; moves `lastId` as the rule says.
    static std::vector<kit::Object> defaultPageRule(const kit::Object& result, const kit::Json* response,
                                                    std::string& lastId);
    void setupFooterView() override;
    void unloadFooterView() override;
    void reloadData() override;
    void beginRefresh() override {}

    // --- Table and scrolling ------------------------------------------------------------------------
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(kit::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView) override;

protected:
    friend class kit::Creation;
    XQTableViewController();
    explicit XQTableViewController(kit::TableViewStyle style);

    void viewDidLoad() override;

private:
    kit::TableViewStyle tableViewStyle_ = kit::TableViewStyle::plain;
    std::map<std::string, std::shared_ptr<kit::TableViewCell>> offscreenCells_;
    std::shared_ptr<kit::TableView> tableView_;
    std::shared_ptr<kit::ViewController> tableViewController_;
};
