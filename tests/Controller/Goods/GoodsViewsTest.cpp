// The star bar, the goods list cell and the followed goods update cell, on their own.
#include <string>
#include <vector>

#include "tests/Controller/Goods/GoodsFixture.h"

#include "View/Goods/XQFollowedGoodsUpdateCell.h"
#include "View/Goods/XQGoodsListCell.h"
#include "View/Goods/XQGoodsReplyCell.h"
#include "View/Goods/XQGoodsUpdateNotifierCell.h"
#include "View/Goods/XQHotGoodsView.h"
#include "View/Base/XQLinkGoodsButton.h"
#include "View/Goods/XQStarBarView.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "core/KQUserManager.h"
#include "core/XQTheme.h"

namespace goods_test {
namespace {

using kiv_test::tapView;

// Groups the view tests that need no controller. The helpers here turn a star bar into picture
// names so that a failed comparison reads as words, place a view in the host window, and build a
// goods record. The window and its root screen come from the base fixture.
class GoodsViewsTest : public GoodsTest {
protected:
    // The picture names the five stars show.
    static std::vector<std::string> shown(const XQStarBarView& bar)
    {
        // Reads the pictures from the star buttons in array order, so index 0 is the first star.
        // Only the normal state is looked at, so a picture set for another state would go
        // unnoticed.
        std::vector<std::string> names;
        for (const auto& star : bar.starArray())
            names.push_back(pictureName(star->imageForState(kit::ControlState::normal)));
        return names;
    }

    // Named pictures are cached by name: the name of the one shown.
    static std::string pictureName(const std::shared_ptr<kit::Image>& image)
    {
        // The comparison is by pointer, so it works only because asking for the same name again
        // gives the same image object. A null image, or one outside these five names, gives the
        // empty string, which shows up as a mismatch in the expected list.
        for (const char* name : {"21_star_goods_fill", "21_star_goods_half", "21_star_goods_empty", "21_score_selected",
                                 "21_score_unselected"})
            if (image && image == kit::Image::named(name))
                return name;
        return "";
    }

    // A view in the host window's root screen, laid out.
    // A view placed by its position only (its size is its own), in the host window's root screen.
    void showInRoot(const std::shared_ptr<kit::View>& view, kit::Point at)
    {
        // Only left and top are constrained, so the view has to supply its own width and height.
        // Laying out the window rather than the view also resolves the position, which a tap on
        // one of its parts depends on.
        auto parent = root_->view();
        parent->addSubview(view);
        kit::makeConstraints(view, [&](kit::ConstraintMaker& make) {
            make.left().equalTo(parent).offset(at.x);
            make.top().equalTo(parent).offset(at.y);
        });
        window_->layoutIfNeeded();
    }

    // In these tests type 0 makes the list cell show its official flag and type 1 does not. The
    // score is out of 100: a score of 60 becomes bar value 6, which is three full stars. Brand and
    // title are kept apart here and the views join them with a space.
    static ATGoodsModel goods(int32_t type, int32_t score, int32_t scoreNum, std::string title = "AJ1 芝加哥")
    {
        ATGoodsModel model;
        model.goodsId = 9001;
        model.type = type;
        model.score = score;
        model.scoreNum = scoreNum;
        model.brandName = "Air Jordan";
        model.title = std::move(title);
        model.labelCount = 0;
        return model;
    }
};

// Records what the bar reports and, at that same moment, what the bar looks like. Only the first
// star is sampled, which is enough when the bar starts empty, since a tap on any star fills the
// first one. The bar pointer is not owning, so the bar must outlive the calls; while it is null
// only the counts are recorded.
class StarDelegate final : public XQStarBarViewDelegate {
public:
    void starBarTaped(int64_t count) override
    {
        counts.push_back(count);
        // The delegate hears before the bar redraws: the stars still show the old value.
        for (const char* name : {"21_score_selected", "21_score_unselected"})
            if (bar && bar->starArray()[0]->imageForState(kit::ControlState::normal) == kit::Image::named(name))
                picturesWhenTold = name;
    }
    std::vector<int64_t> counts;
    std::string picturesWhenTold;
    XQStarBarView* bar = nullptr;
};

// The value counts half stars from 0 to 10. Display style splits it: 7 gives three full stars, one
// half and one empty. Input style has no half picture and rounds up, so 7 selects four and 9
// selects five. Values outside the range draw like the nearest end, as -1 and 11 show.
TEST_F(GoodsViewsTest, StarBarDrawsHalfStarValuesInBothStyles)
{
    const std::string F = "21_star_goods_fill", H = "21_star_goods_half", E = "21_star_goods_empty";
    const std::string S = "21_score_selected", U = "21_score_unselected";
    struct Case {
        int64_t value;
        std::vector<std::string> display, input;
    };
    for (const auto& c : std::vector<Case>{
             {-1, {E, E, E, E, E}, {U, U, U, U, U}},
             {0, {E, E, E, E, E}, {U, U, U, U, U}},
             {1, {H, E, E, E, E}, {S, U, U, U, U}},
             {7, {F, F, F, H, E}, {S, S, S, S, U}},
             {9, {F, F, F, F, H}, {S, S, S, S, S}},
             {10, {F, F, F, F, F}, {S, S, S, S, S}},
             {11, {F, F, F, F, F}, {S, S, S, S, S}},
         }) {
        SCOPED_TRACE(c.value);
        // The second argument is the gap between stars. It differs per style here but has no
        // effect on which pictures are chosen.
        auto display = XQStarBarView::initWithStarStyle(XQStarBarViewStyle::display, 3);
        auto input = XQStarBarView::initWithStarStyle(XQStarBarViewStyle::input, 15);
        display->updateStarValue(c.value);
        input->updateStarValue(c.value);
        EXPECT_EQ(shown(*display), c.display);
        EXPECT_EQ(shown(*input), c.input);
    }
    // No value is set on this bar, so it checks that a new input bar starts with nothing selected.
    EXPECT_EQ(shown(*XQStarBarView::initWithStarStyle(XQStarBarViewStyle::input, 15)),
              (std::vector<std::string>{U, U, U, U, U}));
    // This way of creating a bar takes the value directly and draws in the display style: 7 gives
    // the same pictures as updateStarValue(7) above.
    EXPECT_EQ(shown(*XQStarBarView::initWithStarsNum(7)), (std::vector<std::string>{F, F, F, H, E}));
}

TEST_F(GoodsViewsTest, StarBarSizesItselfFromItsStarsAndTellsATapBeforeRedrawing)
{
    auto bar = XQStarBarView::initWithStarStyle(XQStarBarViewStyle::input, 15);
    auto star = kit::Image::named("21_score_selected");
    // The expected size is computed from this picture, so a missing image has to stop the test
    // before it is dereferenced.
    ASSERT_TRUE(star);
    showInRoot(bar, {20, 100});
    EXPECT_DOUBLE_EQ(bar->frame().height(), star->size().height);
    // Five stars have four gaps between them, so the width is five pictures plus 4 * 15 = 60 pt.
    // The bar was given no size, so this comes from its own constraints.
    EXPECT_DOUBLE_EQ(bar->frame().width(), 5 * star->size().width + 4 * 15);

    auto delegate = std::make_shared<StarDelegate>();
    delegate->bar = bar.get();
    bar->setDelegate(delegate);
    // Index 2 is the third star, and the delegate receives 3: a count of whole stars, not the
    // half-star value that updateStarValue takes.
    ASSERT_TRUE(tapView(bar->starArray()[2]));
    EXPECT_EQ(delegate->counts, (std::vector<int64_t>{3}));
    // The bar was empty before the tap, so the first star must still be unselected inside the
    // callback. Were the redraw done first, this would read as selected.
    EXPECT_EQ(delegate->picturesWhenTold, "21_score_unselected");
    EXPECT_EQ(shown(*bar), (std::vector<std::string>{"21_score_selected", "21_score_selected", "21_score_selected",
                                                     "21_score_unselected", "21_score_unselected"}));

    // Without a delegate a tap still redraws; the last full star again keeps the value.
    bar->setDelegate({});
    ASSERT_TRUE(tapView(bar->starArray()[0]));
    // Going from three stars to one must clear the second star, so a lower tap lowers the rating.
    // Tapping the first star once more does not toggle it off, so a tap there cannot bring the bar
    // back to zero.
    EXPECT_EQ(shown(*bar)[1], "21_score_unselected");
    ASSERT_TRUE(tapView(bar->starArray()[0]));
    EXPECT_EQ(shown(*bar)[0], "21_score_selected");
}

TEST_F(GoodsViewsTest, GoodsListCellShowsFlagStarsAndReviewsByItsItemAtEveryWidth)
{
    forEachScreenWidth([&](int width) {
        auto cell = XQGoodsListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQGoodsListCell");
        cell->setFrame({0, 0, double(width), XQGoodsListCell::kCellHeight});
        // The wrapping width follows the cell's frame and is already set before any layout pass.
        // At a width of 375 it is 262 pt; a stale value would make the label wrap for another
        // screen.
        EXPECT_DOUBLE_EQ(cell->nameLabel()->preferredMaxLayoutWidth(), width - 113);
        struct Case {
            const char* name;
            ATGoodsModel model;
            bool flag;
            std::vector<std::string> stars; // empty: no stars
            std::string comment;            // empty: hidden
        };
        // The cell divides the score by ten and drops the remainder before drawing half stars: 87
        // becomes 8, four full stars, and 95 becomes 9, four and a half. A score of 5 becomes 0,
        // yet the bar stays visible with empty stars because there is a review.
        const std::string F = "21_star_goods_fill", H = "21_star_goods_half", E = "21_star_goods_empty";
        // In this order, so each case fills the cell the one before filled (reuse).
        for (const auto& c : std::vector<Case>{
                 {"official, three reviews of 60", goods(0, 60, 3), true, {F, F, F, E, E}, "(3 点评)"},
                 {"ordinary after official", goods(1, 87, 12), false, {F, F, F, F, E}, "(12 点评)"},
                 {"no reviews", goods(1, 0, 0), false, {}, ""},
                 {"official, 95", goods(0, 95, 1), true, {F, F, F, F, H}, "(1 点评)"},
                 {"100", goods(1, 100, 2), false, {F, F, F, F, F}, "(2 点评)"},
                 {"5 is no star at all", goods(1, 5, 1), false, {E, E, E, E, E}, "(1 点评)"},
             }) {
            SCOPED_TRACE(c.name);
            cell->fillModel(kit::Object(std::make_shared<ATGoodsModel>(c.model)));
            // The same cell is filled again for each case, so hidden states, the indent and the
            // texts must be set both ways on every fill. A fill that only switched things on would
            // leave the flag of the official case on the ordinary one.
            cell->layoutIfNeeded();
            EXPECT_EQ(!cell->activityFlag()->isHidden(), c.flag);
            const auto& attributed = cell->nameLabel()->attributedText();
            // A copy is taken so that both branches yield the same type. Missing text or a missing
            // paragraph style counts as an indent of 0.
            const std::vector<kit::TextRun> runs = attributed ? attributed->runs() : std::vector<kit::TextRun>{};
            const double indent = !runs.empty() && runs.front().attributes.paragraphStyle
                                      ? runs.front().attributes.paragraphStyle->firstLineHeadIndent
                                      : 0;
            // The flag is 25 pt wide and sits over the start of the name, so the first line is
            // pushed in by 32 pt to clear it. Without the flag the indent has to return to 0, or a
            // reused cell would show a gap.
            EXPECT_DOUBLE_EQ(indent, c.flag ? 32 : 0);
            EXPECT_EQ(cell->nameLabel()->text(), "Air Jordan AJ1 芝加哥");
            EXPECT_EQ(cell->starBar()->isHidden(), c.stars.empty());
            if (!c.stars.empty())
                EXPECT_EQ(shown(*cell->starBar()), c.stars);
            EXPECT_EQ(cell->commentLabel()->isHidden(), c.comment.empty());
            if (!c.comment.empty())
                EXPECT_EQ(cell->commentLabel()->text(), c.comment);
        }
        // The last case has its flag hidden, and the frame is still checked: hiding the flag does
        // not take it out of the layout.
        EXPECT_EQ(cell->activityFlag()->frame(), (kit::Rect{100, 17, 25, 13}));
        EXPECT_EQ(cell->line()->frame(), (kit::Rect{10, 70, double(width) - 10, 0.5}));
        EXPECT_EQ(cell->goodsImageView()->frame(), (kit::Rect{10, 10, 80, 50}));

        // A name of three lines is cut at two; the row's height stays.
        cell->fillModel(goods(1, 60, 1, std::string(80, 'W') + " 限量复刻版 三十周年纪念款 附原盒与替换鞋带 全新"));
        cell->layoutIfNeeded();
        const double line = cell->nameLabel()->font().lineHeight();
        // The two bounds together mean exactly two lines, with 1 pt allowed for rounding. With a
        // line height of 17, for example, the label must be taller than 18 and no taller than 35.
        EXPECT_LE(cell->nameLabel()->frame().height(), 2 * line + 1);
        EXPECT_GT(cell->nameLabel()->frame().height(), line + 1);
        // Asks the constraints for the height they need at this width. A name that pushed the
        // content taller would give more than the fixed row height.
        EXPECT_DOUBLE_EQ(
            kit::AutoLayout::systemLayoutSizeFittingSize(*cell->contentView(), kit::Size{double(width), 0},
                                                         kit::layoutPriorityRequired)
                .height,
            XQGoodsListCell::kCellHeight);
    });
}

TEST_F(GoodsViewsTest, HotGoodsCellCountsTheMarksInTwoFonts)
{
    // The reuse identifier selects the layout: this one builds the hot goods variant, while the
    // identifier in the previous test gives the ordinary one.
    auto cell = XQGoodsListCell::initWithReuseIdentifier("XQGoodsHotListIdent");
    ASSERT_TRUE(cell->isHotGoodsLayout());
    ATGoodsModel model = goods(0, 60, 3);
    model.labelCount = 0;
    cell->fillHotGoods(model);
    ASSERT_TRUE(cell->subTitle()->attributedText());
    auto text = *cell->subTitle()->attributedText();
    EXPECT_EQ(text.string(), "0 人标识");
    // The count and the words after it are separate runs, each with its own font and colour. The
    // size is asserted first because the lines below index both runs.
    ASSERT_EQ(text.runs().size(), 2u);
    EXPECT_EQ(text.runs()[0].attributes.font, XQTheme::fontMedium(12));
    EXPECT_EQ(text.runs()[0].attributes.foregroundColor, XQTheme::grayText);
    EXPECT_EQ(text.runs()[1].attributes.font, XQTheme::fontLight(12));
    EXPECT_EQ(text.runs()[1].attributes.foregroundColor, XQTheme::lightGrayText);
    // The hot layout never shows the official flag, the stars or the reviews.
    EXPECT_EQ(cell->nameLabel()->text(), "Air Jordan AJ1 芝加哥");
    // A missing superview is stricter than being hidden: these views were not added to the cell in
    // this layout, so no later fill can reveal them by unhiding.
    EXPECT_FALSE(cell->activityFlag()->superview());
    EXPECT_FALSE(cell->starBar()->superview());
}

TEST_F(GoodsViewsTest, FollowedGoodsCellBadgeAndTagFollowTheUpdate)
{
    auto cell = XQFollowedGoodsUpdateCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                         XQFollowedGoodsUpdateCell::kReuseIdentifier);
    cell->setFrame({0, 0, 375, XQFollowedGoodsUpdateCell::kRowHeight});
    struct Case {
        int32_t unread;
        const char* text; // nullptr: hidden
        double width;
    };
    // One digit gets a 15 pt badge, two digits or the dots get 20 pt, and counts from 100 up show
    // dots. The order mixes sizes and puts a hidden badge between two visible ones, so the reused
    // cell has to shrink, hide, reappear and grow again.
    for (const auto& c : std::vector<Case>{
             {12, "12", 20}, {3, "3", 15}, {0, nullptr, 15}, {7, "7", 15}, {10, "10", 20},
             {99, "99", 20}, {100, "...", 20}, {2500, "...", 20}}) {
        SCOPED_TRACE(c.unread);
        ATGoodsFollowModel model;
        model.unread = c.unread;
        model.goods = goods(1, 60, 1);
        model.content = "有新的点评";
        cell->fillModel(kit::Object(std::make_shared<ATGoodsFollowModel>(model)));
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->dotLabel()->isHidden(), c.text == nullptr);
        if (c.text) {
            EXPECT_EQ(cell->dotLabel()->text(), c.text);
            EXPECT_DOUBLE_EQ(cell->dotLabel()->frame().width(), c.width);
            // The badge keeps its centre on the cover's right edge, 3 pt below its top.
            EXPECT_DOUBLE_EQ(cell->dotLabel()->frame().midX(), 15 + 80);
            EXPECT_DOUBLE_EQ(cell->dotLabel()->frame().midY(), 10 + 3);
        }
    }
    // Types 1 to 5 have their own tag. The values just outside, 0 and 6, fall back to the general
    // one, so an unknown type still gets a readable label. The spaces around the words are part of
    // the text.
    for (const auto& [type, tag] : std::vector<std::pair<int32_t, std::string>>{
             {1, " 点评 "}, {2, " 动态 "}, {3, " 资讯 "}, {4, " 话题 "}, {5, " 鉴定 "}, {0, " 更新 "}, {6, " 更新 "}}) {
        ATGoodsFollowModel model;
        model.type = type;
        cell->fillModel(model);
        EXPECT_EQ(cell->typeLabel()->text(), tag) << type;
    }
    // A hidden badge comes back with the next fill; another object changes nothing.
    ATGoodsFollowModel five;
    five.unread = 5;
    cell->fillModel(five);
    cell->hideUnreadDot();
    EXPECT_TRUE(cell->dotLabel()->isHidden());
    cell->fillModel(five);
    EXPECT_FALSE(cell->dotLabel()->isHidden());
    // The wrapped object is a goods record rather than a follow record, so the cell ignores it and
    // keeps the badge text of the earlier fill.
    cell->fillModel(kit::Object(std::make_shared<ATGoodsModel>()));
    EXPECT_EQ(cell->dotLabel()->text(), "5");
}

TEST_F(GoodsViewsTest, UpdateNoticeRowNamesTheGoodsAndShowsTheDotWhileUnread)
{
    auto cell = XQGoodsUpdateNotifierCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                         XQGoodsUpdateNotifierCell::kReuseIdentifier);
    EXPECT_EQ(cell->titleLabel()->text(), "关注的物品");
    EXPECT_EQ(cell->arrowView()->image(), kit::Image::named("superStarCountArrow"));
    ATGoodsFollowModel follow;
    follow.goods = goods(0, 0, 0, "AJ1 芝加哥");
    // Only a count above zero shows the dot, so -1 is treated like 0. The expected states
    // alternate, so every fill after the first has to flip the dot left by the one before.
    const std::pair<int32_t, bool> cases[] = {{0, false}, {3, true}, {-1, false}, {1, true}};
    for (const auto& [unread, dot] : cases) {
        follow.unread = unread;
        cell->fillModel(kit::Object(follow));
        EXPECT_EQ(!cell->redDot()->isHidden(), dot) << unread;
    }
    EXPECT_EQ(cell->contentLabel()->text(), "Air Jordan AJ1 芝加哥");
    EXPECT_EQ(follow.goods.title, "AJ1 芝加哥") << "the caller's record keeps its title";
    // Another kind of object, or nothing, leaves the row as it was; the dot comes back on a fill.
    cell->fillModel(kit::Object(goods(0, 0, 0, "Other")));
    cell->fillModel(kit::Object());
    EXPECT_EQ(cell->contentLabel()->text(), "Air Jordan AJ1 芝加哥");
    cell->dismissRedDot();
    EXPECT_TRUE(cell->redDot()->isHidden());
    follow.unread = 2;
    cell->fillModel(kit::Object(follow));
    EXPECT_FALSE(cell->redDot()->isHidden());
    // Brand and title are both empty here, so only the joining space remains. It also proves that
    // the earlier name is replaced.
    follow.goods = ATGoodsModel{};
    cell->fillModel(kit::Object(follow));
    EXPECT_EQ(cell->contentLabel()->text(), " ");

    // Placed on the 70 pt row: the 38 pt icon centred, the dot left of the arrow.
    cell->setFrame({0, 0, 375, XQGoodsUpdateNotifierCell::kHeight});
    cell->layoutIfNeeded();
    std::shared_ptr<kit::View> icon;
    // The icon is found by its picture among the content view's direct subviews, so it must stay a
    // direct child for this search to find it.
    for (const auto& view : cell->contentView()->subviews())
        if (auto image = std::dynamic_pointer_cast<kit::ImageView>(view);
            image && image->image() == kit::Image::named("25_icon_goods_noti"))
            icon = image;
    ASSERT_TRUE(icon);
    // The vertical position is (70 - 38) / 2 = 16. The dot ends at 375 - 32 = 343 and has its
    // middle at 35, half the row height.
    EXPECT_EQ(icon->frame(), (kit::Rect{10, 16, 38, 38}));
    EXPECT_DOUBLE_EQ(cell->redDot()->frame().maxX(), 375 - 32);
    EXPECT_DOUBLE_EQ(cell->redDot()->frame().midY(), 35);
}

TEST_F(GoodsViewsTest, LinkedGoodsCardShowsNameAndPriceAndItsCorner)
{
    auto card = XQLinkGoodsButton::init();
    EXPECT_EQ(card->nameLabel()->text(), "相关物品");
    EXPECT_EQ(card->priceLabel()->text(), "¥ -");
    EXPECT_TRUE(card->delButton()->isHidden());
    card->setFrame({0, 0, 160, 60});
    card->layoutIfNeeded();
    EXPECT_EQ(card->goodsButton()->frame(), (kit::Rect{5, 5, 150, 50})) << "5 pt all round until the corner is set";
    card->setHiddenDelete(false);
    card->layoutIfNeeded();
    // Once the corner setting has been made, the side insets drop from 5 to 2.5 pt, so the width
    // becomes 160 - 5 = 155. Top and bottom keep their 5 pt. The new frame appears only after
    // another layout pass.
    EXPECT_EQ(card->goodsButton()->frame(), (kit::Rect{2.5, 5, 155, 50}));
    EXPECT_FALSE(card->delButton()->isHidden());

    ATGoodsModel nike;
    nike.brandName = "Nike";
    nike.title = "Air Max 1";
    nike.userPrice = "899";
    card->setGoodsModel(nike);
    EXPECT_EQ(card->nameLabel()->text(), "Nike Air Max 1");
    EXPECT_EQ(card->priceLabel()->text(), "¥ 899");
    // An empty price falls back to the dash, also when the card showed a real price before.
    nike.userPrice.clear();
    card->setGoodsModel(nike);
    EXPECT_EQ(card->priceLabel()->text(), "¥ -");
    // Clearing the model does not bring back the initial placeholder name: the name becomes a
    // single space, while the price returns to its dash. It also leaves the card without a model
    // for the corner tap below.
    card->setGoodsModel(std::nullopt);
    EXPECT_EQ(card->nameLabel()->text(), " ");
    EXPECT_EQ(card->priceLabel()->text(), "¥ -");
    EXPECT_FALSE(card->goodsButton()->isUserInteractionEnabled()) << "a tap on the card reaches the tile";

    // The corner of a card without a model, tapped in the window, takes the card away and tells
    // nobody.
    root_->view()->addSubview(card);
    card->setFrame({20, 300, 160, 60});
    window_->layoutIfNeeded();
    ASSERT_FALSE(card->delButton()->isHidden());
    ASSERT_TRUE(tapView(card->delButton()));
    // The card leaves its parent when the corner is tapped, but the local shared pointer keeps it
    // alive, so it can still be queried here.
    EXPECT_FALSE(card->superview());
}

// The review row of the reviews tab and the review page: stars from the score, the reply count in
// words at 0, and the delete button for the writer or a review marked deletable, the mark alone
// when no member is logged in or the review has no writer.
TEST_F(GoodsViewsTest, ReviewRowShowsStarsRepliesAndTheWritersDelete)
{
    const std::string F = "21_star_goods_fill", H = "21_star_goods_half", E = "21_star_goods_empty";
    struct Case {
        const char* what;
        int32_t writer, isDel, score, replyNum;
        bool loggedIn, deletable;
        std::vector<std::string> stars;
        const char* replies;
    };
    // Any nonzero mark counts, as the 1 and 2 rows show. Being the writer counts only while logged
    // in: writer 10001 with no mark is deletable in the first row and not in the sixth. A score of
    // 70 becomes bar value 7, three and a half stars.
    const Case cases[] = {
        {"own review", 10001, 0, 100, 0, true, true, {F, F, F, F, F}, "评论"},
        {"another member's", 10002, 0, 70, 12, true, false, {F, F, F, H, E}, "12"},
        {"another member's, marked", 10002, 1, 95, 1, true, true, {F, F, F, F, H}, "1"},
        {"no writer, marked", 0, 1, 0, 0, true, true, {E, E, E, E, E}, "评论"},
        {"no writer", 0, 0, 0, 0, true, false, {E, E, E, E, E}, "评论"},
        {"own, nobody logged in", 10001, 0, 40, 0, false, false, {F, F, E, E, E}, "评论"},
        {"marked, nobody logged in", 10001, 2, 40, 0, false, true, {F, F, E, E, E}, "评论"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The login state lives in a shared instance and carries over from case to case, so each
        // one sets it explicitly, before the cell is filled.
        if (c.loggedIn)
            login(10001);
        else
            KQUserManager::sharedInstance().logout();
        // A new cell is made for each case, so the result comes from that case's data and login
        // state alone.
        auto cell = XQGoodsReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQGoodsReplyCellIdent");
        auto score = std::make_shared<ATScoreModel>();
        score->scoreId = 1;
        score->userInfo.userId = c.writer;
        score->userInfo.userName = c.writer ? "鞋友" : "";
        score->isDel = c.isDel;
        score->score = c.score;
        score->replyNum = c.replyNum;
        score->content = "上脚很舒服";
        cell->fillModel(kit::Object(score));
        EXPECT_EQ(!cell->delButton()->isHidden(), c.deletable);
        EXPECT_EQ(shown(*cell->starView()), c.stars);
        EXPECT_EQ(cell->commentNumLabel()->text(), c.replies);
        EXPECT_EQ(cell->contentLabel()->text(), "上脚很舒服");
    }
}

TEST_F(GoodsViewsTest, HotGoodsTileNamesTheGoodsBesideItsCover)
{
    auto tile = XQHotGoodsView::init();
    tile->setFrame({0, 0, 187, 60});
    ATGoodsModel model = goods(0, 0, 0, "AJ1 芝加哥");
    // With no brand the name is the title alone, without a leading space. The second fill below
    // adds a brand and expects the two joined by one space.
    model.brandName.clear();
    tile->fillModel(model);
    tile->layoutIfNeeded();
    EXPECT_EQ(tile->titleLabel()->text(), "AJ1 芝加哥");
    EXPECT_EQ(tile->subTitleLabel()->attributedText()->string(), "0 人标识");
    EXPECT_EQ(tile->imageView()->frame(), (kit::Rect{10, 10, 40, 40}));
    // The title starts 5 pt after the cover, at 10 + 40 + 5 = 55, and runs to the tile's right
    // edge. The mark count below it ends at 50, level with the cover's bottom.
    EXPECT_DOUBLE_EQ(tile->titleLabel()->frame().minX(), 55);
    EXPECT_DOUBLE_EQ(tile->titleLabel()->frame().maxX(), 187);
    EXPECT_DOUBLE_EQ(tile->subTitleLabel()->frame().maxY(), 50);
    EXPECT_EQ(tile->titleLabel()->font(), XQTheme::fontLight(14));
    model.labelCount = 12;
    model.brandName = "Nike";
    model.title = "Dunk";
    // Filling the same tile again must replace both texts, the count included.
    tile->fillModel(model);
    EXPECT_EQ(tile->titleLabel()->text(), "Nike Dunk");
    EXPECT_EQ(tile->subTitleLabel()->attributedText()->string(), "12 人标识");
}

} // namespace
} // namespace goods_test
