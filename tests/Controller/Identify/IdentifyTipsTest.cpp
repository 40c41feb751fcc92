// The identify tips list: one page of articles, each row measured once.
#include <memory>
#include <string>

#include "tests/Controller/Identify/IdentifyFixture.h"

#include "Controller/Identify/XQIdentifyCheatsController.h"
#include "View/News/XQNewsTableViewCell.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

namespace {

using identify_test::IdentifyTest;
using identify_test::kAsker;

class IdentifyTipsTest : public IdentifyTest {};

TEST_F(IdentifyTipsTest, OnePageOnlyAndEachRowMeasuredOnce)
{
    sandbox(kAsker);
    auto tips = XQIdentifyCheatsController::init();
    push(tips);
    ASSERT_TRUE(waitFor([&] { return !tips->isRequestFirstPage() && !tips->rows().empty(); }));
    settle();
    EXPECT_EQ(tips->title(), "鉴定秘籍");
    ASSERT_EQ(sentParams("/news/cheats").size(), 1u);
    EXPECT_EQ(sentParams("/news/cheats")[0]["lastId"], "");

    // The end of the list asks for nothing more.
    EXPECT_FALSE(tips->hasNextPage());
    tips->requestNextPage();
    runUntilIdle();
    EXPECT_EQ(sentParams("/news/cheats").size(), 1u);

    auto& table = *tips->tableView();
    auto first = tips->rows().front();
    double height = *tips->heightForRowAtIndexPath(table, {0, 0});
    EXPECT_GE(height, XQNewsTableViewCell::kPictureHeight + 24);
    EXPECT_DOUBLE_EQ(first->height, height);
    // Kept: a longer title later does not measure the row again.
    first->title = std::string(200, 'x');
    EXPECT_DOUBLE_EQ(*tips->heightForRowAtIndexPath(table, {0, 0}), height);
    EXPECT_EQ(tips->heightForRowAtIndexPath(table, {0, 999}), 80);
    auto cell = std::dynamic_pointer_cast<XQNewsTableViewCell>(tips->cellForRowAtIndexPath(table, {0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "XQIdentifyCheatsCell");
    EXPECT_EQ(cell->titleLabel()->text(), tips->rows()[1]->title);
}

} // namespace
