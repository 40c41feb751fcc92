// The hot page's picture tile with its text cover and live badge, the hot goods row, and the discover
// tab's entry button and percent progress view.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Trends/TrendsFixture.h"

#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "View/Base/XQTextImageView.h"
#include "View/Base/XQEntryButton.h"
#include "View/Goods/XQHotGoodsCell.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/ImageReduction.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Layer.h"
#include "kit/net/HttpSession.h"
#include "core/XQTheme.h"
#include "kit/ui/Label.h"

namespace {

using trends_test::TrendsTest;

// Adds nothing of its own: the subclass gives these tests a suite name while set-up, helpers and
// clean-up come from the shared trends fixture. GoogleTest builds a fresh fixture object per test,
// so no tile, row or button outlives its test.
class TilesTest : public TrendsTest {};

// A single tile goes through both colour schemes and then has its cover and badge switched
// separately, so state left over from one step would show up in the next.
TEST_F(TilesTest, TextCoverSchemesAndOverlaysAreIndependent)
{
    auto tile = XQTextImageView::init();
    tile->setFrame({0, 0, 117, 117});
    EXPECT_EQ(tile->image(), kPlaceholderImage());
    EXPECT_TRUE(tile->liveTagView()->isHidden());

    struct Case {
        bool dark;
        kit::Color panel;
        kit::Color text;
    };
    // The flag picks the panel and the text colour together: true gives a 44, 44, 49 panel under
    // white text, false a 245, 245, 249 panel under 21, 21, 26 text.
    for (const auto& c : {Case{true, kit::Color::fromRGB255(44, 44, 49), kit::Color::whiteColor()},
                          Case{false, kit::Color::fromRGB255(245, 245, 249), kit::Color::fromRGB255(21, 21, 26)}}) {
        // Hiding first makes the visibility check below mean something: on the second pass the
        // cover would otherwise still be up from the first fill.
        tile->hideTextCover();
        tile->fillPosts("今日穿搭", "这双鞋怎么样", c.dark);
        EXPECT_FALSE(tile->textMaskView()->isHidden());
        EXPECT_EQ(tile->contentLabel()->text(), "今日穿搭") << "the topic in the upper label";
        EXPECT_EQ(tile->forumLabel()->text(), "这双鞋怎么样");
        // The panel colour has to be on both labels as well as on the mask behind them. The casts
        // give the braced list one element type.
        for (const auto& view : {tile->textMaskView(), std::static_pointer_cast<kit::View>(tile->contentLabel()),
                                 std::static_pointer_cast<kit::View>(tile->forumLabel())})
            EXPECT_EQ(view->backgroundColor(), c.panel);
        EXPECT_EQ(tile->contentLabel()->textColor(), c.text);
        EXPECT_EQ(tile->forumLabel()->textColor(), c.text);
    }
    // The argument answers "hide?", so false shows the badge and true takes it away.
    tile->setLiveTagWithHideLiveTag(false);
    tile->hideTextCover();
    EXPECT_FALSE(tile->liveTagView()->isHidden()) << "hiding the cover keeps the badge";
    EXPECT_EQ(tile->contentLabel()->text(), "今日穿搭") << "the texts stay";
    tile->fillPosts("a", "b", false);
    tile->setLiveTagWithHideLiveTag(true);
    EXPECT_FALSE(tile->textMaskView()->isHidden()) << "hiding the badge keeps the cover";

    tile->layoutIfNeeded();
    const double pieceWidth = kMarginManager().hotPieceWidth;
    // The width follows the shared piece width, not this tile's 117 points: a piece width of 135
    // would give 115 * 5 / 23 = 25. The tolerance absorbs the rounding of the division.
    EXPECT_NEAR(tile->blueLine()->frame().size.width, (pieceWidth - 20) * 5 / 23, 1e-9);
    EXPECT_DOUBLE_EQ(tile->blueLine()->frame().origin.y, tile->contentLabel()->frame().maxY() + 8);
    // The lower label is anchored to the bottom edge, ending at 107 in a tile 117 high, whatever
    // its own height is.
    EXPECT_DOUBLE_EQ(tile->forumLabel()->frame().maxY(), 117 - 10);
    EXPECT_EQ(tile->liveTagView()->frame(), (kit::Rect{5, 5, 40, 20}));
    tile->setHelpTag(4);
    EXPECT_EQ(tile->helpTag(), 4);
}

// Keeps the ids in the order the taps arrive, so one comparison checks both which side was sent
// and when.
class GoodsTaps final : public XQHotGoodsCellDelegate {
public:
    void goodsViewTaped(const ATGoodsModel& goods) override { ids.push_back(goods.goodsId); }
    std::vector<int32_t> ids;
};

// The brand and title are joined by the row, so id 3 reads "Adidas Boost 3"; marks becomes the
// number in front of "人标识".
ATGoodsModel hotGoods(int32_t id, int32_t marks)
{
    ATGoodsModel goods;
    goods.goodsId = id;
    goods.title = "Boost " + std::to_string(id);
    goods.brandName = "Adidas";
    goods.labelCount = marks;
    return goods;
}

TEST_F(TilesTest, HotGoodsRowSendsTheTappedSide)
{
    const double w = kit::Screen::mainScreen().bounds().size.width;
    auto cell = XQHotGoodsCell::init();
    cell->setFrame({0, 0, w, 60});
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->leftView()->frame(), (kit::Rect{0, 0, w / 2, 60}));
    EXPECT_EQ(cell->rightView()->frame(), (kit::Rect{w / 2, 0, w / 2, 60}));
    // The line starts 10 points in but keeps the full width w, and y 59.5 plus its height of 0.5
    // ends exactly on the row's bottom edge at 60.
    EXPECT_EQ(cell->line()->frame(), (kit::Rect{10, 59.5, w, 0.5}));

    auto taps = std::make_shared<GoodsTaps>();
    cell->goodsTaped(*cell->leftView()); // no delegate
    cell->setDelegate(taps);
    cell->goodsTaped(*cell->rightView()); // never filled
    // Covers both taps above: the one without a delegate was not stored for later delivery, and
    // the one on an unfilled side sent no empty model.
    EXPECT_TRUE(taps->ids.empty());

    // Filling twice shows that a reused row forgets its earlier goods: the taps must yield 3 and
    // 4, not 1 and 2. The right side is tapped first, hence the expected order 4, 3.
    cell->fillModel(hotGoods(1, 12), hotGoods(2, 0));
    cell->fillModel(hotGoods(3, 7), hotGoods(4, 5));
    cell->goodsTaped(*cell->rightView());
    cell->goodsTaped(*cell->leftView());
    EXPECT_EQ(taps->ids, (std::vector<int32_t>{4, 3}));
    EXPECT_EQ(cell->leftView()->titleLabel()->text(), "Adidas Boost 3");
    // Fatal on failure, because the next line dereferences the text.
    ASSERT_TRUE(cell->rightView()->subTitleLabel()->attributedText());
    EXPECT_EQ(cell->rightView()->subTitleLabel()->attributedText()->string(), "5 人标识");
}

TEST_F(TilesTest, EntryButtonDrawsOnlyItsOwnCaptionAndPicture)
{
    auto button = XQEntryButton::init();
    button->setTitle(std::string("鉴别"), kit::ControlState::highlighted);
    EXPECT_EQ(button->bottomLabel()->text(), "鉴别") << "the state is ignored";
    // The base button's own title store stays empty, so it has no second caption to draw; the same
    // is checked for the picture below.
    EXPECT_FALSE(button->titleForState(kit::ControlState::normal));
    auto picture = kit::Image::withColor(kit::Color::whiteColor(), {50, 35});
    button->setImage(picture, kit::ControlState::normal);
    EXPECT_EQ(button->topImageView()->image(), picture);
    EXPECT_FALSE(button->imageForState(kit::ControlState::normal));
    button->setTitle(std::nullopt, kit::ControlState::normal);
    EXPECT_EQ(button->bottomLabel()->text(), "");
    // The picture is put back before each bad address, so an empty view afterwards proves that
    // loadImage cleared it. The cases are an empty string, text without a scheme and a scheme
    // other than http.
    for (const char* bad : {"", "not a url", "ftp://x/y.png"}) {
        button->setImage(picture, kit::ControlState::normal);
        button->loadImage(bad);
        settle();
        EXPECT_FALSE(button->topImageView()->image()) << bad;
    }

    auto bar = XQProgressView::initWithProgressViewStyle(0);
    EXPECT_TRUE(bar->precentLabel()->isHidden());
    EXPECT_EQ(bar->precentLabel()->text(), "");
    bar->setFrame({20, 0, 100, 41});
    bar->setProgress(0.5, false);
    // The line sits at y 42, one point below the 41-high bar, and takes the screen's width instead
    // of the bar's 100.
    EXPECT_EQ(bar->line()->frame(), (kit::Rect{0, 42, kit::Screen::mainScreen().bounds().size.width, 0.5}))
        << "the hairline runs to the screen width";
}

// The picture (50 x 35, aspect fit) sits centred above its caption, 2 below it, the two centred on
// the button; a real address loads its picture, and a later load on the same button wins. The
// progress view's button takes the house title colours.
TEST_F(TilesTest, EntryButtonLayoutPictureLoadingAndProgressViewColours)
{
    sandbox();
    auto button = XQEntryButton::init();
    button->setTitle(std::string("鉴别真假"), kit::ControlState::normal);
    button->setFrame({0, 0, 90, 80});
    button->layoutIfNeeded();
    auto picture = button->topImageView();
    auto caption = button->bottomLabel();
    auto container = picture->superview();
    ASSERT_TRUE(container);
    EXPECT_EQ(caption->superview(), container);
    EXPECT_EQ(picture->frame().size, (kit::Size{50, 35}));
    EXPECT_EQ(picture->contentMode(), kit::ContentMode::scaleAspectFit);
    EXPECT_DOUBLE_EQ(picture->frame().origin.y, 0);
    // 25 is half the picture's width of 50, so this compares centres.
    EXPECT_DOUBLE_EQ(picture->frame().origin.x + 25, container->bounds().size.width / 2);
    EXPECT_DOUBLE_EQ(caption->frame().origin.y, 35 + 2);
    EXPECT_DOUBLE_EQ(caption->frame().origin.x + caption->frame().size.width / 2, container->bounds().size.width / 2);
    // With the picture at the top and the caption ending at the bottom, the container's height is
    // exactly 35 + 2 + the caption's height. Centring the container therefore centres the pair.
    EXPECT_DOUBLE_EQ(caption->frame().origin.y + caption->frame().size.height, container->bounds().size.height);
    // 45 and 40 are the middle of the 90 x 80 button.
    EXPECT_DOUBLE_EQ(container->frame().origin.x + container->frame().size.width / 2, 45);
    EXPECT_DOUBLE_EQ(container->frame().origin.y + container->frame().size.height / 2, 40);
    EXPECT_EQ(caption->textColor(), kit::Color::whiteColor());
    EXPECT_DOUBLE_EQ(button->layer().cornerRadius(), 1.5);
    EXPECT_TRUE(button->clipsToBounds());

    const std::string address = sandbox_->baseUrl() + "/storage/samples/sample01.jpg";
    button->loadImage(address);
    ASSERT_TRUE(waitFor([&] { return picture->image() != nullptr; }));
    // The reported size stays that of the full picture even though fewer pixels are held; at a
    // screen scale of 2 the check below expects 70 pixel rows.
    EXPECT_EQ(picture->image()->size(), (kit::Size{640, 640}));
    // Reduced to the pixels it is fitted into, 35 points high.
    EXPECT_TRUE(kit::isReducedForDisplay(*picture->image()));
    EXPECT_EQ(picture->image()->pixelHeight(), std::lround(35 * kit::Screen::mainScreen().scale()));
    // A load overtaken by a bad address leaves no picture, even when its answer comes later.
    button->loadImage(sandbox_->baseUrl() + "/storage/samples/sample02.jpg");
    button->loadImage("not a url");
    // Waiting until no request is open lets the overtaken load give its answer first. Without it
    // the picture could be missing merely because nothing had arrived yet.
    EXPECT_TRUE(waitFor([] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }));
    settle();
    EXPECT_FALSE(picture->image());

    auto bar = XQProgressView::initWithProgressViewStyle(0);
    struct Case {
        uint32_t state;
        kit::Color colour;
    };
    for (const Case& c :
         {Case{kit::ControlState::normal, XQTheme::black}, Case{kit::ControlState::highlighted, XQTheme::theme}})
        EXPECT_EQ(bar->button()->titleColorForState(c.state), c.colour) << c.state;
    EXPECT_FALSE(bar->button()->titleForState(kit::ControlState::normal));
    EXPECT_EQ(bar->precentLabel()->textColor(), XQTheme::lightGrayText);
}

} // namespace
