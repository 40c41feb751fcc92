// The identify tips list: one page of articles, each row measured once; a tap opens the article
// page with the row's article, which is also reachable by name.
#include <memory>
#include <string>

#include "Util/XQMarginManager.h"
#include "tests/Controller/Identify/IdentifyFixture.h"

#include "Controller/Identify/XQIdentifyCheatsController.h"
#include "Controller/News/NewsFeature.h"
#include "Controller/News/XQNewsContentViewController.h"
#include "core/ScreenRouter.h"
#include "kit/base/ClassRegistry.h"
#include "kit/ui/NavigationController.h"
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
    // Every row is an article: the tips answer mixes in no release rows, which would show blank.
    for (const auto& row : tips->rows())
        EXPECT_TRUE(row->newsId > 0 && !row->title.empty()) << row->newsId;

    // The end of the list asks for nothing more.
    EXPECT_FALSE(tips->hasNextPage());
    tips->requestNextPage();
    runUntilIdle();
    EXPECT_EQ(sentParams("/news/cheats").size(), 1u);

    auto& table = *tips->tableView();
    auto first = tips->rows().front();
    double height = *tips->heightForRowAtIndexPath(table, {0, 0});
    // The one-thumbnail row: 10 above the picture, 12.5 and the half-point line below it.
    EXPECT_DOUBLE_EQ(height, XQMarginManager::sharedInstance().newsNormalHeight + 23);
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

TEST_F(IdentifyTipsTest, ATapOpensTheArticlePageWithTheRowsArticle)
{
    sandbox(kAsker);
    auto tips = XQIdentifyCheatsController::init();
    push(tips);
    ASSERT_TRUE(waitFor([&] { return !tips->isRequestFirstPage() && tips->rows().size() > 1; }));
    settle();
    auto& table = *tips->tableView();
    auto tapped = tips->rows()[1];
    tips->didSelectRowAtIndexPath(table, {0, 1});
    settle();
    auto article = std::dynamic_pointer_cast<XQNewsContentViewController>(nav_->topViewController());
    ASSERT_TRUE(article);
    EXPECT_EQ(article->newsId(), tapped->newsId);
    EXPECT_EQ(article->newsModel().title, tapped->title);

    nav_->popToViewController(tips, false);
    settle();
    tips->didSelectRowAtIndexPath(table, {0, 999});
    settle();
    EXPECT_EQ(nav_->topViewController(), tips) << "a row out of range opens nothing";
}

TEST_F(IdentifyTipsTest, TheArticlePageOpensByNameFromAModelOrAnId)
{
    NewsFeature::registerFeature(); // as the program's feature list does
    ATNewsModel model;
    model.newsId = 8002;
    model.title = "鞋标字体怎么看";
    struct Case {
        const char* name;
        kit::Json parameters;
        int32_t newsId; // 0: nothing opens
        std::string title;
    };
    const std::vector<Case> cases = {
        {"an archived article",
         {{"newsModel", kit::classInfoOf<ATNewsModel>()->archive(&model)}},
         8002,
         "鞋标字体怎么看"},
        {"an id as a number", {{"newsId", 8001}}, 8001, ""},
        {"an id as text", {{"newsId", "5001"}}, 5001, ""},
        {"no id", kit::Json::object(), 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = ScreenRouter::shared().make("XQNewsContentViewController", c.parameters);
        auto article = std::dynamic_pointer_cast<XQNewsContentViewController>(screen);
        if (c.newsId == 0) {
            EXPECT_FALSE(screen);
            continue;
        }
        ASSERT_TRUE(article);
        EXPECT_EQ(article->newsId(), c.newsId);
        EXPECT_EQ(article->newsModel().title, c.title);
    }
}

} // namespace
