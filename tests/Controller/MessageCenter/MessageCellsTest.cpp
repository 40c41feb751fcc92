// The message centre's rows: texts, right-hand content, heights at the three widths, the fans row's
// name cap; and the tables that turn a tapped notice into a screen.
#include <memory>
#include <string>
#include <vector>

#include "tests/support/AppFixture.h"
#include "tests/support/ScreenDriver.h"

#include "Controller/MessageCenter/XQFansListViewController.h"
#include "Controller/MessageCenter/XQMessageFavViewController.h"
#include "Controller/MessageCenter/XQMessageReplyViewController.h"
#include "Controller/MessageCenter/XQMessageTargets.h"
#include "Controller/MessageCenter/XQQuickReplyViewController.h"
#include "View/Base/XQFansListCell.h"
#include "View/MessageCenter/XQMessageNoticeCell.h"
#include "View/MessageCenter/XQMessageQuickReplyCell.h"
#include "View/MessageCenter/XQMessageReplyCell.h"
#include "View/Base/XQClockInTextView.h"
#include "kit/ui/FittingSizeCache.h"
#include "kit/graphics/AttributedString.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "ui/XQFollowButtonView.h"

namespace {

// Tests that build cells run on this fixture. The MessageTargets tests further down are plain
// TESTs, because they only hand models to static functions and compare the text or target that
// comes back.
class MessageCellsTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "message-cells"; }
};

// The id defaults to 10002, so members made only by name share one id. The mention cases below
// rely on names alone: "A" and "B" carry the same id and both must still appear.
ATUsersModel memberNamed(const std::string& name, int32_t id = 10002)
{
    ATUsersModel m;
    m.userId = id;
    m.userName = name;
    return m;
}

ATImageModel pictureAt(const std::string& url)
{
    ATImageModel p;
    p.url = url;
    return p;
}

// Sender and time are fixed because the like-row checks compare against these exact texts.
// Content, mentions and detail records stay at their defaults, so a test sets just the record its
// case is about.
std::shared_ptr<ATNoticeTrendsModel> notice(int32_t type)
{
    auto n = std::make_shared<ATNoticeTrendsModel>();
    n->type = type;
    n->formatTime = "07-12 10:00";
    n->userInfo = memberNamed("潮流小鹿");
    return n;
}

// Measures the content view alone. The width goes in twice, as the view's frame and as the fitting
// target. The target height of 0 is no limit: the result is the height the constraints ask for,
// such as 80.5 for an empty reply row.
double fittingHeight(XQTableViewCell& cell, double width)
{
    auto content = cell.contentView();
    auto frame = content->frame();
    frame.size.width = width;
    content->setFrame(frame);
    return kit::AutoLayout::systemLayoutSizeFittingSize(*content, kit::Size{width, 0}, kit::layoutPriorityRequired)
        .height;
}

// Both reply cells must build the same title: the mentions from last to first, each as "@name" and
// a space, then the content with its anchor tags removed.
TEST_F(MessageCellsTest, ReplyTextsPutTheLastMentionFirstAndShowOnlyAnchorTexts)
{
    struct Case {
        const char* content;
        std::vector<std::string> mentions;
        const char* text;
    };
    // For content "看<a …>这里</a>" with mentions C, "" and D, the walk goes backwards: "@D ",
    // nothing for the empty name, "@C ", then "看这里". An anchor with no text leaves nothing behind,
    // while an unclosed "<a" and other tags such as <b> stay as typed. With no content, the space
    // after the last mention remains.
    const Case cases[] = {
        {"hi", {"A", "B"}, "@B @A hi"},
        {"", {}, ""},
        {"", {"A"}, "@A "},
        {"有<a color=\"FF4455\">货</a>吗", {}, "有货吗"},
        {"看<a href=\"https://x.test\">这里</a>", {"C", "", "D"}, "@D @C 看这里"},
        {"<a color=\"01C2C3\"></a>空", {}, "空"},
        {"坏<a", {}, "坏<a"},
        {"<b>粗</b>", {}, "<b>粗</b>"},
    };
    auto reply = XQMessageReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "r");
    auto quick = XQMessageQuickReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "q");
    // The same two cells take every case in turn, so a title must be replaced even by an empty
    // one: the second case expects "" right after "@B @A hi".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        auto n = notice(0);
        n->content = c.content;
        for (const auto& name : c.mentions)
            n->atUserIds.push_back(memberNamed(name));
        reply->fillModel(kit::Object(n));
        quick->fillModel(kit::Object(n));
        EXPECT_EQ(reply->titleLabel()->text(), c.text);
        EXPECT_EQ(quick->titleLabel()->text(), c.text);
        // A like row shows the content alone, on one line.
        reply->fillFavModel(kit::Object(n));
        EXPECT_EQ(reply->titleLabel()->numberOfLines(), 1);
        // No content in the table holds an '@', so both searches must come back as not found. A
        // mention put in front, as in "@B @A hi", would be found at position 0 and fail here.
        EXPECT_EQ(reply->titleLabel()->text().find('@'), std::string(c.content).find('@'));
        EXPECT_EQ(reply->usernameLabel()->text(), "潮流小鹿");
        EXPECT_EQ(reply->timeLabel()->text(), "07-12 10:00");
    }
    // A huge or broken content survives.
    auto n = notice(0);
    // 200000 opening brackets come before an anchor that is never closed. No exact text is
    // expected, only that filling returns and leaves something in the title.
    n->content = std::string(200000, '<') + "<a href=" + std::string(5000, 'x');
    reply->fillModel(kit::Object(n));
    EXPECT_FALSE(reply->titleLabel()->text().empty());
}

// What each reply kind shows at the right: a thumbnail, the clock-in summary or the arrow; and
// what a like of it shows.
TEST_F(MessageCellsTest, TheRightHandContentFollowsTheKindTable)
{
    // The quick-reply cell is never asked for an arrow, so a row that would show one there counts
    // as nothing. That is why the quick column has no arrow in it.
    enum Shows { thumbnail, clockIn, arrow, nothing };
    struct Case {
        const char* what;
        int32_t type;
        std::function<void(ATNoticeTrendsModel&)> set;
        Shows reply;
        Shows quick;
        Shows like;
    };
    // The trend needs an id other than 0 as well as its picture: the next case has the same
    // picture with the id left unset and falls back to the arrow.
    auto pictureTrend = [](ATNoticeTrendsModel& n) {
        n.trendsDetail.trendId = 12;
        n.trendsDetail.images = {pictureAt("http://p.test/1.jpg")};
    };
    // The notice type picks the record, and the record picks the content. In a reply row a picture
    // gives the thumbnail, a clock-in trend without one gives the summary, and the rest gives the
    // arrow. An identify picture with an empty url still counts as a picture. The quick and like
    // columns are narrower: type 1 shows nothing in a quick row, and type 0 nothing in a like row.
    const std::vector<Case> cases{
        {"a picture trend", 0, pictureTrend, thumbnail, thumbnail, nothing},
        {"a trend of id 0", 0, [](auto& n) { n.trendsDetail.images = {pictureAt("http://p.test/1.jpg")}; }, arrow,
         nothing, nothing},
        {"a video trend", 4,
         [](auto& n) {
             // The trend has no images at all. Being of type 1 with a video url is enough for the
             // thumbnail.
             n.trendsDetail.trendId = 5;
             n.trendsDetail.type = 1;
             n.trendsDetail.videoUrl = "http://v.test/a.mp4";
         },
         thumbnail, thumbnail, nothing},
        {"a clock-in trend without pictures", 0,
         [](auto& n) {
             n.trendsDetail.trendId = 5;
             n.trendsDetail.isClockIn = 1;
             n.trendsDetail.clockIn.title = "每日穿搭";
         },
         clockIn, clockIn, nothing},
        {"a liked picture trend", 1, pictureTrend, thumbnail, nothing, thumbnail},
        {"a liked video clock-in without pictures", 1,
         [](auto& n) {
             // Video and clock-in are both set and there are no pictures. In a reply row the video
             // wins, so the thumbnail is expected and not the summary; a like row shows nothing.
             n.trendsDetail.trendId = 5;
             n.trendsDetail.type = 1;
             n.trendsDetail.isClockIn = 1;
         },
         thumbnail, nothing, nothing},
        {"a trend of another type", 2,
         [](auto& n) {
             // The id is valid, but a trend of type 3 without pictures has neither thumbnail nor
             // summary, so the reply row keeps its arrow.
             n.trendsDetail.trendId = 5;
             n.trendsDetail.type = 3;
         },
         arrow, nothing, nothing},
        {"news", 11, [](auto& n) { n.newsDetail.images = {pictureAt("http://p.test/n.jpg")}; }, thumbnail, thumbnail,
         nothing},
        {"a release without pictures", 12, [](auto&) {}, arrow, nothing, nothing},
        {"a release", 5, [](auto& n) { n.sellDetail.image = {"http://p.test/s.jpg"}; }, thumbnail, nothing, nothing},
        {"an identify request", 7, [](auto& n) { n.identifyDetail.images = {pictureAt("")}; }, thumbnail, thumbnail,
         nothing},
        {"a post", 16, [](auto& n) { n.postsDetail.images = {pictureAt("http://p.test/p.jpg")}; }, thumbnail, nothing,
         thumbnail},
        {"a goods review", 24, [](auto& n) { n.scoreDetail.scoreId = 3; }, arrow, nothing, nothing},
        {"a liked comment with a picture", 9, [](auto& n) { n.reply.url = "http://p.test/c.jpg"; }, arrow, nothing,
         thumbnail},
        {"a liked comment without one", 9, [](auto&) {}, arrow, nothing, nothing},
    };
    auto reply = XQMessageReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "r");
    auto quick = XQMessageQuickReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "q");
    // Turns three visibility flags into one value, looking at the picture first, then the summary,
    // then the arrow.
    auto shown = [](bool picture, bool summary, bool arrowShown) {
        return picture ? thumbnail : summary ? clockIn : arrowShown ? arrow : nothing;
    };
    // One cell for every row, as a table reuses it: nothing of a row stays for the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto n = notice(c.type);
        c.set(*n);
        reply->fillModel(kit::Object(n));
        EXPECT_EQ(shown(!reply->rightImgView()->isHidden(), !reply->rightImgViewClockin()->isHidden(),
                        !reply->arrowView()->isHidden()),
                  c.reply);
        quick->fillModel(kit::Object(n));
        EXPECT_EQ(shown(!quick->rightImgView()->isHidden(), !quick->rightImgViewClockin()->isHidden(), false),
                  c.quick);
        // The like cell is new for each case, so its result depends on fillFavModel alone and not
        // on what fillModel left in the reply cell.
        auto like = XQMessageReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "l");
        like->fillFavModel(kit::Object(n));
        EXPECT_EQ(shown(!like->rightImgView()->isHidden(), !like->rightImgViewClockin()->isHidden(),
                        !like->arrowView()->isHidden()),
                  c.like);
        // Checked for every kind, also where the thumbnail is hidden: in a like row the picture
        // takes no touches of its own.
        EXPECT_FALSE(like->rightImgView()->isUserInteractionEnabled());
    }
}

TEST_F(MessageCellsTest, RowsKeepTheirLeastHeightsAndGrowWithTheirTextAtEachWidth)
{
    // The cells are built inside the callback, so each width starts from fresh ones with no layout
    // kept from the width before.
    kiv_test::forEachScreenWidth([&](double width) {
        auto reply = XQMessageReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "r");
        auto quick = XQMessageQuickReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "q");
        auto n = notice(0);
        // The notice has no content yet, so these are the least heights: 80.5 for a reply row and
        // 110.5 for a quick-reply row, the same at each width.
        reply->fillModelForHeight(kit::Object(n));
        quick->fillModelForHeight(kit::Object(n));
        EXPECT_DOUBLE_EQ(fittingHeight(*reply, width), 80.5);
        EXPECT_DOUBLE_EQ(fittingHeight(*quick, width), 110.5);
        // A long text: two lines in a reply row; at most five in a quick-reply row.
        n->content = std::string(60, 'w') + " " + std::string(400, 'x');
        // The text now has a 60-letter word, an unbroken run of 400 letters and 40 groups of eight
        // Chinese characters. That covers words too long for a line as well as text that can wrap,
        // and is far more than five lines hold.
        for (int i = 0; i < 40; ++i)
            n->content += " 字字字字字字字字";
        reply->fillModelForHeight(kit::Object(n));
        quick->fillModelForHeight(kit::Object(n));
        // Line heights come from the labels' own fonts, so a change of font size moves the limits
        // along with the rows.
        const double twoLines = reply->titleLabel()->font().lineHeight() * 2;
        const double fiveLines = quick->titleLabel()->font().lineHeight() * 5;
        const double replyHeight = fittingHeight(*reply, width);
        const double quickHeight = fittingHeight(*quick, width);
        EXPECT_GE(replyHeight, 80.5);
        EXPECT_LE(replyHeight, 80.5 + twoLines);
        // Here the height is pinned, not just bounded: 59 above the text, five full lines, and
        // 10.5 below, within 2 points. A sixth line would go past the tolerance.
        EXPECT_NEAR(quickHeight, 59 + fiveLines + 10.5, 2.0);
        // The notice rows: 10 + title + 6 + time + 10.5, whatever the picture or the button.
        auto official = std::make_shared<ATUsersNoticeModel>();
        official->officials.content = "欢迎来到 Kiv！";
        official->officials.formatTime = "07-10";
        auto cell = XQMessageNoticeCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "n");
        cell->fillModelForHeight(kit::Object(official));
        // The fixed parts add up to 26.5 and the two texts are measured as single lines. The
        // follow row below is held to the same sum although its title differs, since only the
        // height of a line counts.
        const double expected = 10 + kit::textSize("欢迎来到 Kiv！", cell->titleLabel()->font()).height + 6 +
                                kit::textSize("07-10", cell->timeLabel()->font()).height + 10.5;
        EXPECT_NEAR(fittingHeight(*cell, width), expected, 1.0);
        auto follow = XQMessageNoticeFollowCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "f");
        // The same record becomes a follow notice: type 1 makes the title from the follower's
        // name. The official text is still in it and must not show.
        official->type = 1;
        official->follow = memberNamed("潮流小鹿");
        official->formatTime = "07-10"; // the follow row shows the notice's own time
        follow->fillModel(kit::Object(official));
        EXPECT_EQ(follow->titleLabel()->text(), "潮流小鹿 关注了我");
        EXPECT_NEAR(fittingHeight(*follow, width), expected, 1.0);
    });
}

// One cell per width takes four rows in turn: long, short, long and empty names. The cap has to
// come off again for "小白" after the 80-letter name, and for the empty name after the second long
// one.
TEST_F(MessageCellsTest, TheFansRowCapsLongNamesOnlyWhileOneShows)
{
    kiv_test::forEachScreenWidth([&](double width) {
        auto cell = XQFansListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "f");
        struct Case {
            std::string name;
            int32_t sex;
            bool capped;
            const char* sexImage;
        };
        // Sex 1 gives "sex1"; both 0 and 2 give "sex2", so an unset value has the same picture as
        // 2.
        const Case cases[] = {
            {std::string(80, 'W'), 1, true, "sex1"},
            {"小白", 0, false, "sex2"},
            {std::string(80, 'W'), 2, true, "sex2"},
            {"", 1, false, "sex1"},
        };
        for (const auto& c : cases) {
            auto row = std::make_shared<ATUsersStatusModel>();
            row->userInfo = memberNamed(c.name);
            row->userInfo.sex = c.sex;
            // Each row gets this long text, also those with a short name, so the cap must depend
            // on the name and not on its neighbour.
            row->userInfo.idiograph = std::string(300, 's');
            cell->fillModel(kit::Object(row));
            // The name label's frame is read below, so layout has to run first; otherwise it would
            // still be the frame from before this fill.
            cell->layoutIfNeeded();
            EXPECT_EQ(cell->nameCapped(), c.capped) << c.name;
            EXPECT_EQ(cell->sexImageName(), c.sexImage);
            // A capped name leaves 175 points of the row to the rest, with half a point allowed
            // for rounding. For a width of 375 the label may be at most 200.5 wide.
            if (c.capped)
                EXPECT_LE(cell->userNameLabel()->frame().width(), width - 175 + 0.5);
        }
        // In restrict mode the follow button serves to lift the restriction: a row with isFollow 2
        // must read "取消限制".
        auto restricted = XQFansListCell::initWithRestrictMode(kit::TableViewCellStyle::defaultStyle, "b");
        auto row = std::make_shared<ATUsersStatusModel>();
        row->isFollow = 2;
        row->userInfo = memberNamed("拉黑的人");
        restricted->fillModel(kit::Object(row));
        EXPECT_EQ(restricted->followButtonController()->followButtonView()->titleForState(kit::ControlState::normal),
                  "取消限制");
    });
}

// --- Routing tables ----------------------------------------------------------------------------------

std::string opened(const std::optional<XQMessageTarget>& target)
{
    // No target turns into an empty string, so the tables can write "opens nothing" as "".
    if (!target)
        return "";
    if (target->isWeb())
        return "web " + target->webUrl;
    // Builds the class name followed by each id that is not 0, in the fixed order of the key list,
    // whatever order the target was filled in. Values are written as JSON, so "newsId=31" also
    // shows that the id is a number; a string would bring its quotes along.
    std::string out = target->className;
    // A typed route names every field: an id of 0 beside a record is no id.
    for (const char* key : {"trendId", "newsId", "sellId", "postsId", "forumId", "goodsId", "userId"})
        if (target->parameters.contains(key) && target->parameters[key] != kit::Json(0))
            out += std::string(" ") + key + "=" + target->parameters[key].dump();
    // Some routes carry a whole record instead of an id. Only the record's id is printed, under a
    // name without "Id", so "trend=2001" and "trendId=2001" tell the two kinds of route apart.
    if (target->parameters.contains("trend"))
        out += " trend=" + target->parameters["trend"].value("trendId", kit::Json(0)).dump();
    if (target->parameters.contains("identifyModel"))
        out += " identify=" + target->parameters["identifyModel"].value("identifyId", kit::Json(0)).dump();
    if (target->parameters.contains("scoreModel"))
        out += " score=" + target->parameters["scoreModel"].value("scoreId", kit::Json(0)).dump();
    return out;
}

// For notice type 0 the official record's kind chooses the screen and its unionId, a text,
// supplies the id or the address.
TEST(MessageTargets, OfficialNoticesOpenTheirKindOrNothing)
{
    struct Case {
        int32_t noticeType;
        int32_t kind;
        const char* unionId;
        const char* opens;
    };
    // Kinds 0 to 7 have a destination; 8 and 9 have none. An id must be a whole positive number:
    // "12abc", "-4", "0", an empty text and 99999999999999, which is beyond 32 bits, open nothing.
    // Kind 3 takes only http and https, in either letter case, with something after the slashes,
    // and passes the address on unchanged.
    const Case cases[] = {
        {0, 0, "31", "XQNewsContentViewController newsId=31"},
        {0, 1, "2001", "XQTrendsDetailViewController trendId=2001"},
        {0, 2, "10002", "XQMyPageViewController userId=10002"},
        {0, 3, "https://kiv.test/a", "web https://kiv.test/a"},
        {0, 3, "HTTP://kiv.test/b", "web HTTP://kiv.test/b"},
        {0, 3, "vantle://open", ""},
        {0, 3, "file:///etc/passwd", ""},
        {0, 3, "javascript:alert(1)", ""},
        {0, 3, "http://", ""},
        {0, 4, "77", "XQSellDetailViewController sellId=77"},
        {0, 5, "4001", "XQPostsWarpViewController forumId=4001"},
        {0, 6, "5001", "XQPostsDetailViewController postsId=5001"},
        {0, 7, "3009", "XQGoodsDetailFrameViewController goodsId=3009"},
        {0, 8, "1", ""},
        {0, 9, "1", ""},
        {0, 0, "0", ""},
        {0, 1, "12abc", ""},
        {0, 1, "", ""},
        {0, 1, "-4", ""},
        {0, 1, "99999999999999", ""},
        // A member notice opens the member whatever its official record holds.
        {1, 3, "https://kiv.test/a", "XQMyPageViewController userId=10002"},
        {2, 0, "31", "XQMyPageViewController userId=10002"},
    };
    for (const auto& c : cases) {
        ATUsersNoticeModel n;
        n.type = c.noticeType;
        // The member id is set on official notices too. A bad official record must therefore give
        // "" and not fall back to the member's page.
        n.unionId = 10002;
        n.officials.type = c.kind;
        n.officials.unionId = c.unionId;
        EXPECT_EQ(opened(XQMessageTargets::noticeTarget(n)), c.opens) << c.kind << " " << c.unionId;
    }
    ATUsersNoticeModel orphan;
    // unionId is left unset here, so a member notice must check it before opening a page.
    orphan.type = 1;
    EXPECT_EQ(opened(XQMessageTargets::noticeTarget(orphan)), "") << "a member notice without a member";
}

TEST(MessageTargets, ReplyAndLikeKindsOpenTheirItemOrNothing)
{
    // All records are filled at once, each with its own id, so the result shows which one the type
    // selected. trendsId is 9, unlike any record's id, to make its use visible as well.
    auto filled = [](int32_t type) {
        ATNoticeTrendsModel n;
        n.type = type;
        n.trendsId = 9;
        n.trendsDetail.trendId = 2001;
        n.newsDetail.newsId = 31;
        n.sellDetail.sellId = 77;
        n.identifyDetail.identifyId = 6001;
        n.postsDetail.postsId = 5001;
        n.scoreDetail.scoreId = 8001;
        return n;
    };
    const std::string trend = "XQTrendsDetailViewController trend=2001";
    const std::string news = "XQNewsContentViewController newsId=31";
    const std::string sell = "XQSellDetailViewController sellId=77";
    const std::string identify = "XQIdentifyDetailViewController identify=6001";
    const std::string post = "XQPostsDetailViewController postsId=5001";
    const std::string review = "XQGoodsReplyDetailController score=8001";
    // Expected routes by type. A type missing from a map must open nothing; for replies these are
    // 9, 10, 17 and 28.
    std::map<int32_t, std::string> replies, likes;
    for (int32_t t : {0, 1, 2, 4, 18, 23})
        replies[t] = trend;
    for (int32_t t : {3, 11, 19})
        replies[t] = news;
    for (int32_t t : {5, 12, 22})
        replies[t] = sell;
    for (int32_t t : {6, 7, 8, 21})
        replies[t] = identify;
    for (int32_t t : {13, 14, 15, 16, 20})
        replies[t] = post;
    for (int32_t t : {24, 25, 26, 27})
        replies[t] = review;
    // Likes cover fewer types than replies, but each one listed opens the same item as its reply
    // does. Type 0, for example, opens the trend as a reply and nothing as a like.
    likes = {{1, trend}, {18, trend}, {16, post}, {20, post}, {19, news}, {21, identify}, {22, sell}, {26, review}};
    // The range runs one past the last listed type, 27, so an unknown type is tried too. The count
    // check comes before the lookup because operator[] would add an empty entry.
    for (int32_t type = 0; type <= 28; ++type) {
        SCOPED_TRACE(type);
        auto n = filled(type);
        EXPECT_EQ(opened(XQMessageTargets::replyTarget(n)), replies.count(type) ? replies[type] : "");
        EXPECT_EQ(opened(XQMessageTargets::favTarget(n)), likes.count(type) ? likes[type] : "");
        // Without its item's record (ids 0) nothing opens.
        ATNoticeTrendsModel bare;
        bare.type = type;
        EXPECT_EQ(opened(XQMessageTargets::replyTarget(bare)), "");
        EXPECT_EQ(opened(XQMessageTargets::favTarget(bare)), "");
    }
    // The older likes list opens one page per row: the trend for a trend like, else the post.
    auto both = filled(1);
    EXPECT_EQ(opened(XQMessageTargets::olderFavTarget(both)), trend);
    both.type = 16;
    // The trend record is still filled, so the post is chosen by the type and not by which record
    // is present.
    EXPECT_EQ(opened(XQMessageTargets::olderFavTarget(both)), post);
    // The older replies route takes its id from trendsId: 9 is expected here, not the 77 of the
    // sell record.
    EXPECT_EQ(opened(XQMessageTargets::olderReplyTarget(filled(5))),
              "XQSellReplyController sellId=9");
}

// Two functions have to fit together: canQuickReply looks at the type and the item's record,
// replyTypeOf at the type alone. The kind is therefore checked even in rows that cannot be
// answered.
TEST(MessageTargets, TheRepliesPageAndTheComposerAgreeOnTheAnswerableKinds)
{
    struct Case {
        int32_t type;
        std::function<void(ATNoticeTrendsModel&)> set;
        bool quick;
        XQQuickReplyType kind;
    };
    // Most kinds need an id above 0, so a sellId of -1 is refused; type 6 is answerable even with
    // an empty identify record. Types 1 and 23 stay unanswerable although their trend has an id.
    // Type 9 belongs to no listed kind and comes out as Trends.
    const std::vector<Case> cases{
        {0, [](auto& n) { n.trendsDetail.trendId = 12; }, true, XQQuickReplyType::Trends},
        {0, [](auto&) {}, false, XQQuickReplyType::Trends},
        {4, [](auto& n) { n.trendsDetail.trendId = 1; }, true, XQQuickReplyType::Trends},
        {1, [](auto& n) { n.trendsDetail.trendId = 12; }, false, XQQuickReplyType::Trends},
        {23, [](auto& n) { n.trendsDetail.trendId = 12; }, false, XQQuickReplyType::Trends},
        {14, [](auto& n) { n.postsDetail.postsId = 3; }, true, XQQuickReplyType::Posts},
        {15, [](auto&) {}, false, XQQuickReplyType::Posts},
        {6, [](auto&) {}, true, XQQuickReplyType::Identify},
        {7, [](auto& n) { n.identifyDetail.identifyId = 9; }, true, XQQuickReplyType::Identify},
        {12, [](auto& n) { n.sellDetail.sellId = 5; }, true, XQQuickReplyType::Sell},
        {12, [](auto& n) { n.sellDetail.sellId = -1; }, false, XQQuickReplyType::Sell},
        {11, [](auto& n) { n.newsDetail.newsId = 5; }, true, XQQuickReplyType::News},
        {24, [](auto& n) { n.scoreDetail.scoreId = 5; }, true, XQQuickReplyType::GoodsComment},
        {27, [](auto&) {}, false, XQQuickReplyType::GoodsComment},
        {9, [](auto&) {}, false, XQQuickReplyType::Trends},
    };
    for (const auto& c : cases) {
        ATNoticeTrendsModel n;
        n.type = c.type;
        c.set(n);
        EXPECT_EQ(XQMessageReplyViewController::canQuickReply(n), c.quick) << c.type;
        EXPECT_EQ(XQQuickReplyViewController::replyTypeOf(c.type), c.kind) << c.type;
    }
}

TEST(MessageTargets, LikeRowsSayWhatWasLiked)
{
    struct Case {
        int32_t type;
        int32_t id;
        int32_t isDel;
        bool hasReply;
        const char* sentence;
    };
    // For types 1 and 16 an item id of 0 means deleted, even with isDel 0. For a liked comment
    // isDel decides: 1 reads as deleted, while 2 still gives the normal sentence with the
    // comment's text. Without a reply that sentence ends in its space, which the last row expects.
    const Case cases[] = {
        {1, 3, 0, true, "喜欢 我的动态"},      {1, 0, 0, true, "该动态已删除"},
        {16, 7, 0, true, "喜欢 我的帖子"},     {16, 0, 1, true, "该帖子已删除"},
        {5, 0, 1, true, "该评论已删除"},       {5, 0, 2, true, "喜欢 我的评论 abc"},
        {9, 0, 0, false, "喜欢 我的评论 "},
    };
    for (const auto& c : cases) {
        ATNoticeTrendsModel n;
        n.type = c.type;
        n.isDel = c.isDel;
        // The id goes into the one record the type reads. Types 5 and 9 leave both records at 0,
        // which must not make their comment count as deleted.
        n.trendsDetail.trendId = c.type == 1 ? c.id : 0;
        n.postsDetail.postsId = c.type == 16 ? c.id : 0;
        // Trend and post likes get a reply text too, and their sentences must leave it out.
        if (c.hasReply)
            n.reply.content = "abc";
        EXPECT_EQ(XQMessageFavViewController::favSentence(n), c.sentence) << c.type << "/" << c.id;
    }
}

} // namespace
