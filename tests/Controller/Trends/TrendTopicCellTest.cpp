// The followed-topic row: what shows per post, the five adaptive constraints, the fitted height, the
// post text with its mention links, the reply lines and every touch.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Trends/TrendsFixture.h"
#include "tests/support/NavigationHost.h"

#include "Controller/Trends/XQTrendShareAdapter.h"
#include "View/Trends/XQTrendsAttendTopicCell.h"
#include "core/AppDelegate.h"
#include "core/KQUtilToast.h"
#include "kit/services/WeChatSDK.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/TextField.h"
#include "Tools/Browser/VQBPhotoBrowser.h"
#include "core/ScreenRouter.h"

namespace {

using trends_test::TrendsTest;

// Turns each delegate call into a short string of kind and number, so a whole series of touches
// can be compared with one expected list, order included.
class TopicHost final : public XQTrendsAttendTopicCellDelegate {
public:
    void favPosts(const std::shared_ptr<ATPostsModel>& post) override
    {
        // Records the like count instead of the post's number. The count is read at the moment of
        // the call, which is how the test can tell that the post was changed before the host was
        // told.
        calls.push_back("fav " + std::to_string(post->fav));
    }
    void enterMyPage(const ATUsersModel& user) override { calls.push_back("member " + std::to_string(user.userId)); }
    void enterForum(const ATForumModel& forum) override { calls.push_back("forum " + std::to_string(forum.forumId)); }
    void enterGoodsDetail(const ATGoodsModel& goods) override
    {
        calls.push_back("goods " + std::to_string(goods.goodsId));
    }
    void enterPostsDetailShowKeyboard(const std::shared_ptr<ATPostsModel>& post) override
    {
        calls.push_back("reply " + std::to_string(post->postsId));
    }
    std::vector<std::string> calls;
};

ATUsersModel member(int32_t id, const std::string& name)
{
    ATUsersModel user;
    user.userId = id;
    user.userName = name;
    return user;
}

// Describes a post by how much of each part it has; the defaults give an empty one. Cases that
// list four values leave the mentions empty.
struct PostShape {
    int pictures = 0;
    std::string text;
    int goods = 0;
    int replies = 0;
    std::vector<ATUsersModel> mentions;
};

// Builds a row with fixed numbers that the expected host calls refer to: author 10002, forum 31,
// post 880, goods from 500 upwards and reply authors from 20000 upwards.
std::shared_ptr<ATTrendCoterieModel> postRow(const PostShape& shape)
{
    auto row = std::make_shared<ATTrendCoterieModel>();
    row->type = 3;
    // A reference, so the lines below fill the post inside the row and not a copy.
    ATPostsModel& p = row->posts;
    p.postsId = 880;
    p.content = shape.text;
    p.userInfo = member(10002, "潮流小鹿");
    p.forum.forumId = 31;
    p.forum.title = "今日穿搭";
    p.formatTime = "3分钟前";
    p.fav = 4;
    p.reply = 2;
    p.atUserIds = shape.mentions;
    for (int i = 0; i < shape.pictures; ++i) {
        ATImageModel image;
        // Loopback addresses, so filling a cell with pictures asks no outside host for them.
        image.url = "http://127.0.0.1:9/p" + std::to_string(i) + ".jpg";
        image.width = image.height = 640;
        p.images.push_back(image);
    }
    for (int i = 0; i < shape.goods; ++i) {
        ATGoodsModel goods;
        goods.goodsId = 500 + i;
        goods.title = "Air " + std::to_string(i);
        goods.userPrice = "999";
        p.goods.push_back(goods);
    }
    for (int i = 0; i < shape.replies; ++i) {
        ATPostsReplyModel reply;
        reply.userInfo = member(20000 + i, "回复者" + std::to_string(i));
        reply.content = "好看";
        row->postsReply.push_back(reply);
    }
    return row;
}

// The view a constraint is tied to, taken from its first layout constraint. A constraint that was
// not built, or that holds nothing, gives null, which nameOf later turns into "?".
std::shared_ptr<kit::View> targetOf(const std::shared_ptr<kit::BuiltConstraint>& built)
{
    return built && !built->layoutConstraints().empty() ? built->layoutConstraints().front()->secondItem() : nullptr;
}

// Returns -1 for a missing constraint. The gaps and heights expected below are all zero or more,
// so -1 cannot pass for one of them.
double constantOf(const std::shared_ptr<kit::BuiltConstraint>& built)
{
    return built && !built->layoutConstraints().empty() ? built->layoutConstraints().front()->constant() : -1;
}

class TopicCellTest : public TrendsTest {
protected:
    // Makes a new cell per call; tests that are about reuse call it once and refill the result.
    std::shared_ptr<XQTrendsAttendTopicCell> cell()
    {
        return XQTrendsAttendTopicCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                      XQTrendsAttendTopicCell::kReuseIdentifier);
    }
};

// Runs a table of post shapes through one cell, checking for each what is hidden, what the five
// constraints hang from, and that the reported height equals a sum worked out here independently.
TEST_F(TopicCellTest, PartsCollapseAndTheFiveConstraintsFollowEachPost)
{
    const double w = kit::Screen::mainScreen().bounds().size.width;
    // Three thumbnails share the width left after 24 points of spacing: on a 375-point screen each
    // side is (375 - 24) / 3 = 117.
    const double side = (w - 24) / 3;
    struct Case {
        const char* name;
        PostShape shape;
        bool pictures;
        const char* count; // the "+N" label, empty when hidden
        // The "Above" fields name the view a constraint hangs from, and the "Gap" fields hold its
        // constant. The text and bar gaps do not vary, so they stand as literals in the checks.
        const char* textAbove;
        const char* barAbove;
        const char* replyAbove;
        double replyGap;
        const char* boxAbove;
        double boxGap;
        double replyHeight;
    };
    // The "+N" label gives the total number of pictures, not the number left out, and is absent at
    // three. Reply height is 20 per line for three lines at most, so five replies still give 60.
    const Case cases[] = {
        {"nothing", {0, "", 0, 0}, false, "", "header", "header", "bar", 3, "bar", 5, 0},
        {"text only", {0, "穿搭分享", 0, 0}, false, "", "header", "text", "bar", 3, "bar", 5, 0},
        {"one picture, no text", {1, "", 0, 0}, true, "", "pictures", "pictures", "bar", 3, "bar", 5, 0},
        {"three pictures", {3, "三张", 1, 0}, true, "", "pictures", "text", "goods", 10, "goods", 5, 0},
        {"four pictures", {4, "四张", 3, 2}, true, "+4", "pictures", "text", "goods", 10, "replies", 8, 40},
        {"seven pictures", {7, "七张", 5, 5}, true, "+7", "pictures", "text", "goods", 10, "replies", 8, 60},
        {"replies, no goods", {0, "回复", 0, 1}, false, "", "header", "text", "bar", 3, "replies", 8, 20},
    };
    auto c0 = cell();
    // Matches by pointer identity against the parts of c0, which it captures by reference. A null
    // or unlisted view comes back as "?", so a wrong target shows up as a readable name in the
    // failure.
    auto nameOf = [&](const std::shared_ptr<kit::View>& view) -> std::string {
        if (view == c0->headerView())
            return "header";
        if (view == c0->imageGroupView())
            return "pictures";
        if (view == c0->contentLabel())
            return "text";
        if (view == c0->favAndShareContainerView())
            return "bar";
        if (view == c0->goodsGroupView())
            return "goods";
        if (view == c0->replyGroupView())
            return "replies";
        return "?";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One instance refilled through every shape: nothing carries over.
        c0->fillModel(postRow(c.shape));
        EXPECT_EQ(c0->imageGroupView()->isHidden(), !c.pictures);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(c0->imageViewArray()[i]->isHidden(), static_cast<int>(i) >= c.shape.pictures) << i;
            // A hidden slot holds no picture of the rows before.
            if (static_cast<int>(i) >= c.shape.pictures)
                EXPECT_EQ(c0->imageViewArray()[i]->image(), nullptr) << i;
        }
        EXPECT_EQ(c0->imageCountLabel()->isHidden(), std::string(c.count).empty());
        // The text is compared just where the label shows; what a hidden label still holds does
        // not matter.
        if (!std::string(c.count).empty())
            EXPECT_EQ(c0->imageCountLabel()->text(), c.count);
        EXPECT_EQ(c0->goodsGroupView()->isHidden(), c.shape.goods == 0);
        EXPECT_EQ(c0->replyGroupView()->isHidden(), c.shape.replies == 0);
        EXPECT_EQ(c0->midLine()->isHidden(), c.shape.replies == 0);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(c0->commentLabelArray()[i]->isHidden(), static_cast<int>(i) >= c.shape.replies) << i;

        EXPECT_EQ(nameOf(targetOf(c0->contentConstrain())), c.textAbove);
        EXPECT_DOUBLE_EQ(constantOf(c0->contentConstrain()), 10);
        EXPECT_EQ(nameOf(targetOf(c0->favTopConstrain())), c.barAbove);
        EXPECT_DOUBLE_EQ(constantOf(c0->favTopConstrain()), 0);
        EXPECT_EQ(nameOf(targetOf(c0->replyContainerConstrain())), c.replyAbove);
        EXPECT_DOUBLE_EQ(constantOf(c0->replyContainerConstrain()), c.replyGap);
        EXPECT_EQ(nameOf(targetOf(c0->replyBoxTopConstrain())), c.boxAbove);
        EXPECT_DOUBLE_EQ(constantOf(c0->replyBoxTopConstrain()), c.boxGap);
        EXPECT_DOUBLE_EQ(constantOf(c0->replyHeightConstrain()), c.replyHeight);

        // The fitted height is the sum of the parts.
        double p = c.pictures ? 10 + side : 0;
        // Text counts towards the height with its own gap of 10, and an empty text takes neither,
        // so the parts below move up by the whole amount.
        double t = c0->contentLabel()->attributedText() && c0->contentLabel()->attributedText()->length() > 0
                       ? 10 + c0->contentLabel()->intrinsicContentSize().height
                       : 0;
        // Goods stand two to a row of 60, six at most, with an odd one taking a row of its own: 3
        // goods give (3 + 1) / 2 = 2 rows, or 120, and 5 give 180.
        double g = 60.0 * static_cast<double>((std::min(c.shape.goods, 6) + 1) / 2);
        double lines = 20.0 * std::min(c.shape.replies, 3);
        // The part below the bar depends on which groups exist. Three goods and two replies give
        // 120 + 10 + 40 + 8 = 178, one reply alone gives 3 + 20 + 8 = 31, and with neither a gap
        // of 5 remains.
        double r = c.shape.goods && c.shape.replies ? g + 10 + lines + 8
                   : c.shape.goods                  ? g + 5
                   : c.shape.replies                ? 3 + lines + 8
                                                    : 5;
        // For the empty post this is 10 + 38 + 40 + 5 + 30 + 15 + 0.5 = 138.5. The tolerance of
        // half a point leaves room for rounding.
        EXPECT_NEAR(c0->cellHeight(), 10 + 38 + p + t + 40 + r + 30 + 15 + 0.5, 0.5);
    }
}

// Measuring a second post must not replace the model that taps act on. The picture count does
// follow the measured post: it reads 4 afterwards, although the shown post has one picture.
TEST_F(TopicCellTest, MeasuringLeavesTheShownModelAlone)
{
    auto c = cell();
    auto shown = postRow({1, "第一条", 0, 0});
    c->fillModel(shown);
    c->fillModelForHeight(postRow({4, "第二条", 2, 2}));
    EXPECT_EQ(c->cateModel(), shown);
    EXPECT_EQ(c->imageNum(), 4u);
}

// Each mention becomes "@name " in front of the body, and its link carries the member's number as
// text. The same cell serves all cases, so links left from an earlier post would break the count.
TEST_F(TopicCellTest, MentionsLeadTheTextAndEachLinkCoversItsOwnMember)
{
    struct Case {
        const char* name;
        std::vector<ATUsersModel> mentions;
        std::string body;
        std::string text;
        std::vector<std::pair<std::string, std::string>> links; // number, covered text
    };
    // The awkward names are the ones a plain text search gets wrong. In "@ab @a " the first "@a"
    // is found at 0, inside "@ab", while the second member's span starts at 4.
    const Case cases[] = {
        {"two members", {member(11, "a"), member(12, "b")}, "正文", "@a @b 正文", {{"11", "@a"}, {"12", "@b"}}},
        {"one name twice",
         {member(21, "鞋王"), member(22, "鞋王")},
         "",
         "@鞋王 @鞋王 ",
         {{"21", "@鞋王"}, {"22", "@鞋王"}}},
        {"a name that is a prefix", {member(31, "ab"), member(32, "a")}, "", "@ab @a ", {{"31", "@ab"}, {"32", "@a"}}},
        {"markup stays text",
         {member(41, "<a href=x>y</a>")},
         "hi",
         "@<a href=x>y</a> hi",
         {{"41", "@<a href=x>y</a>"}}},
    };
    auto c = cell();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        PostShape shape;
        shape.text = k.body;
        shape.mentions = k.mentions;
        c->fillModel(postRow(shape));
        ASSERT_TRUE(c->contentLabel()->attributedText());
        const auto& text = *c->contentLabel()->attributedText();
        EXPECT_EQ(text.string(), k.text);
        const auto& links = c->contentLabel()->links();
        // Fatal on failure, because the loop uses the same index for both lists.
        ASSERT_EQ(links.size(), k.links.size());
        std::vector<size_t> starts;
        for (size_t i = 0; i < links.size(); ++i) {
            EXPECT_EQ(links[i].value, k.links[i].first);
            EXPECT_EQ(text.substring(links[i].range).string(), k.links[i].second);
            starts.push_back(links[i].range.location);
        }
        // Comparing the covered text is not enough: two links that both sit on the first "@鞋王"
        // would pass it. Different start positions rule that out.
        if (starts.size() == 2)
            EXPECT_NE(starts[0], starts[1]) << "each member links its own span";
    }
}

// Unlike the post text, a reply line sets its mentions after the name without spaces, so a mention
// of c followed by "t" reads "@ct". The "[图]" mark stands in just when both text and mentions are
// empty; mentions alone do not bring it.
TEST_F(TopicCellTest, ReplyLinesReadNameThenMentionsAndText)
{
    struct Case {
        std::string content;
        std::vector<ATUsersModel> mentions;
        std::string line;
    };
    for (const auto& k : {Case{"", {}, "小白：[图]"}, Case{"t", {member(1, "c")}, "小白：@ct"},
                          Case{"", {member(1, "c"), member(2, "d")}, "小白：@c@d"}, Case{"好", {}, "小白：好"}}) {
        ATPostsReplyModel reply;
        reply.userInfo = member(9, "小白");
        reply.content = k.content;
        reply.atUserIds = k.mentions;
        EXPECT_EQ(XQTrendsAttendTopicCell::replyLine(reply).string(), k.line);
    }
}

// Walks one row through its touches in a fixed order, since the host's calls and the analytics are
// later compared as ordered lists. Moving a touch means moving its entry in both.
TEST_F(TopicCellTest, TapsRecordTellTheHostAndChangeTheModel)
{
    sandbox();
    installTrendShareService();
    AppDelegate::setShared(std::make_shared<kiv_test::NavigationHostDelegate>(nav_));
    auto c = cell();
    auto host = std::make_shared<TopicHost>();
    c->setDelegate(host);
    auto row = postRow({5, "五张图", 2, 1});
    c->fillModel(row);

    c->headerImageTaped();
    c->topicTaped();
    c->replyTaped();
    c->favAndShareContainerViewTapedComment();
    c->goodsButtonGroupViewEnterGoodsDetail(row->posts.goods[1]);
    // The argument is a link's value, that is, a member number as text. It has to be numeric as a
    // whole: a parser that stops at the first odd character would read "12x" as 12 and add a
    // second "member 12".
    c->didSelectLinkWithPhoneNumber(*c->contentLabel(), "12");
    c->didSelectLinkWithPhoneNumber(*c->contentLabel(), "12x"); // not a number: nothing
    c->didSelectLinkWithPhoneNumber(*c->contentLabel(), "");
    // "reply 880" stands twice because the reply box and the bar's comment button end in the same
    // host call.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"member 10002", "forum 31", "reply 880", "reply 880", "goods 501",
                                                     "member 12"}));

    // Likes change the post in place before the host hears of them; a guest changes nothing.
    host->calls.clear();
    // The taps go through the real button and not the cell's handler, so the bar's own login check
    // takes part.
    auto fav = c->favAndShareContainerView()->favButton();
    fav->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    EXPECT_EQ(row->posts.fav, 5);
    EXPECT_EQ(row->posts.isFav, 1);
    fav->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    EXPECT_EQ(row->posts.fav, 4);
    EXPECT_EQ(row->posts.isFav, 0);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"fav 5", "fav 4"}));
    // No login follows, so the picture browser and the Moments share below are also exercised as a
    // guest.
    KQUserManager::sharedInstance().logout();
    fav->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    EXPECT_EQ(row->posts.fav, 4);
    EXPECT_EQ(host->calls.size(), 2u);

    // The second thumbnail opens the browser on page 1 over all five pictures, through the router
    // as the program registers it.
    ScreenRouter::shared().registerScreen("VQBPhotoBrowser", [](const kit::Json& parameters) {
        return std::static_pointer_cast<kit::ViewController>(VQBPhotoBrowser::makeFromParameters(parameters));
    });
    // Thumbnail indexes start at 0, so 1 is the second picture and the counter reads "2 / 5".
    c->trendsImageTaped(1);
    settle();
    // Either controller may be the one presenting, so both are tried. If neither is, the cast
    // yields null and the assertion stops the test before the browser is used.
    auto presented = nav_->presentedViewController() ? nav_->presentedViewController()
                                                     : root_->presentedViewController();
    auto browser = std::dynamic_pointer_cast<VQBPhotoBrowser>(presented);
    ASSERT_TRUE(browser);
    // The browser gets the whole post, including the two pictures for which the row has no
    // thumbnail.
    EXPECT_EQ(browser->numberOfPhotos(), 5u);
    EXPECT_EQ(browser->currentPageIndex(), 1u);
    EXPECT_TRUE(browser->displayCounterLabel);
    EXPECT_FALSE(browser->displayArrowButton);
    EXPECT_FALSE(browser->displayDoneButton);
    EXPECT_EQ(browser->sizeFixed(), 1);
    EXPECT_EQ(browser->counterLabel()->text(), "2 / 5");
    browser->dismissViewController(false);
    settle();
    // The router is shared by the whole program, so the registration made above is taken back
    // before other tests run.
    ScreenRouter::shared().resetForTesting();

    // Moments shares the post straight away.
    size_t before = kit::WeChatSDK::shared().outbox().requests().size();
    c->favAndShareContainerViewTapedWechatMoment();
    settle();
    auto requests = kit::WeChatSDK::shared().outbox().requests();
    ASSERT_EQ(requests.size(), before + 1);
    // Looks for the title anywhere in the dumped request, so the check does not depend on which
    // field holds it. "今日穿搭" is the forum title set in postRow.
    EXPECT_NE(requests.back().dump().find("分享 今日穿搭 下的帖子"), std::string::npos) << requests.back().dump();

    // Not every touch leaves its own record: the two that end in "reply 880" share one sayMore,
    // the goods tap adds none under this name, and neither do the two rejected link values.
    const std::vector<kiv_test::Event> expected = {
        {"trendTopic", R"({"version_2":"avatar"})"},
        {"trendTopic", R"({"version_2":"topic"})"},
        {"trendTopic", R"({"version_2":"sayMore"})"},
        {"trendTopic", R"({"version_2":"atUser"})"},
        // The guest's heart tap never reaches the cell: the bar ignores it.
        {"trendTopic", R"({"version_2":"favor"})"},
        {"trendTopic", R"({"version_2":"favor"})"},
        {"trendTopic", R"({"version_2":"enterPhoto"})"},
        {"trendTopic", R"({"version_2":"wechatMoment"})"},
    };
    // Other screens' events may be in the log as well, so only this cell's are kept, in their
    // recorded order.
    std::vector<kiv_test::Event> topicEvents;
    for (const auto& e : events())
        if (e.name == "trendTopic")
            topicEvents.push_back(e);
    EXPECT_EQ(topicEvents, expected);

    // Clears the recent toasts so that the comparison below sees this one alone.
    KQUtil::clearRecentToasts();
    c->reportUp();
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"举报成功"});
}

} // namespace
