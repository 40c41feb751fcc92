// The publish screens as members see them, at the three phone widths: upload rows, the comment
// composer collapsed, editing and with pictures and mentions, the mention picker and its search.
// Also the mention row of the other composers.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Publish/PublishFixture.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/PlaceholderPixels.h"

#include "Tools/Compose/KQPostReplyViewController.h"
#include "Tools/Compose/XQAtContainerView.h"
#include "Tools/Compose/XQAtSearchDelegateImpl.h"
#include "Tools/Compose/XQAtViewController.h"
#include "Tools/Compose/XQSearchDisplayController.h"
#include "View/Publish/XQPublishCell.h"
#include "api/client/ATInitModel.h"
#include "core/XQDefaultModel.h"
#include "kit/testing/Finder.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"

namespace {

using publish_test::PublishTest;

// Puts publish screens in a window of a phone preset's width, brings them into a state through
// their own methods, checks texts and positions, then has shot render them. Tests that use page_
// must call openWindow first, as it is null until then. The mention row test does without it and
// adds its row to the inherited root view.
class ScreensTest : public PublishTest {
protected:
    void TearDown() override
    {
        // The main screen is global, so the last width a test chose would otherwise stay in force
        // for whatever runs next in the process.
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        PublishTest::TearDown();
    }

    // A window of the preset's width with a navigation controller over a blank page.
    void openWindow(const char* preset)
    {
        // The name must be one that presetNamed knows, as the result is dereferenced. The preset
        // comes first because the window is created without a size of its own.
        kit::Screen::configureMain(*kit::Screen::presetNamed(preset));
        page_ = kit::create<kit::ViewController>();
        page_->view()->setBackgroundColor(kit::Color::whiteColor());
        nav_ = kit::NavigationController::makeWithRootViewController(page_);
        window_ = kit::Window::create();
        window_->setRootViewController(nav_);
        window_->makeKeyAndVisible();
        settle();
    }

    // Adds width and suffix to the name: "upload-rows" at 320 becomes "upload-rows-320.png".
    // Pictures have to arrive first, since the count of placeholder pixels must be 0. Both checks
    // are EXPECT, so a failure is reported and the test goes on.
    void shot(const std::string& name, int width)
    {
        EXPECT_TRUE(kiv_test::letPicturesArrive(window_)) << "pictures still loading";
        std::string path = std::string(PUBLISH_SHOTS_DIR) + "/" + name + "-" + std::to_string(width) + ".png";
        EXPECT_EQ(kiv::test::placeholderPixelsOnScreen(window_, path), 0) << path;
    }

    // page_ is this class's own reference, which the base class cannot drop for it.
    void releaseScreens() override
    {
        page_.reset();
        PublishTest::releaseScreens();
    }

    std::shared_ptr<kit::ViewController> page_;
};

// The width repeats the number in the preset name, so change the two together: the preset sizes
// the screen, the width goes into row frames and file names.
struct PublishWidth {
    const char* preset;
    int width;
};
const PublishWidth kWidths[] = {{"320x568@2", 320}, {"375x667@2", 375}, {"414x736@3", 414}};

TEST_F(ScreensTest, UploadRowsInEveryState)
{
    // Out of review mode, so that the share row shows its icons.
    auto config = std::make_shared<ATInitModel>();
    config->appStoreVerify = 1;
    XQDefaultModel::sharedInstance().setIniModel(config);
    for (const auto& w : kWidths) {
        openWindow(w.preset);
        double y = 64;
        for (uint32_t state : {0u, 1u, 2u, 3u}) {
            auto cell = XQPublishCell::initWithTagImage({tagged(60, 60)});
            if (state == 1)
                cell->setErrorMsg("上传失败，请重试");
            cell->setState(state);
            if (state == 0)
                cell->setProgress(0.4);
            cell->setFrame({0, y, double(w.width), XQPublishCell::kHeight});
            page_->view()->addSubview(cell);
            y += XQPublishCell::kHeight;
        }
        // The labels are collected from the whole page, so this proves that each text is shown
        // somewhere, not which row shows it.
        auto labels = kit::testing::findViewsOfClass<kit::Label>(page_->view());
        std::vector<std::string> titles;
        for (const auto& label : labels)
            titles.push_back(label->text());
        for (const char* text : {"正在发送..", "上传失败，请重试", "发送成功", "一键投Kiv"})
            EXPECT_NE(std::find(titles.begin(), titles.end(), text), titles.end()) << text;
        shot("upload-rows", w.width);
    }
}

TEST_F(ScreensTest, TheCommentComposerCollapsedEditingAndWithPicturesAndMentions)
{
    storageSandbox();
    for (const auto& w : kWidths) {
        openWindow(w.preset);
        auto composer = KQPostReplyViewController::initWithNewsId(8001, 0);
        // The composer's view is added to the page as a subview, not pushed, so the test itself
        // makes the calls that place it and tell it that its owner appears.
        composer->setTopViewController(page_);
        page_->view()->addSubview(composer->view());
        composer->placeInHost();
        composer->ownerWillAppear();
        composer->setReplyNum(23);
        // Collapsed: the cover bar at the bottom.
        EXPECT_FALSE(composer->inputContainerBottomView()->isHidden());
        // The bar starts 50 points above the bottom of the page: on a page 568 points high that is
        // y = 518.
        EXPECT_DOUBLE_EQ(composer->inputContainerBottomView()->frame().origin.y,
                         page_->view()->bounds().size.height - 50);
        shot("composer-collapsed", w.width);
        // Editing: the input bar above the keyboard.
        composer->replyBecomeFirstResponseder();
        composer->inputTextView()->setText("这双鞋的配色太好看了，求链接");
        composer->textViewDidChange(*composer->inputTextView()); // as typing does
        EXPECT_FALSE(composer->placeHolderLabel()->superview());
        shot("composer-editing", w.width);
        EXPECT_GT(composer->inputBarBottom(), 200);
        // Pictures and mentions.
        composer->addTagImages({tagged(80, 60), tagged(60, 80), tagged(70, 70)});
        auto entry = std::make_shared<ATUsersStatusModel>();
        entry->userInfo.userId = 10002;
        entry->userInfo.userName = "潮流小鹿";
        // The same user is in the list twice. The row does not merge such entries, so one model is
        // enough for the two avatars counted below.
        composer->atViewController()->selectedArray() = {entry, entry};
        composer->didSelectedAtList(composer->atViewController()->selectedArray());
        composer->updateImageNumber(3);
        shot("composer-pictures-mentions", w.width);
        EXPECT_FALSE(composer->atListBannerView()->isHidden());
        // The avatars are the direct subviews that are image views: the first at 15, the next 45
        // further on.
        std::vector<double> xs;
        for (const auto& v : composer->atContainerView()->subviews())
            if (std::dynamic_pointer_cast<kit::ImageView>(v))
                xs.push_back(v->frame().origin.x);
        EXPECT_EQ(xs, (std::vector<double>{15, 60}));
        composer->ownerWillDisappear();
    }
}

TEST_F(ScreensTest, ThePickerAndItsSearchResults)
{
    sandbox(10001);
    for (const auto& w : kWidths) {
        openWindow(w.preset);
        auto picker = XQAtViewController::init();
        nav_->pushViewController(picker, false);
        // Waiting for the end of the request alone would let an empty list through, and row 0 of
        // section 1, picked next, needs a user.
        ASSERT_TRUE(waitFor([&] { return !picker->isRequestFirstPage() && !picker->userSortedArray().empty(); }));
        settle();
        picker->didSelectRowAtIndexPath(*picker->tableView(), kit::IndexPath::forRow(0, 1));
        shot("mention-picker", w.width);
        picker->searchBar()->becomeFirstResponder();
        picker->searchBar()->setText("阿");
        picker->textDidChange(*picker->searchBar(), "阿");
        // Picker and search display controller each have their own handler for the text, so both
        // are told by hand.
        picker->searchDisplayController()->textDidChange(*picker->searchBar(), "阿");
        settle();
        EXPECT_TRUE(picker->searchDisplayController()->searchResultsTableView()->superview());
        // The navigation bar (and the done button) stays during the search.
        EXPECT_FALSE(nav_->isNavigationBarHidden());
        shot("mention-search", w.width);
        picker->searchDisplayController()->setActive(false);
        settle();
    }
}

// The selection lives in the picker's selectedArray, and the row is redrawn from it by
// didSelectedAtList. Each step starts from the selection the last one left, so the order of the
// steps matters.
TEST_F(ScreensTest, TheMentionRowRedrawsFromTheSelectionAndKeepsTheHostsViews)
{
    sandbox(10001);
    auto row = XQAtContainerView::initWithNav(nav_);
    row->setFrame({0, 100, 375, 50});
    auto hosts = kit::View::create({300, 0, 10, 10});
    // The tag marks a view that belongs to the host. Redraws must leave it in the row, as checked
    // once five users are drawn.
    hosts->setTag(XQAtContainerView::kHostTag);
    row->addSubview(hosts);
    root_->view()->addSubview(row);
    EXPECT_DOUBLE_EQ(row->atButton()->frame().origin.x, 15);
    EXPECT_TRUE(row->atUserIds().empty());
    std::vector<ATUsersModel> users(5);
    for (int i = 0; i < 5; ++i) {
        users[i].userId = i == 0 ? 12 : 345 + i;
        users[i].userName = "用户" + std::to_string(i);
    }
    // Pre-filled users count at once, before the row shows them.
    row->addUserInfo({users[0], users[1]});
    EXPECT_EQ(row->atUserIds(), (std::vector<std::string>{"12", "346"}));
    row->didSelectedAtList(row->atViewController()->selectedArray());
    // Picked users are skipped and five is the most, as in the picker.
    ATUsersModel sixth;
    sixth.userId = 999;
    // Of these five, users[1] is already picked, the next three fill the list to five, and 999
    // finds no room.
    row->addUserInfo({users[1], users[2], users[3], users[4], sixth});
    EXPECT_EQ(row->atUserIds(), (std::vector<std::string>{"12", "346", "347", "348", "349"}));
    row->didSelectedAtList(row->atViewController()->selectedArray());
    // Each mention moves the @ button 50 points to the right: 15 + 5 * 50 = 265.
    EXPECT_DOUBLE_EQ(row->atButton()->frame().origin.x, 265);
    EXPECT_EQ(hosts->superview(), row);
    // Removing the middle of three renumbers the delete buttons.
    row->atViewController()->selectedArray().resize(3);
    row->didSelectedAtList(row->atViewController()->selectedArray());
    auto buttons = kit::testing::findViewsOfClass<kit::Button>(row);
    // Delete buttons carry their index as tag, counted from 0, so tag 1 is the second of three.
    // The @ button is left out because it deletes nothing.
    auto second = std::find_if(buttons.begin(), buttons.end(),
                               [&](const auto& b) { return b != row->atButton() && b->tag() == 1; });
    ASSERT_NE(second, buttons.end());
    row->deleteButtonTaped(**second);
    EXPECT_EQ(row->atUserIds(), (std::vector<std::string>{"12", "347"}));
    std::vector<double> xs;
    for (const auto& a : row->subviews())
        if (std::dynamic_pointer_cast<kit::ImageView>(a))
            xs.push_back(a->frame().origin.x);
    EXPECT_EQ(xs, (std::vector<double>{15, 65}));
    // A stale delete button only redraws.
    auto stale = kit::Button::buttonWithType(kit::Button::Type::custom);
    // Two users are left, so index 7 lies past the end and must remove nothing.
    stale->setTag(7);
    row->deleteButtonTaped(*stale);
    EXPECT_EQ(row->atUserIds().size(), 2u);
    // The @ button opens the picker and records the composer's kind.
    ASSERT_TRUE(kit::testing::tap(row->atButton()));
    settle();
    // The picker that opens is the one holding the row's selection, not a new one.
    EXPECT_EQ(nav_->topViewController(), row->atViewController());
    EXPECT_EQ(events().back(), (kiv_test::Event{"publishPost", R"({"version_1":"at"})"}));
}

} // namespace
