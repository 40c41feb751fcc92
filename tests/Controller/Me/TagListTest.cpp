// The tag list: two tags to a row, the inert empty half of an odd list, its title per member (own
// by the login) and a tag's tap through the window.
#include "tests/Controller/Me/MeTestSupport.h"

#include "Controller/Me/XQMyPageViewController.h"
#include "Controller/Me/XQTagListViewController.h"
#include "Controller/Trends/XQTagImageListViewController.h"
#include "View/Me/XQMyInfoCollectionViewCell.h"
#include "api/tag/ATOneTagModel.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "ui/XQFollowButtonView.h"

namespace {

class TagListTest : public kiv_test::MeScreensTest {
protected:
    static kit::Object tag(int32_t id, const std::string& name, int32_t total)
    {
        ATOneTagModel t;
        t.tagId = id;
        t.tagName = name;
        t.total = total;
        return kit::Object(t);
    }
};

TEST_F(TagListTest, TwoTagsARowTheLastHalfOfAnOddListInert)
{
    launch();
    show(XQTagListViewController::initWithUserId(10001));
    auto list = topAs<XQTagListViewController>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "我的标签");
    ASSERT_TRUE(waitFor([&] { return !list->isRequestFirstPage(); }));
    settle();
    auto asked = requestParams("/tag/list");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(kit::json::text(asked.back(), "userId"), "10001");
    EXPECT_FALSE(asked.back().contains("limit"));
    auto table = list->tableView();
    struct Case {
        size_t tags;
        int64_t rows;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{3, 2}, Case{4, 2}}) {
        SCOPED_TRACE(c.tags);
        std::vector<kit::Object> rows;
        for (size_t i = 0; i < c.tags; ++i)
            rows.push_back(tag(static_cast<int32_t>(i), "标签" + std::to_string(i), static_cast<int32_t>(i)));
        list->dataSource()->setModelArray(rows);
        EXPECT_EQ(list->numberOfRowsInSection(*table, 0), c.rows);
    }
    // Three tags: the second row shows the third on the left, its right half empty and inert; a tag
    // of id 0 opens nothing either, one of id 2 opens its pictures.
    list->dataSource()->setModelArray({tag(0, "无效", 0), tag(5, "AJ1", 7), tag(2, "椰子", 3)});
    table->reloadData();
    list->view()->window()->layoutIfNeeded();
    auto first = std::dynamic_pointer_cast<XQTagListCell>(table->cellForRowAtIndexPath({0, 0}));
    auto second = std::dynamic_pointer_cast<XQTagListCell>(table->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->tagNumLabel(0)->text(), "0张 照片");
    EXPECT_EQ(second->tagNameLabel(0)->text(), "椰子");
    EXPECT_TRUE(second->tagNameLabel(1)->isHidden());
    ASSERT_TRUE(kiv_test::tapView(second->trendsView2()));
    settle();
    EXPECT_EQ(top(), list);
    ASSERT_TRUE(kiv_test::tapView(first->trendsView1()));
    settle();
    EXPECT_EQ(top(), list);
    ASSERT_TRUE(kiv_test::tapView(second->trendsView1()));
    settle();
    EXPECT_TRUE(topAs<XQTagImageListViewController>());
}

TEST_F(TagListTest, AnotherMembersTagsAreTitledForThemAndKeptApart)
{
    launch();
    auto list = XQTagListViewController::initWithUserId(10002);
    show(list);
    EXPECT_EQ(list->title(), "TA的标签");
    EXPECT_NE(list->cacheFileName(), XQTagListViewController::initWithUserId(10001)->cacheFileName());
}

// Own or another's follows the logged-in member, not a cached profile that names someone else (one
// left behind, say): the list and the member page's buttons agree with the login.
TEST_F(TagListTest, OwnListsFollowTheLoginOverAStaleCachedProfile)
{
    launch();
    ATUsersModel stale = KQUserManager::sharedInstance().getUserInfo();
    stale.userId = 10002;
    KQUserManager::sharedInstance().saveUserInfoForModel(stale);
    ASSERT_EQ(KQUserManager::sharedInstance().getUserInfo().userId, 10002);
    struct Case {
        int32_t member;
        const char* title;
        bool buttonsHidden;
    };
    for (const Case& c : {Case{10001, "我的标签", true}, Case{10002, "TA的标签", false}}) {
        SCOPED_TRACE(c.member);
        show(XQTagListViewController::initWithUserId(c.member));
        EXPECT_EQ(top()->title(), c.title);
        back();
        show(XQMyPageViewController::initWithUserId(c.member));
        auto page = topAs<XQMyPageViewController>();
        ASSERT_TRUE(page);
        ASSERT_TRUE(waitFor([&] { return page->userInfo().has_value() && !page->isRequestFirstPage(); }));
        settle();
        page->collectionView()->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<XQMyInfoCollectionViewCell>(page->collectionView()->cellForItemAtIndexPath({0, 0}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->messageButton()->isHidden(), c.buttonsHidden);
        EXPECT_EQ(cell->followButtonController()->followButtonView()->isHidden(), c.buttonsHidden);
        back();
    }
}

} // namespace
