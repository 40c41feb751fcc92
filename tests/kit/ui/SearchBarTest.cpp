/*
 * Types into a search bar and checks what reaches its delegate and what a display controller shows
 * meanwhile. The first test uses the bar alone, with text still being composed; the second puts
 * the controller between bar and delegate and follows one search from focus to cancel. The typing
 * helpers take no target, so the bar has to become first responder before they are used. Keyboard
 * state is shared, so both tests reset it at their end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/TypeText.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/TextField.h"

namespace kit {
namespace {

// Searches only when no pre-edit text is pending, as the topic screen does.
class SearchingDelegate : public SearchBarDelegate {
public:
    std::vector<std::string> searches;
    int searchButton = 0;
    void textDidChange(SearchBar& bar, const std::string& text) override
    {
        if (!bar.searchField()->markedTextRange())
            searches.push_back(text);
    }
    void searchBarSearchButtonClicked(SearchBar& bar) override
    {
        ++searchButton;
        // Giving up the focus here is what the test observes after pressing return.
        bar.resignFirstResponder();
    }
};

class SearchBarTest : public testing::VirtualClockTest {};

TEST_F(SearchBarTest, TextChangesReachTheDelegateAndTheFieldIsFoundInTheTree)
{
    auto bar = SearchBar::create({0, 0, 375, 44});
    auto delegate = std::make_shared<SearchingDelegate>();
    bar->setDelegate(delegate);
    bar->setPlaceholder("输入话题名");

    // The text field sits one level down, inside the content view.
    std::shared_ptr<TextField> found;
    // Looks two levels deep and keeps the first text field; the cast gives null for other views,
    // so the search goes on past them.
    for (const auto& sub : bar->subviews())
        for (const auto& inner : sub->subviews())
            if (!found)
                found = std::dynamic_pointer_cast<TextField>(inner);
    EXPECT_EQ(found, bar->searchField());

    ASSERT_TRUE(bar->becomeFirstResponder());
    EXPECT_TRUE(bar->isFirstResponder());
    // Two steps of composing leave marked text in the field and add no search. The commit ends the
    // marking and adds one, so the list has a single entry.
    testing::typeMarkedText("hua");
    testing::typeMarkedText("huati");
    testing::commitMarkedText("话题");
    EXPECT_EQ(delegate->searches, (std::vector<std::string>{"话题"}));
    testing::pressReturn();
    EXPECT_EQ(delegate->searchButton, 1);
    EXPECT_FALSE(bar->isFirstResponder());
    Keyboard::resetForTesting();
}

} // namespace
} // namespace kit

#include "kit/ui/SearchDisplayController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

namespace kit {
namespace {

TEST_F(SearchBarTest, SearchDisplayShowsResultsWhileThereIsTextAndCancelEndsIt)
{
    auto screen = kit::create<ViewController>();
    auto bar = SearchBar::create({0, 64, 375, 44});
    screen->view()->addSubview(bar);
    auto display = SearchDisplayController::makeWithSearchBar(bar, screen);
    auto delegate = std::make_shared<SearchingDelegate>();
    display->setSearchBarDelegate(delegate);

    bar->becomeFirstResponder();
    EXPECT_TRUE(display->isActive());
    EXPECT_TRUE(bar->showsCancelButton());
    EXPECT_EQ(display->searchResultsTableView()->superview(), nullptr);
    // The container covers the contents below the bar while the search is active.
    auto container = display->searchContainerView();
    ASSERT_TRUE(container);
    EXPECT_EQ(container->superview(), screen->view());
    // The bar's bottom edge: 64 + 44.
    EXPECT_DOUBLE_EQ(container->frame().y(), 108);
    // Added before there are results, so the table has to be slipped in beneath a view that is
    // already there.
    auto owners = View::create();
    container->addSubview(owners);
    testing::typeText("aj");
    // The results table lies in the container, under what its owner put there.
    EXPECT_EQ(display->searchResultsTableView()->superview(), container);
    EXPECT_EQ(container->subviews().front(), display->searchResultsTableView());
    EXPECT_EQ(container->subviews().back(), owners);
    EXPECT_EQ(delegate->searches, (std::vector<std::string>{"a", "aj"}));

    // Cancel is delivered straight to the controller. The local container pointer keeps that view
    // alive, so its removal from the tree can still be checked after the controller has let go of
    // it.
    display->searchBarCancelButtonClicked(*bar);
    EXPECT_FALSE(display->isActive());
    EXPECT_EQ(bar->text(), "");
    EXPECT_FALSE(bar->isFirstResponder());
    EXPECT_EQ(display->searchResultsTableView()->superview(), nullptr);
    EXPECT_EQ(display->searchContainerView(), nullptr);
    EXPECT_EQ(container->superview(), nullptr);
    Keyboard::resetForTesting();
}

} // namespace
} // namespace kit
