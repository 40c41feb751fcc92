// The square-picture rows and tiles of the trends tab: the hot category cell, the newest trends
// row, the hottest topics cell, the recommended trends row and the hot grid tile.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/Controller/Trends/TrendsFixture.h"

#include "Util/XQMarginManager.h"
#include "core/ImageViewUrl.h"
#include "kit/ui/Screen.h"
#include "core/KQUtilImages.h"
#include "View/Base/XQTextImageView.h"
#include "View/Trends/XQTrendsFavCell.h"
#include "View/Trends/XQTrendsHotCategoryCell.h"
#include "View/Trends/XQTrendsHotCategoryHottestTopicCell.h"
#include "View/Trends/XQTrendsHotListCell.h"
#include "View/Trends/XQTrendsNewestListCell.h"
#include "View/Trends/XQTrendsRecommendCell.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"

namespace {

using trends_test::TrendsTest;

// Runs the body at each phone width with the margin metrics of that width, then puts the
// standard screen back.
class PiecesTest : public TrendsTest {
protected:
    // Pairs a screen preset with the width in points that the margin metrics are built from.
    // atWidth applies both, so the two have to describe the same phone.
    struct Width {
        kit::Screen::Preset preset;
        double points;
    };
    // The geometry tests index this list with the same k as their own case tables, so the order
    // from narrow to wide must match there. Their loops stop at the size of their own tables, so a
    // width added here stays untested until each table gets a row for it.
    static std::vector<Width> widths()
    {
        return {{kit::Screen::Preset::compact, 320},
                {kit::Screen::Preset::standard, 375},
                {kit::Screen::Preset::large, 414}};
    }
    // Screen bounds and margin metrics live in two separate globals, and the cells' sizes are
    // expected to follow the chosen width. Call this before building a cell or asking a class for
    // its static height, as the geometry tests do.
    void atWidth(const Width& width)
    {
        kit::Screen::configureMain(width.preset);
        XQMarginManager::sharedInstance() = XQMarginManager(width.points);
    }
    // Both settings are shared by the whole process. Tests here that lay out at 375 without
    // calling atWidth would otherwise inherit the 414 metrics left by the last pass of a geometry
    // loop.
    void TearDown() override
    {
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        XQMarginManager::sharedInstance() = XQMarginManager(375);
        TrendsTest::TearDown();
    }

    // Places a table cell in the window at `height` (its fitting height when none) and lays it out.
    double place(const std::shared_ptr<kit::TableViewCell>& cell, double width, std::optional<double> height = {})
    {
        // The content view gets its target width before it is measured, and its current height is
        // kept. The height the constraints ask for is worked out next.
        auto content = cell->contentView();
        content->setFrame({0, 0, width, content->frame().size.height});
        // The height passed in is 0, so the result reflects what the constraints need rather than
        // a size suggested by the caller.
        double fitting =
            kit::AutoLayout::systemLayoutSizeFittingSize(*content, {width, 0}, kit::layoutPriorityRequired).height;
        // An explicit height decides the frame but not the return value, which is the fitting
        // height in both cases. Tests that pass a height ignore the result, and tests that check
        // self-sizing leave the height out.
        cell->setFrame({0, 0, width, height.value_or(fitting)});
        window_->addSubview(cell);
        cell->layoutIfNeeded();
        return fitting;
    }

    // A grid tile's own height: avatar row, picture, like row and the separator.
    static double tileHeight(double picture)
    {
        // The icon's height is read from the image, so the sum follows the asset. For a picture of
        // 162.5 the fixed parts give 55 + 162.5 + 8 + 10 + 0.5 = 236, plus the icon.
        return 55 + picture + 8 + kit::Image::named("news_fav")->size().height + 10 + 0.5;
    }

    // Two type fields are in play: entry.type 0 marks the entry as a trend, while
    // entry.trends.type tells a video (1) from a picture trend. A video gets an address ending in
    // v<id>.mp4, which the tests search for to see which source a view asked for.
    static ATTrendCoterieModel trendEntry(int32_t trendId, int pictures, int32_t trendType = 0)
    {
        ATTrendCoterieModel entry;
        entry.type = 0;
        entry.trends = *trend(trendId, pictures);
        entry.trends.type = trendType;
        if (trendType == 1)
            entry.trends.videoUrl = "http://127.0.0.1:9/v" + std::to_string(trendId) + ".mp4";
        return entry;
    }
    // Entry type 3 carries its content in posts, not trends. With zero pictures the cells have
    // nothing but text to show, which is how the tests bring up the dark and light covers; all
    // pictures of one post share one name.
    static ATTrendCoterieModel postEntry(int32_t postsId, int pictures)
    {
        ATTrendCoterieModel entry;
        entry.type = 3;
        entry.posts.postsId = postsId;
        entry.posts.content = "帖子" + std::to_string(postsId);
        entry.posts.forum.title = "球鞋保养";
        for (int i = 0; i < pictures; ++i)
            entry.posts.images.push_back(picture("p" + std::to_string(postsId), 800, 800));
        return entry;
    }
    // Entry type 8 carries a room. Its trends and posts members are left as constructed, so an id
    // of the room can come from room.roomId alone.
    static ATTrendCoterieModel roomEntry(int32_t roomId)
    {
        ATTrendCoterieModel entry;
        entry.type = 8;
        entry.room.roomId = roomId;
        entry.room.cover = "http://127.0.0.1:9/room.jpg";
        return entry;
    }
    // The cover view may not exist yet, so the pointer is checked before its hidden flag and
    // colour.
    static bool darkCover(const XQTextImageView& view)
    {
        return view.textCover() && !view.textCover()->isHidden() &&
               view.textCover()->backgroundColor() == kit::Color::fromRGB255(44, 44, 49);
    }
    // Light means a visible cover of any colour but the dark one. The reuse tests therefore join
    // both helpers with "or" and expect false, which proves that no cover is showing at all.
    static bool lightCover(const XQTextImageView& view)
    {
        return view.textCover() && !view.textCover()->isHidden() && !darkCover(view);
    }
};

// Stands in for the host of both the newest row and the hot category cell and writes down the id
// of each entry opened, in order. Ids of trends, posts and rooms share one list, so a test has to
// give its entries distinct ids.
class EntryOwner final : public XQTrendsNewsListCellDelegate, public XQTrendsHotCategoryCellDelegate {
public:
    // There is no branch for rooms here: a type 8 entry arriving through this callback would be
    // recorded by its trend id, not its room id.
    void showTrendsDetailFromTrendsHotCategoryCell(const ATTrendCoterieModel& model) override
    {
        opened.push_back(model.type == 3 ? model.posts.postsId : model.trends.trendId);
    }
    void showTrendsDetail(const ATTrendCoterieModel& model) override
    {
        opened.push_back(model.type == 3   ? model.posts.postsId
                         : model.type == 8 ? model.room.roomId
                                           : model.trends.trendId);
    }
    std::vector<int64_t> opened;
};

// --- Geometry at the three widths ------------------------------------------------------------------

TEST_F(PiecesTest, SquarePiecesFollowTheScreenWidth)
{
    // Expected sizes per width. Three pieces, two gaps of 2 and a margin of 10 on each side fill
    // the screen: at 375, 10 + 3 * 117 + 4 + 10 = 375. At 320 the exact share is 98.67 and the
    // expected piece is 99. The hot tile at 375 is (375 - 50) / 2 = 162.5.
    struct Case {
        double points, piece, hotTile;
    };
    const std::vector<Case> cases = {{320, 99, 135}, {375, 117, 162.5}, {414, 130, 182}};
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.points);
        atWidth(widths()[k]);
        // The count is taken before any cell of this pass exists, so the comparison at the end
        // covers building, filling and laying out at this width and ignores earlier conflicts.
        uint64_t broken = kit::AutoLayout::brokenConstraintCount();

        // Newest row: three w x w pictures 2 apart from x 10, the row 2 taller, counts in the corner.
        auto newest = XQTrendsNewestListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "n");
        EXPECT_DOUBLE_EQ(XQTrendsNewestListCell::cellHeight(), c.piece + 2);
        newest->setShowImageNum(true);
        newest->fillModel(trendEntry(1, 5), trendEntry(2, 2), trendEntry(3, 3), 0);
        place(newest, c.points, XQTrendsNewestListCell::cellHeight());
        for (size_t i = 0; i < 3; ++i) {
            // At 375 the pictures start at x 10, 129 and 248, and the last one ends at 365, 10
            // short of the screen's edge.
            EXPECT_EQ(newest->threeImageView(i)->frame(), (kit::Rect{10 + i * (c.piece + 2), 0, c.piece, c.piece}));
            // The 45 x 20 label sits 5 in from the picture's right and bottom edges. At 375 the
            // first one starts at 10 + 117 - 50 = 77 and y 92, so it ends at 122 and 112 inside a
            // picture ending at 127 and 117.
            EXPECT_EQ(newest->imageNumLabel(i)->frame(),
                      (kit::Rect{10 + i * (c.piece + 2) + c.piece - 50, c.piece - 25, 45, 20}));
        }

        // Hot category: six places in two rows; 2w + 55 high whatever the number of items.
        auto category = XQTrendsHotCategoryCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "c");
        auto model = std::make_shared<ATTrendHotCategoryModel>();
        model->title = "本周热门";
        // A single item leaves five of the six places empty, which is what shows that the height
        // does not shrink with the content.
        model->trends = {trendEntry(1, 1)};
        category->fillModel(model, false);
        // The 55 is made of 43 above the pictures, 2 between the two rows and 10 below them. At
        // 375 that gives 2 * 117 + 55 = 289.
        EXPECT_DOUBLE_EQ(place(category, c.points), 2 * c.piece + 55);
        EXPECT_EQ(category->threeImageView(0)->frame(), (kit::Rect{10, 43, c.piece, c.piece}));
        // Place 5 is the third column of the second row: at 375, x is 10 + 2 * 119 = 248 and y is
        // 43 + 119 = 162.
        EXPECT_EQ(category->threeImageView(5)->frame(),
                  (kit::Rect{10 + 2 * (c.piece + 2), 43 + c.piece + 2, c.piece, c.piece}));
        // The line is 0.5 high and starts at 2w + 54.5, so it ends exactly on the cell's bottom
        // edge at 2w + 55.
        EXPECT_EQ(category->bottomLine()->frame(), (kit::Rect{10, 2 * c.piece + 54.5, c.points - 10, 0.5}));
        auto arrow = category->superStarCountArrowImageView()->frame();
        EXPECT_DOUBLE_EQ(arrow.origin.x + arrow.size.width, c.points - 10);

        // Hot grid tile: the picture (W - 50) / 2 wide, 15 from the tile's left.
        auto tile = XQTrendsHotListCell::create();
        // The tile is no table cell, so it does not go through place(): its frame is set by hand
        // to half the screen and to the height worked out by tileHeight.
        tile->setFrame({0, 0, c.points / 2, tileHeight(c.hotTile)});
        window_->addSubview(tile);
        tile->fillModel(trend(9, 1), 0);
        tile->layoutIfNeeded();
        EXPECT_EQ(tile->trendsImageView()->frame(), (kit::Rect{15, 55, c.hotTile, c.hotTile}));
        // The 0.5 is the thickness of the line, whose right edge has to meet the edge of the tile.
        EXPECT_DOUBLE_EQ(tile->rightLine()->frame().origin.x + 0.5, c.points / 2);

        EXPECT_EQ(kit::AutoLayout::brokenConstraintCount(), broken) << "no unsatisfiable constraint";
        // The window is used again in the next pass, so these views are taken out before the
        // screen and the metrics change under them.
        for (auto view : std::vector<std::shared_ptr<kit::View>>{newest, category, tile})
            view->removeFromSuperview();
    }
}

TEST_F(PiecesTest, RecommendedRowAndHottestTopicsFollowTheScreen)
{
    // The card follows from 10 + card + 20 + card + 10 = W, so at 375 it is (375 - 40) / 2 =
    // 167.5. The scale is the factor expected on the fonts and on part of the spacing of the
    // topics cell.
    struct Case {
        double points, card, scale;
    };
    const std::vector<Case> cases = {{320, 140, 1.0}, {375, 167.5, 1.1}, {414, 187, 1.3}};
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.points);
        atWidth(widths()[k]);
        uint64_t broken = kit::AutoLayout::brokenConstraintCount();

        auto row = XQTrendsRecommendCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "r");
        EXPECT_DOUBLE_EQ(row->width(), c.card);
        double height = place(row, c.points); // unfilled, as the guest home measures it
        const auto& left = row->card(1);
        const auto& right = row->card(2);
        EXPECT_EQ(left.trendsView->frame(), (kit::Rect{10, 0, c.card, c.card + 91}));
        // The separator's right edge lies midway between the cards: at 375 the left card ends at
        // 177.5, the line at 187.5, and the right card starts at 197.5.
        EXPECT_DOUBLE_EQ(row->rightLine()->frame().origin.x + 0.5, 10 + c.card + 10);
        EXPECT_EQ(right.trendsView->frame(), (kit::Rect{c.card + 30, 0, c.card, c.card + 91}));
        EXPECT_EQ(left.trendsImageView->frame(), (kit::Rect{0, 55, c.card, c.card}));
        double icon = kit::Image::named("news_fav")->size().height;
        // The row's height comes from its constraints alone, so this sum checks the whole vertical
        // chain: avatar row, picture, like row and separator.
        EXPECT_DOUBLE_EQ(height, 55 + c.card + 8 + icon + 10 + 0.5);
        EXPECT_DOUBLE_EQ(row->rightLine()->frame().size.height, height);

        auto topics = XQTrendsHotCategoryHottestTopicCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "t");
        EXPECT_DOUBLE_EQ(topics->iphoneSuitableScale(), c.scale);
        // The picture width is read from metrics built for this width, so the expectation does not
        // repeat a table of numbers.
        double w = XQMarginManager(c.points).hotPieceWidth;
        for (bool hide : {false, true}) {
            SCOPED_TRACE(hide);
            // The picture starts at 43 with the title and at 15 without it. At 375 the parts
            // around the picture come to 11.5 * 1.1 + 0.5 + 43 = 56.15 with the title and 28.15
            // without.
            double expected = w + 11.5 * c.scale + 0.5 + (hide ? 15 : 43);
            // The static height and the height measured from the constraints below have to agree
            // with the same sum, or a table relying on the static one would give the cell the
            // wrong room. The tolerance allows for scales such as 1.1 that have no exact binary
            // form.
            EXPECT_NEAR(XQTrendsHotCategoryHottestTopicCell::suitableHeightDidHideTitle(hide), expected, 1e-9);
            // An empty list is enough here, as the height depends on the title and the screen but
            // not on the topics.
            topics->fillHottestTopicArray({}, hide);
            EXPECT_NEAR(place(topics, c.points), expected, 1e-6);
            EXPECT_DOUBLE_EQ(topics->leftImageView()->frame().origin.y, hide ? 15 : 43);
        }
        // For example 14 * 1.1 = 15.4 points at 375 and 18.2 at 414.
        EXPECT_DOUBLE_EQ(topics->rowTitle(1)->font().pointSize(), 14 * c.scale);
        EXPECT_EQ(kit::AutoLayout::brokenConstraintCount(), broken);
        row->removeFromSuperview();
        topics->removeFromSuperview();
    }
}

// --- Newest trends row ------------------------------------------------------------------------------

TEST_F(PiecesTest, NewestRowSkipsAbsentEntriesAndCountsPictures)
{
    // One cell serves all the cases below, so whatever a fill fails to reset shows up as a wrong
    // result in the next case.
    auto cell = XQTrendsNewestListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "n");
    place(cell, 375, XQTrendsNewestListCell::cellHeight());
    using Entry = std::optional<ATTrendCoterieModel>;
    // The entries a, b and c are inputs, while shown and counts are indexed by place on screen.
    // The two differ once an entry is absent: in "first absent" entry b appears at index 0.
    struct Case {
        const char* what;
        Entry a, b, c;
        bool showNum;
        std::vector<bool> shown;
        std::vector<std::string> counts; // "" = hidden
    };
    // The count label appears from two pictures on, so an entry with one picture expects it
    // hidden. The empty case comes last, after rows that filled places and labels, and so also
    // checks that these are cleared.
    std::vector<Case> cases = {
        {"one entry", trendEntry(1, 1), {}, {}, true, {true, false, false}, {"", "", ""}},
        {"first absent", {}, trendEntry(2, 5), {}, true, {true, false, false}, {"共5张", "", ""}},
        {"three, counts on",
         trendEntry(1, 1),
         trendEntry(2, 5),
         trendEntry(3, 2),
         true,
         {true, true, true},
         {"", "共5张", "共2张"}},
        {"counts off", trendEntry(1, 4), trendEntry(2, 5), {}, false, {true, true, false}, {"", "", ""}},
        {"nothing", {}, {}, {}, true, {false, false, false}, {"", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cell->setShowImageNum(c.showNum);
        cell->fillModel(c.a, c.b, c.c, 0);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(!cell->threeImageView(i)->isHidden(), c.shown[i]) << i;
            auto label = cell->imageNumLabel(i);
            // A hidden label counts as empty whatever text it still holds, since a reused label
            // may keep its old text out of sight.
            EXPECT_EQ(label->isHidden() ? std::string() : label->text(), c.counts[i]) << i;
        }
    }
    // Type 1 is a video (its cover), any other type a picture trend: a reused place asks for the new
    // entry's own first picture, never keeping the one before.
    cell->fillModel(trendEntry(50, 1), {}, {}, 0);
    // Each pass uses its own id (52, 56, 57), so an address left over from the fill before cannot
    // match the expected name.
    for (int32_t type : {2, 6, 7}) {
        SCOPED_TRACE(type);
        cell->fillModel(trendEntry(50 + type, 1, type), {}, {}, 0);
        // The address the view was asked to load is inspected, so the test does not depend on a
        // picture arriving. It is asserted to exist before being dereferenced.
        auto asked = imageViewUrl(*cell->threeImageView(0));
        ASSERT_TRUE(asked);
        EXPECT_NE(asked->find("t" + std::to_string(50 + type) + "_0.jpg"), std::string::npos) << *asked;
    }
    // This video has no pictures at all, so its cover address has to be derived from the video
    // address.
    cell->fillModel(trendEntry(59, 0, 1), {}, {}, 0);
    auto cover = imageViewUrl(*cell->threeImageView(0));
    ASSERT_TRUE(cover);
    EXPECT_NE(cover->find("v59.mp4"), std::string::npos) << *cover;

    // The second entry lands in the first place when the first is absent.
    cell->fillModel({}, trendEntry(22, 1), {}, 0);
    // The cell keeps a packed list of the entries present, which matches the places on screen.
    // Without the packing, place 0 and item 0 could mean different entries.
    ASSERT_EQ(cell->cateModelArr().size(), 1u);
    EXPECT_EQ(cell->cateModelArr()[0].trends.trendId, 22);
}

TEST_F(PiecesTest, NewestRowTextCoversAlternateByListPositionAndTapsOpenTheEntry)
{
    auto cell = XQTrendsNewestListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "n");
    auto owner = std::make_shared<EntryOwner>();
    cell->setDelegate(owner);
    place(cell, 375, XQTrendsNewestListCell::cellHeight());
    // The last argument is the list position of the row's first entry. The shade follows position,
    // not place: odd positions are dark and even ones light, so starting at 3 gives dark, light,
    // dark.
    cell->fillModel(postEntry(41, 0), postEntry(42, 0), postEntry(43, 0), 3);
    EXPECT_TRUE(darkCover(*cell->threeImageView(0)));  // index 3
    EXPECT_TRUE(lightCover(*cell->threeImageView(1))); // index 4
    EXPECT_TRUE(darkCover(*cell->threeImageView(2)));  // index 5

    // A reused row showing pictures drops the covers.
    cell->fillModel(trendEntry(7, 1), postEntry(44, 2), trendEntry(8, 0, 1), 0);
    // The refill mixes a picture trend, a post with pictures and a video, so each kind of entry
    // that needs no text cover is checked on a place that had one.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(darkCover(*cell->threeImageView(i)) || lightCover(*cell->threeImageView(i))) << i;

    ASSERT_TRUE(kit::testing::tap(cell->threeImageView(1)));
    settle();
    // The middle place holds a post, so the id recorded is the post's own, 44, and not a trend id.
    EXPECT_EQ(owner->opened, (std::vector<int64_t>{44}));
    EXPECT_EQ(events().back(), (kiv_test::Event{"hotPage", R"({"version_1":"newestTrendCell"})"}));
}

TEST_F(PiecesTest, NewestRowRegistersItsPicturesForPreviewOnlyWithForceTouch)
{
    // Remembers which view a press came from and hands back an empty controller as the preview.
    // Committing does nothing, as this test looks at registration and at the source of the press.
    class Host final : public kit::ViewController, public kit::ViewControllerPreviewingDelegate {
    public:
        std::shared_ptr<kit::ViewController> previewingContextViewControllerForLocation(
            kit::ViewControllerPreviewing& context, kit::Point) override
        {
            pressed = context.sourceView();
            return kit::create<kit::ViewController>();
        }
        void previewingContextCommitViewController(kit::ViewControllerPreviewing&,
                                                   const std::shared_ptr<kit::ViewController>&) override
        {}
        std::shared_ptr<kit::View> pressed;
    };
    for (bool available : {false, true}) {
        SCOPED_TRACE(available);
        // Previewing state is global, so it is reset for each pass. Availability is then set
        // before registerForceTouch runs, because that call is expected to register nothing when
        // force touch is missing.
        kit::Previewing::resetForTesting();
        kit::Previewing::setForceTouchAvailableForTesting(available);
        auto host = kit::create<Host>();
        auto cell = XQTrendsNewestListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "n");
        cell->fillModel(trendEntry(1, 1), trendEntry(2, 1), trendEntry(3, 1), 0);
        cell->registerForceTouch(host);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(kit::Previewing::isRegistered(*cell->threeImageView(i)), available) << i;
        if (available) {
            EXPECT_TRUE(kit::Previewing::pressForTesting(cell->threeImageView(2), false));
            EXPECT_EQ(host->pressed, cell->threeImageView(2));
        }
    }
}

// --- Hot category cell ------------------------------------------------------------------------------

TEST_F(PiecesTest, HotCategoryShowsItsItemsAndResetsOnReuse)
{
    auto cell = XQTrendsHotCategoryCell::initWithStyle2(kit::TableViewCellStyle::defaultStyle, "c");
    EXPECT_EQ(cell->selectionStyle(), kit::TableViewCellSelectionStyle::none);
    auto owner = std::make_shared<EntryOwner>();
    cell->setDelegate(owner);
    auto model = std::make_shared<ATTrendHotCategoryModel>();
    model->title = "AJ1 热门";
    // Four entries for six places: a picture trend, two posts without pictures for the two cover
    // shades, and a room for the live badge. Places 4 and 5 have to stay hidden.
    model->trends = {trendEntry(1, 1), postEntry(2, 0), postEntry(3, 0), roomEntry(25)};
    // The flag hides both the arrow and the bottom line; the second fill passes false and expects
    // both back.
    cell->fillModel(model, true);
    place(cell, 375);
    EXPECT_EQ(cell->titleLabel()->text(), "AJ1 热门");
    EXPECT_TRUE(cell->superStarCountArrowImageView()->isHidden());
    EXPECT_TRUE(cell->bottomLine()->isHidden());
    for (size_t i = 0; i < XQTrendsHotCategoryCell::kPlaces; ++i)
        EXPECT_EQ(cell->threeImageView(i)->isHidden(), i >= 4) << i;
    // The shade follows the place here: 1 is dark and 2 is light, the same odd and even rule as in
    // the newest row.
    EXPECT_TRUE(darkCover(*cell->threeImageView(1)));
    EXPECT_TRUE(lightCover(*cell->threeImageView(2)));
    EXPECT_FALSE(cell->threeImageView(3)->liveTagLabel()->isHidden());

    // The places are tapped in reverse order, so the recorded ids prove that each place opens its
    // own entry and not simply the next in the list.
    ASSERT_TRUE(kit::testing::tap(cell->threeImageView(3)));
    ASSERT_TRUE(kit::testing::tap(cell->threeImageView(1)));
    // The room's 25 has to come through showTrendsDetail, since the other callback would record
    // the trend id that roomEntry leaves unset.
    EXPECT_EQ(owner->opened, (std::vector<int64_t>{25, 2}));

    // The same cell with other items: no cover, badge or hidden line of the previous fill stays.
    auto next = std::make_shared<ATTrendHotCategoryModel>();
    // Seven items for six places: the last has nowhere to go and has to be dropped without harm.
    // The fill also brings back places 4 and 5, hidden until now, and puts a video where the room
    // was.
    next->trends = {trendEntry(4, 1), trendEntry(5, 1), trendEntry(6, 1), trendEntry(7, 0, 1),
                    trendEntry(8, 1), trendEntry(9, 1), trendEntry(10, 1)};
    cell->fillModel(next, false);
    EXPECT_FALSE(cell->superStarCountArrowImageView()->isHidden());
    EXPECT_FALSE(cell->bottomLine()->isHidden());
    for (size_t i = 0; i < XQTrendsHotCategoryCell::kPlaces; ++i) {
        auto view = cell->threeImageView(i);
        EXPECT_FALSE(view->isHidden());
        EXPECT_FALSE(darkCover(*view) || lightCover(*view)) << i;
        // The badge may not exist in a place that has shown no room, so a missing label passes as
        // well as a hidden one.
        EXPECT_TRUE(!view->liveTagLabel() || view->liveTagLabel()->isHidden()) << i;
    }
}

// Only a trend of type 1 is a video (its cover frame shows); every other type is a picture trend
// and shows its first picture, in the like notice row and in the hot category cell alike.
TEST_F(PiecesTest, OnlyTypeOneTrendsShowAVideoCover)
{
    auto fav = XQTrendsFavCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, XQTrendsFavCell::kReuseIdentifier);
    auto category = XQTrendsHotCategoryCell::initWithStyle2(kit::TableViewCellStyle::defaultStyle, "c");
    struct Case {
        int32_t type;
        bool video;
    };
    // Both cells are reused from type to type, so type 2 comes right after the video and would
    // reveal a cover kept from it.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{3, false}}) {
        SCOPED_TRACE(c.type);
        const int32_t id = 40 + c.type;
        // Two pictures and a video address are both present, so either source could be used and
        // the choice rests on the type alone.
        ATTrendCoterieModel entry = trendEntry(id, 2, c.type);
        // Every trend here names a video address; only the type decides whether it is used.
        entry.trends.videoUrl = "http://127.0.0.1:9/v" + std::to_string(id) + ".mp4";
        fav->fillModel(entry);
        auto model = std::make_shared<ATTrendHotCategoryModel>();
        model->trends = {entry};
        category->fillModel(model, false);
        std::vector<std::shared_ptr<kit::ImageView>> covers{fav->coverImageView(), category->threeImageView(0)};
        for (const auto& cover : covers) {
            std::string key = imageViewUrl(*cover).value_or("");
            // The id is part of both names, so the address has to come from this very entry, and
            // the two checks together demand one source and rule out the other.
            EXPECT_EQ(key.find("v" + std::to_string(id) + ".mp4") != std::string::npos, c.video) << key;
            EXPECT_EQ(key.find("t" + std::to_string(id) + "_0.jpg") != std::string::npos, !c.video) << key;
        }
    }
}

// The like notice names the liker and, in its line, the trend's author; it asks for the avatar at
// 30 x 30 in its 38-point view and for the cover at 50 x 50 in its 60-point view. Reused for a trend
// without pictures it does not keep the earlier cover.
TEST_F(PiecesTest, TheLikeNoticeNamesBothMembersAndAsksForSmallPictures)
{
    auto cell = XQTrendsFavCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                               XQTrendsFavCell::kReuseIdentifier);
    const double w = kit::Screen::mainScreen().bounds().size.width;
    cell->setFrame({0, 0, w, 70});
    ATTrendCoterieModel entry = trendEntry(51, 2);
    // This sets the type of the notice, not of the trend inside it: entry.trends.type stays 0, so
    // the cover is still taken from the first picture.
    entry.type = 1;
    // The entry's own userInfo is the liker, while the author sits in entry.trends.userInfo.
    // Swapping the two would still give a plausible line, so both names are checked.
    entry.userInfo.userName = "点赞的鞋友";
    entry.userInfo.icon = "http://127.0.0.1:9/avatar51.jpg";
    cell->fillModel(entry);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->userNameLabel()->text(), "点赞的鞋友");
    EXPECT_EQ(cell->contentLabel()->text(), "喜欢 " + entry.trends.userInfo.userName + " 的动态");
    const std::string avatar = imageViewUrl(*cell->headerImageView()).value_or("");
    const std::string cover = imageViewUrl(*cell->coverImageView()).value_or("");
    // The expected address is built with the same helper, so the test fixes the requested size
    // without spelling out the address format. A search is used because the view's address may
    // hold more than this part.
    EXPECT_NE(avatar.find(KQUtil::matchUrl(entry.userInfo.icon, {30, 30})), std::string::npos) << avatar;
    EXPECT_NE(cover.find(KQUtil::matchUrl(entry.trends.images[0].url, {50, 50})), std::string::npos) << cover;

    // In a cell 70 high both pictures are centred: (70 - 38) / 2 = 16 and (70 - 60) / 2 = 5. The
    // texts start at 10 + 38 + 10 = 58, with the name at the avatar's top and the line ending at
    // its bottom, 16 + 38 = 54.
    EXPECT_EQ(cell->headerImageView()->frame(), (kit::Rect{10, 16, 38, 38}));
    EXPECT_EQ(cell->coverImageView()->frame(), (kit::Rect{w - 15 - 60, 5, 60, 60}));
    EXPECT_DOUBLE_EQ(cell->userNameLabel()->frame().y(), 16);
    EXPECT_DOUBLE_EQ(cell->userNameLabel()->frame().x(), 58);
    EXPECT_DOUBLE_EQ(cell->contentLabel()->frame().maxY(), 54);
    EXPECT_DOUBLE_EQ(cell->contentLabel()->frame().x(), 58);

    ATTrendCoterieModel bare = trendEntry(52, 0);
    bare.type = 1;
    bare.userInfo.userName = "另一位";
    cell->fillModel(bare);
    EXPECT_EQ(cell->userNameLabel()->text(), "另一位");
    EXPECT_EQ(imageViewUrl(*cell->coverImageView()).value_or("").find("t51_0"), std::string::npos);
    // The cover view is not left blank either: some image has to be set even though the trend has
    // none of its own.
    EXPECT_TRUE(cell->coverImageView()->image());
}

// --- Hottest topics cell ----------------------------------------------------------------------------

TEST_F(PiecesTest, HottestTopicsShowUpToFourAndTapsReportThem)
{
    class TopicOwner final : public XQTrendsHotCategoryHottestTopicCellDelegate {
    public:
        void hottestTopicCellTapedTopic(const ATTopicHotModel& topic) override { tapped.push_back(topic.title); }
        std::vector<std::string> tapped;
    };
    auto owner = std::make_shared<TopicOwner>();
    auto cell = XQTrendsHotCategoryHottestTopicCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "t");
    cell->setDelegate(owner);
    // Titles count from 0, and topic 0 belongs to the large picture on the left. The rows beside
    // it therefore begin with topic 1.
    auto topics = [](int n) {
        std::vector<ATTopicHotModel> list;
        for (int i = 0; i < n; ++i) {
            ATTopicHotModel topic;
            topic.title = "话题" + std::to_string(i);
            topic.url = "http://127.0.0.1:9/topic.jpg";
            list.push_back(topic);
        }
        return list;
    };
    // The rows field lists the three text rows only; an empty string means that the row has no
    // topic and its button is hidden.
    struct Case {
        int count;
        bool picture;
        std::vector<std::string> rows;
    };
    // The sizes cover no topics, a partly filled cell and more than fit: of six topics the cell
    // shows one as the picture and three as rows, and the last two are dropped.
    for (const Case& c :
         {Case{0, false, {"", "", ""}}, Case{2, true, {"话题1", "", ""}}, Case{6, true, {"话题1", "话题2", "话题3"}}}) {
        SCOPED_TRACE(c.count);
        cell->fillHottestTopicArray(topics(c.count), false);
        place(cell, 375);
        EXPECT_EQ(cell->titleLabel()->text(), "最热话题");
        EXPECT_EQ(!cell->leftImageView()->isHidden(), c.picture);
        for (int row = 1; row <= 3; ++row) {
            EXPECT_EQ(cell->rowTitle(row)->text(), c.rows[static_cast<size_t>(row - 1)]);
            EXPECT_EQ(cell->rowButton(row)->isHidden(), c.rows[static_cast<size_t>(row - 1)].empty());
            // The row lines stay visible even with no topic, unlike the buttons.
            EXPECT_FALSE(cell->rowLine(row)->isHidden());
        }
    }

    // Two topics: the picture and the top row answer; the empty middle row does not.
    cell->fillHottestTopicArray(topics(2), true);
    // The handlers are called directly, so the answer of row 2 is tested even though its button is
    // hidden and could not be tapped.
    cell->leftTopicTaped();
    cell->rightTopicButtonTaped(*cell->rowButton(1));
    cell->rightTopicButtonTaped(*cell->rowButton(2));
    EXPECT_EQ(owner->tapped, (std::vector<std::string>{"话题0", "话题1"}));
    auto recorded = events();
    // Guards the index size() - 2 below, which would wrap around on a shorter list. As the picture
    // and link 1 must be the last two events, the empty row has recorded none.
    ASSERT_GE(recorded.size(), 2u);
    EXPECT_EQ(recorded[recorded.size() - 2], (kiv_test::Event{"hotPage", R"({"version_2":"hotTopicPicture"})"}));
    EXPECT_EQ(recorded.back(), (kiv_test::Event{"hotPage", R"({"version_2":"hotTopicTextLink1"})"}));

    // Showing and hiding the title moves the picture by 28 points and back.
    cell->fillHottestTopicArray(topics(4), false);
    // Refilling changes constraints, and the frame follows at the next layout pass. Without this
    // call the old position would be read.
    cell->layoutIfNeeded();
    double shown = cell->leftImageView()->frame().origin.y;
    cell->fillHottestTopicArray(topics(4), true);
    cell->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(shown - cell->leftImageView()->frame().origin.y, 28);
    EXPECT_TRUE(cell->titleLabel()->isHidden());
}

// --- Recommended trends row -------------------------------------------------------------------------

TEST_F(PiecesTest, RecommendedRowFillsTwoCardsAndOpensTheTappedOne)
{
    class TrendOwner final : public XQTrendsRecommendCellDelegate {
    public:
        void showTrendsDetail(const ATTrendModel& trend) override { opened.push_back(trend.trendId); }
        std::vector<int64_t> opened;
    };
    auto owner = std::make_shared<TrendOwner>();
    auto row = XQTrendsRecommendCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "r");
    row->setDelegate(owner);
    auto left = trend(1, 1);
    // Zero is shown differently for the two counters: no likes leaves the label empty, while no
    // replies prints "0".
    left->fav = 0;
    left->reply = 0;
    auto right = trend(2, 1);
    right->fav = 12;
    right->reply = 3;
    // A single group entry is enough to bring up the vip image, and the left card, which is not
    // given one, has to keep it hidden.
    right->userInfo.group.emplace_back();
    row->loadData1(left, 0);
    row->loadData2(right, 1);
    place(row, 375);
    EXPECT_EQ(row->card(1).favNumLabel->text(), "");
    EXPECT_EQ(row->card(1).replyNumLabel->text(), "0");
    EXPECT_EQ(row->card(2).favNumLabel->text(), "12");
    EXPECT_FALSE(row->card(2).vipImageView->isHidden());
    EXPECT_TRUE(row->card(1).vipImageView->isHidden());

    // The right card is tapped first, so the order 2, 1 shows that each card reports its own
    // trend.
    ASSERT_TRUE(kit::testing::tap(row->card(2).trendsView));
    ASSERT_TRUE(kit::testing::tap(row->card(1).trendsView));
    EXPECT_EQ(owner->opened, (std::vector<int64_t>{2, 1}));

    // Type 1 is a video (its cover), any other type a picture trend: the reused card asks for the
    // new trend's own first picture, never keeping the one before.
    for (int32_t type : {0, 2, 5, 7}) {
        SCOPED_TRACE(type);
        auto other = trend(30 + type, 1);
        other->type = type;
        row->loadData1(other, 0);
        EXPECT_FALSE(row->card(1).trendsImageView->isHidden());
        auto asked = imageViewUrl(*row->card(1).trendsImageView);
        ASSERT_TRUE(asked);
        EXPECT_NE(asked->find("t" + std::to_string(30 + type) + "_0.jpg"), std::string::npos) << *asked;
    }
    // With no pictures to fall back on, the cover has to come from the video address.
    auto video = trend(39, 0);
    video->type = 1;
    video->videoUrl = "http://127.0.0.1:9/v39.mp4";
    row->loadData1(video, 0);
    auto cover = imageViewUrl(*row->card(1).trendsImageView);
    ASSERT_TRUE(cover);
    EXPECT_NE(cover->find("v39.mp4"), std::string::npos) << *cover;

    // Hides the right card when a row has a single trend. The vip image shown by the earlier fill
    // has to go as well, and a later loadData2 must bring the card back, since rows are reused.
    row->hiddenLoadData2();
    EXPECT_TRUE(row->card(2).trendsView->isHidden());
    EXPECT_TRUE(row->card(2).vipImageView->isHidden());
    row->loadData2(right, 1);
    EXPECT_FALSE(row->card(2).trendsView->isHidden());
}

// --- Hot grid tile ----------------------------------------------------------------------------------

TEST_F(PiecesTest, GridTileSwapsItsSeparatorsByRowAndLikesMoveTheCountByOne)
{
    // Records the model's like state at the moment of the call, which shows whether the tile
    // changes the model before or after telling its host.
    class LikeOwner final : public XQTrendsHotListCellDelegate {
    public:
        void fav(const std::shared_ptr<ATTrendModel>& model) override { liked.push_back(model->isFav); }
        std::vector<int32_t> liked;
    };
    auto tile = XQTrendsHotListCell::create();
    // These are the measures at 375: half the screen is 187.5 and the picture is (375 - 50) / 2 =
    // 162.5.
    tile->setFrame({0, 0, 187.5, tileHeight(162.5)});
    window_->addSubview(tile);
    auto model = trend(9, 1);
    model->fav = 0;
    model->reply = 0;
    uint64_t broken = kit::AutoLayout::brokenConstraintCount();
    // Row parity moves the bottom separator to the other side, again and again on the same tile.
    struct Place {
        int64_t row;
        bool rightLineShown;
        double lineX;
    };
    for (const Place& p : {Place{0, true, -15}, Place{1, false, 15}, Place{2, true, -15}, Place{3, false, 15}}) {
        SCOPED_TRACE(p.row);
        tile->fillModel(model, p.row);
        tile->layoutIfNeeded();
        EXPECT_EQ(!tile->rightLine()->isHidden(), p.rightLineShown);
        EXPECT_DOUBLE_EQ(tile->bottomLine()->frame().origin.x, p.lineX);
    }
    // The line is tied to one side or the other. A swap that left the old tie active beside the
    // new one would ask for two positions at once and raise this count.
    EXPECT_EQ(kit::AutoLayout::brokenConstraintCount(), broken) << "one horizontal tie at a time";
    EXPECT_EQ(tile->favNumLabel()->text(), "");
    EXPECT_EQ(tile->replyNumLabel()->text(), "0");

    // Without a host the like still shows and is recorded.
    tile->favTaped();
    EXPECT_EQ(tile->favNumLabel()->text(), "1");
    // The tile works on the shared model it was filled with, so the like is visible to whoever
    // else holds that model.
    EXPECT_EQ(model->fav, 1);
    EXPECT_TRUE(tile->favButton()->isSelected());
    EXPECT_EQ(events().back(), (kiv_test::Event{"trendsDetail", R"({"version_1":"favor"})"}));

    auto owner = std::make_shared<LikeOwner>();
    tile->setDelegate(owner);
    tile->favTaped();
    // After a tap the label prints "0", whereas a fill with no likes leaves it empty.
    EXPECT_EQ(tile->favNumLabel()->text(), "0");
    EXPECT_EQ(model->fav, 0);
    // The host hears of the second tap alone, and by then isFav is already 0: the model is updated
    // before the call, and the earlier like is not reported late.
    EXPECT_EQ(owner->liked, (std::vector<int32_t>{0}));

    // A liked trend that the server counted as 0 never goes below 0.
    model->isFav = 1;
    model->fav = 0;
    // The fill is needed for the tile to take up the changed state. The tap then removes the like,
    // and taking 1 from 0 would give -1 without the lower bound.
    tile->fillModel(model, 0);
    tile->favTaped();
    EXPECT_EQ(model->fav, 0);
    EXPECT_EQ(tile->favNumLabel()->text(), "0");
}

} // namespace
