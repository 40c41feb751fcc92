// The trend picture pager and tagged picture view, the trend card and its two-card row, and the
// topic list row.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Trends/TrendsFixture.h"

#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "View/Base/XQTagLabel.h"
#include "View/Base/XQSingleImageView.h"
#include "View/Trends/XQTrendsImageView.h"
#include "View/Trends/XQTrendsNewsDoubleListCell.h"
#include "View/Trends/XQTrendsSingleView.h"
#include "View/Trends/XQTrendsTopicListCell.h"
#include "core/ScreenRouter.h"
#include "tests/support/NamedScreen.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "ui/XQEnlargeEdgeButton.h"
#include "kit/ui/ScrollView.h"
#include "ui/XQFollowButtonController.h"
#include "ui/XQFollowButtonView.h"

namespace {

using trends_test::TrendsTest;

// Drives the trend views directly: each test builds a view, fills it with a model from the
// fixture's builders, and reads back frames, texts and the model's own fields. Taps and scrolls go
// through the fixture's window, and what leaves a view is caught by small recording delegates, a
// stub screen or the list of events. Likes are sent to the sandbox server, so those tests wait for
// the request and then for its answer to come back into the model. The geometry tests change the
// main screen, which all views share, and set it back to the standard size when done.
class TagOwner final : public XQTrendsImageViewDelegate {
public:
    void tagsTaped(const ATTagModel& tag) override { tapped.push_back(tag.tagName); }
    std::vector<std::string> tapped;
};

class PreviewHost final : public kit::ViewController, public kit::ViewControllerPreviewingDelegate {
public:
    // Keeps the view that was pressed, so a test can tell which picture the preview came from. It
    // hands back a real controller because the press is checked for a non-null result.
    std::shared_ptr<kit::ViewController> previewingContextViewControllerForLocation(
        kit::ViewControllerPreviewing& context, kit::Point) override
    {
        pressed = context.sourceView();
        return kit::create<kit::ViewController>();
    }
    // Counts commits only; the controller it is given is not looked at, and nothing is pushed.
    void previewingContextCommitViewController(kit::ViewControllerPreviewing&,
                                               const std::shared_ptr<kit::ViewController>&) override
    {
        ++commits;
    }
    std::shared_ptr<kit::View> pressed;
    int commits = 0;
};

// Keeps the ids in the order they were opened, so one comparison with a vector shows both which
// trend was opened and that no second call came.
class RowOwner final : public XQTrendsNewsDoubleListCellDelegate {
public:
    void showTrendsDetail(int64_t trendId) override { opened.push_back(trendId); }
    std::vector<int64_t> opened;
};

// --- Tagged picture view ---------------------------------------------------------------------------

TEST_F(TrendsTest, TagLabelsSitOnTheAreaThePictureCovers)
{
    // In each row the tag's point is its fraction of the view's own size. The label's top is 10
    // above that point, and a label of direction 0 starts 10 to its right. For a tag at (0.1, 0.5)
    // in the 300 by 400 view the point is (30, 200), which gives a label at (40, 190).
    struct Case {
        const char* what;
        kit::Size view;
        int32_t width, height;
        bool posts;
        ATTagModel tag;
        double expectedX; // NaN: x = point - label width - 10
        double pointX, expectedY;
    };
    // A label of direction 1 ends 10 before its point, so its left edge depends on how wide the
    // text is drawn and cannot be written as a number here. NaN marks such a row, and pointX is
    // read only there.
    const double kRight = std::nan("");
    std::vector<Case> cases = {
        {"square view, portrait picture, right", {300, 300}, 600, 1200, false, tag("AJ1", 0.5, 0.5, 0), 160, 150, 140},
        {"square view, portrait picture, left",
         {300, 300},
         600,
         1200,
         false,
         tag("AJ1", 0.5, 0.5, 1),
         kRight,
         150,
         140},
        {"square view, landscape picture", {300, 300}, 1200, 600, false, tag("椰子", 0.25, 0.5, 0), 85, 75, 140},
        {"square view, square picture", {300, 300}, 800, 800, false, tag("球鞋", 0.5, 0.2, 0), 160, 150, 50},
        {"tall view, whole view", {300, 400}, 600, 1200, false, tag("Yeezy", 0.1, 0.5, 0), 40, 30, 190},
        {"post, whole square view", {300, 300}, 600, 1200, true, tag("潮牌", 0.5, 0.5, 0), 160, 150, 140},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = XQSingleImageView::initWithFrame({0, 0, c.view.width, c.view.height});
        ATImageModel image = picture("p", c.width, c.height);
        // One tag per picture, so the label at index 0 can only belong to the tag of this row.
        image.tagList = {c.tag};
        view->updateWithUrl(image.url, image, c.posts);
        auto labels = view->shownTagLabels();
        ASSERT_EQ(labels.size(), 1u);
        kit::Rect f = labels[0]->frame();
        // NaN is not equal even to itself, so the marker has to be found with isnan. With a label
        // 50 wide and the point at 150, the left edge would be 150 - 50 - 10 = 90.
        double x = std::isnan(c.expectedX) ? c.pointX - f.size.width - 10 : c.expectedX;
        EXPECT_DOUBLE_EQ(f.origin.x, x);
        EXPECT_DOUBLE_EQ(f.origin.y, c.expectedY);
        EXPECT_EQ(labels[0]->text(), c.tag.tagName);
        EXPECT_EQ(labels[0]->direction(), c.tag.direction);
        EXPECT_TRUE(labels[0]->isDotAnimating());
    }
}

TEST_F(TrendsTest, APictureShowsAtMostSixTagsAndAReplacedPictureStopsItsDots)
{
    auto view = XQSingleImageView::initWithFrame({0, 0, 300, 300});
    ATImageModel image = picture("p", 800, 800);
    // Eight tags are two more than the view shows. The texts are numbered, so the last label tells
    // which ones were kept: 0 to 5, the first six in list order.
    for (int i = 0; i < 8; ++i)
        image.tagList.push_back(tag("标签" + std::to_string(i), 0.1 * i, 0.1, 0));
    view->updateWithUrl(image.url, image, false);
    // This copy of the list keeps the first labels alive after the view has let go of them, which
    // is what allows their dots to be checked after the second update.
    auto shown = view->shownTagLabels();
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown.back()->text(), "标签5");

    ATImageModel plain = picture("q", 800, 800);
    view->updateWithUrl(plain.url, plain, false);
    EXPECT_TRUE(view->shownTagLabels().empty());
    // The picture was replaced by one without tags, so the old label must have been told to stop
    // and not merely taken off the view.
    EXPECT_FALSE(shown[0]->isDotAnimating());

    // A view whose container index is above 6 has no labels.
    view->setTag(7);
    // This is the same picture that gave six labels above, so the container index is the only
    // thing that can keep them away.
    view->updateWithUrl(image.url, image, false);
    EXPECT_TRUE(view->shownTagLabels().empty());
}

// --- Picture pager -----------------------------------------------------------------------------------

TEST_F(TrendsTest, PagerShowsAtMostSixPicturesWithThumbnailsAndTheSelectedOne)
{
    auto pager = XQTrendsImageView::init();
    const double W = pager->imageWidth(), H = pager->imageHeight(), s = pager->thumbnailSide();
    EXPECT_DOUBLE_EQ(W, kMarginManager().detailTrendsWidth);
    // Six thumbnails stand in one row with five gaps of 5 between them, and 6s + 25 = W. A pager
    // 355 wide would have thumbnails of 55.
    EXPECT_DOUBLE_EQ(s, (W - 25) / 6);
    // The height is the picture, then a gap of 5, then the row of thumbnails, whatever the number
    // of pictures will be.
    EXPECT_EQ(pager->frame(), (kit::Rect{0, 0, W, H + s + 5}));

    // One picture more than the pager takes, with the third one chosen before the pager sees the
    // trend, so the update itself has to bring the page and the frame into place.
    auto seven = trend(1, 7);
    seven->selectedIndex = 2;
    pager->updateImageUrlArray(urlsOf(*seven), seven);
    EXPECT_EQ(pager->urlArray().size(), 6u);
    EXPECT_EQ(pager->contentScrollView()->subviews().size(), 6u);
    EXPECT_EQ(pager->contentScrollView()->contentSize(), (kit::Size{6 * W, H}));
    // Pages are W apart and thumbnails s + 5 apart, so index 2 puts the offset at 2W and the frame
    // at 2(s + 5).
    EXPECT_DOUBLE_EQ(pager->contentScrollView()->contentOffset().x, 2 * W);
    EXPECT_DOUBLE_EQ(pager->focusView()->frame().origin.x, 2 * (s + 5));
    EXPECT_EQ(pager->focusView()->superview(), pager);
    // The sixth thumbnail starts after five steps of s + 5 and ends at 6s + 25, which is exactly
    // W.
    EXPECT_EQ(pager->smallImageArray()[5]->frame(), (kit::Rect{5 * (s + 5), H + 5, s, s}));
    EXPECT_EQ(pager->currentImageView(), pager->bigImageArray()[2]);

    // A selection beyond the pictures leaves the offset and the frame as they were.
    auto three = trend(2, 3);
    // Index 5 was valid for the six pictures above but is out of range for three. The pager must
    // not scroll to a page that does not exist.
    three->selectedIndex = 5;
    pager->updateImageUrlArray(urlsOf(*three), three);
    EXPECT_DOUBLE_EQ(pager->contentScrollView()->contentOffset().x, 2 * W);
    EXPECT_DOUBLE_EQ(pager->focusView()->frame().origin.x, 2 * (s + 5));
    // The reused pager stayed at index 2 from the trend before. A new one has no earlier position,
    // so the same trend leaves it at 0.
    auto fresh = XQTrendsImageView::init();
    fresh->updateImageUrlArray(urlsOf(*three), three);
    EXPECT_DOUBLE_EQ(fresh->contentScrollView()->contentOffset().x, 0);
    EXPECT_DOUBLE_EQ(fresh->focusView()->frame().origin.x, 0);
}

TEST_F(TrendsTest, PagerSizesASinglePictureByItsShape)
{
    // A height of 0 in the table stands for the pager's usual picture height H; a positive one is
    // multiplied by W.
    struct Case {
        int32_t width, height;
        double expectedHeight; // in units of W (0: H)
    };
    // Only the 800 by 400 picture gets a height of its own, 400 / 800 = 0.5 of the width. The
    // square and the upright one keep H, and so do the extreme shapes: 800 by 1 would otherwise be
    // a strip only W / 800 high.
    for (Case c : {Case{800, 400, 0.5}, Case{1, 400, 0}, Case{800, 1, 0}, Case{400, 800, 0}, Case{800, 800, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto pager = XQTrendsImageView::init();
        auto one = trend(3, 0);
        one->images = {picture("one", c.width, c.height)};
        pager->updateImageUrlArray(urlsOf(*one), one);
        double expected = c.expectedHeight > 0 ? pager->imageWidth() * c.expectedHeight : pager->imageHeight();
        EXPECT_DOUBLE_EQ(pager->bigImageArray()[0]->frame().size.height, expected);
        // With a single picture there is nothing to choose between, so neither the thumbnail nor
        // the selection frame is put into a view, though the thumbnail object still exists.
        EXPECT_EQ(pager->smallImageArray()[0]->superview(), nullptr);
        EXPECT_EQ(pager->focusView()->superview(), nullptr);
    }
}

TEST_F(TrendsTest, PagerFollowsThumbnailTapsAndDragsIntoTheTrend)
{
    auto pager = XQTrendsImageView::init();
    auto four = trend(4, 4);
    pager->updateImageUrlArray(urlsOf(*four), four);
    // The pager has to be in a window and laid out before a tap can be delivered to a thumbnail.
    window_->addSubview(pager);
    settle();
    const double W = pager->imageWidth(), s = pager->thumbnailSide();

    ASSERT_TRUE(kit::testing::tap(pager->smallImageArray()[3]));
    // The selection is written into the trend by the tap itself, before the pages have finished
    // sliding.
    EXPECT_EQ(four->selectedIndex, 3);
    // While the pages slide after a thumbnail tap, the frame ignores the scrolling.
    advance(0.3);
    settle();
    // Both positions are the end of an animation, so they are compared with a small tolerance
    // instead of exactly.
    EXPECT_NEAR(pager->focusView()->frame().origin.x, 3 * (s + 5), 1e-6);
    EXPECT_NEAR(pager->contentScrollView()->contentOffset().x, 3 * W, 1e-6);

    // A drag moves the frame along; resting on a page selects it.
    pager->contentScrollView()->setContentOffset({1.5 * W, 0});
    // One and a half pages is one and a half thumbnail steps: the frame stands midway between the
    // second and the third thumbnail. The trend's selection is not written by this movement but by
    // coming to rest.
    EXPECT_DOUBLE_EQ(pager->focusView()->frame().origin.x, 1.5 * (s + 5));
    pager->contentScrollView()->setContentOffset({W, 0});
    // The offset was set from code, so the end of the drag is reported by hand. At offset W the
    // page is W / W = 1.
    pager->scrollViewDidEndDecelerating(*pager->contentScrollView());
    EXPECT_EQ(four->selectedIndex, 1);
}

TEST_F(TrendsTest, PagerDeliversTagTapsAndOpensTheBrowserOnThePicture)
{
    kit::Json browserParameters;
    // The stub stands in for the browser and keeps the parameters it was opened with. It writes to
    // a local variable of this test, so it must not be called once the test has ended; the reset
    // at the bottom is there for that.
    ScreenRouter::shared().registerScreen("VQBPhotoBrowser", [&](const kit::Json& parameters) {
        browserParameters = parameters;
        return kit::create<kit::ViewController>();
    });
    auto pager = XQTrendsImageView::init();
    auto owner = std::make_shared<TagOwner>();
    pager->setDelegate(owner);
    auto seven = trend(5, 7);
    seven->images[0].tagList = {tag("AJ1 黑脚趾", 0.5, 0.5, 0)};
    pager->updateImageUrlArray(urlsOf(*seven), seven);
    // Moving the pager down by 100 makes its own coordinates differ from the window's, so a
    // missing conversion would show.
    pager->setFrame({0, 100, pager->frame().size.width, pager->frame().size.height});
    root_->view()->addSubview(pager);
    settle();

    auto label = pager->bigImageArray()[0]->shownTagLabels().at(0);
    kit::Rect inPager = label->convertRect(label->bounds(), pager.get());
    kit::Point centre{inPager.origin.x + inPager.size.width / 2, inPager.origin.y + inPager.size.height / 2};
    // The label lies over the picture, and the touch must reach the label first; otherwise a tap
    // on the tag would open the browser.
    EXPECT_EQ(pager->hitTest(centre), label);
    ASSERT_TRUE(kit::testing::tap(label));
    EXPECT_EQ(owner->tapped, std::vector<std::string>{"AJ1 黑脚趾"});

    // The point (20, 20) is in the picture's upper left corner, away from the label that starts
    // right of the middle. It is converted to window coordinates because tapAt works on the
    // window.
    kit::testing::tapAt(window_, pager->convertPoint({20, 20}, nullptr));
    settle();
    // The variable stays a JSON null until the stub is called, so this also shows that the screen
    // was opened at all.
    ASSERT_TRUE(browserParameters.is_object());
    // The browser gets the six pictures the pager shows, not the seven the trend carries.
    EXPECT_EQ(browserParameters["photoURLs"].size(), 6u);
    EXPECT_EQ(browserParameters["initialPageIndex"].get<int64_t>(), 0);
    EXPECT_EQ(events().back(), (kiv_test::Event{"trendsDetail", R"({"version_1":"enterPhoto"})"}));
    ScreenRouter::shared().resetForTesting();
}

// --- Trend card and two-card row -----------------------------------------------------------------------

TEST_F(TrendsTest, CardGeometryFollowsTheScreenWidth)
{
    // A card is half the screen wide and its height is width / 2 - 20 + 58 + 44: the picture with
    // margins of 10, the head above it and the foot below. At 320 that is 160 - 20 + 102 = 242.
    struct Case {
        kit::Screen::Preset preset;
        double width, picture, cardHeight, nameFont;
    };
    for (Case c : {Case{kit::Screen::Preset::compact, 320, 140, 242, 12},
                   Case{kit::Screen::Preset::standard, 375, 167, 269.5, 12},
                   Case{kit::Screen::Preset::large, 414, 187, 289, 14.4}}) {
        SCOPED_TRACE(c.width);
        // The screen has to be set before the card is made, since the expected sizes and the
        // name's font belong to that screen.
        kit::Screen::configureMain(c.preset);
        auto card = XQTrendsSingleView::initWithType(0);
        card->setFrame({0, 0, c.width / 2, c.width / 2 - 20 + 58 + 44});
        EXPECT_DOUBLE_EQ(card->frame().size.height, c.cardHeight);
        window_->addSubview(card);
        card->fillModel(trend(6, 1));
        card->layoutIfNeeded();
        // At 375 the half width less the margins is 167.5, but the picture is 167 on each side.
        // The card's height keeps the half point, 269.5.
        EXPECT_EQ(card->trendsImageView()->frame(), (kit::Rect{10, 58, c.picture, c.picture}));
        EXPECT_EQ(card->userIconImageView()->frame(), (kit::Rect{10, 10, 38, 38}));
        // The badge overlaps the portrait's lower right corner: the portrait ends at 48, the badge
        // runs from 40.5 to 50.5.
        EXPECT_EQ(card->vipImageView()->frame(), (kit::Rect{40.5, 40.5, 10, 10}));
        EXPECT_DOUBLE_EQ(card->favButton()->frame().origin.x, 15);
        EXPECT_DOUBLE_EQ(card->favButton()->frame().origin.y, 58 + c.picture + 13);
        auto follow = card->followButtonController()->followButtonView()->frame();
        // The button is checked by its right edge, which must meet the card's edge whatever the
        // button's own width is.
        EXPECT_DOUBLE_EQ(follow.origin.x + follow.size.width, c.width / 2);
        EXPECT_EQ(card->bottomLine()->frame(), (kit::Rect{0, c.cardHeight - 0.5, c.width / 2, 0.5}));
        // The name is drawn at 12 on the two narrower screens and at 12 × 1.2 = 14.4 on the
        // widest.
        EXPECT_DOUBLE_EQ(card->userNameLabel()->font().pointSize(), c.nameFont);
        card->removeFromSuperview();
    }
    // The loop ends on the large screen, and the setting outlives the cards, so the standard one
    // is put back.
    kit::Screen::configureMain(kit::Screen::Preset::standard);
    auto right = XQTrendsSingleView::initWithType(1);
    // Type 1 is the right-hand card of a row. The line that divides the two cards belongs to the
    // left one, type 0.
    EXPECT_TRUE(right->rightLine()->isHidden());
    EXPECT_FALSE(XQTrendsSingleView::initWithType(0)->rightLine()->isHidden());
}

TEST_F(TrendsTest, CardLikesAtOnceAndRollsBackWhatTheServerRefuses)
{
    sandbox();
    auto card = XQTrendsSingleView::initWithType(0);
    window_->addSubview(card);
    auto liked = trend(2001, 1); // a trend of the sample data
    liked->fav = 0;
    card->fillModel(liked);
    // A filled card leaves the count blank at zero. After a like is taken back by a tap it reads
    // "0" instead, as checked further down.
    EXPECT_EQ(card->favNumLabel()->text(), "");

    card->favTaped();
    // These checks come before any waiting, so they see what the tap changed by itself, not what
    // the server answered.
    EXPECT_EQ(card->favNumLabel()->text(), "1");
    EXPECT_TRUE(card->favButton()->isSelected());
    EXPECT_EQ(liked->isFav, 1);
    ASSERT_TRUE(waitFor([&] { return sentParams("/trend/addFav").size() == 1; }));
    // Lets the answer arrive. The count must still be 1 afterwards: an accepted like is neither
    // undone nor counted twice.
    settle();
    EXPECT_EQ(card->favNumLabel()->text(), "1");

    card->favTaped();
    EXPECT_EQ(card->favNumLabel()->text(), "0");
    EXPECT_EQ(liked->fav, 0);
    ASSERT_TRUE(waitFor([&] { return sentParams("/trend/delFav").size() == 1; }));

    // A trend the server does not know: the like is refused, undone, and the message shown.
    auto unknown = trend(987654, 1);
    unknown->fav = 4;
    card->fillModel(unknown);
    card->favTaped();
    EXPECT_EQ(card->favNumLabel()->text(), "5");
    // The tap has already raised the count to 5, so the wait ends only when the refusal has put
    // the model back.
    ASSERT_TRUE(waitFor([&] { return unknown->isFav == 0; }));
    EXPECT_EQ(unknown->fav, 4);
    EXPECT_EQ(card->favNumLabel()->text(), "4");
    EXPECT_FALSE(card->favButton()->isSelected());
    auto toasts = KQUtil::recentToasts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back(), "内容不存在或已被删除");

    // A failed request is undone as well.
    sandbox_->server().setFault("/trend/addFav", sandbox::Fault{sandbox::Fault::Kind::http500});
    // The second tap left this trend at a count of 0 and not liked, so the failed request has to
    // go from 0 to 1 and back to 0.
    card->fillModel(liked);
    card->favTaped();
    EXPECT_EQ(liked->fav, 1);
    ASSERT_TRUE(waitFor([&] { return liked->isFav == 0; }));
    EXPECT_EQ(liked->fav, 0);
}

TEST_F(TrendsTest, CardShowsVideoCoversAndHidesTheFollowButtonForGuestsAndOwnTrends)
{
    auto card = XQTrendsSingleView::initWithType(0);
    auto video = trend(8, 2);
    video->type = 1;
    video->videoUrl = "http://127.0.0.1:9/v.mp4";
    card->fillModel(video);
    // The same button view is read after each later fill, so the checks also show that a reused
    // card updates it both ways.
    auto follow = card->followButtonController()->followButtonView();
    EXPECT_TRUE(follow->isHidden()); // nobody logged in
    // For a guest the tap changes nothing, not even for a moment, so there is nothing to wait for.
    card->favTaped();
    EXPECT_EQ(video->isFav, 0);

    sandbox(10001);
    card->fillModel(video);
    EXPECT_FALSE(follow->isHidden());
    // The third argument is the trend's owner, here the same id as the viewer who was logged in
    // above.
    card->fillModel(trend(9, 1, 10001)); // the viewer's own trend
    EXPECT_TRUE(follow->isHidden());
}

TEST_F(TrendsTest, TwoCardRowHidesAMissingCardAndOpensTappedTrendsForMembers)
{
    auto row = XQTrendsNewsDoubleListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                         XQTrendsNewsDoubleListCell::kReuseIdentifier);
    auto owner = std::make_shared<RowOwner>();
    row->setDelegate(owner);
    const auto& margins = kMarginManager();
    row->setFrame({0, 0, kScreenSize().width, margins.recommendTrendsHeight});
    window_->addSubview(row);
    auto left = trend(21, 1), right = trend(22, 1);
    // The row is filled without a right trend, as for the last row of an odd number of trends.
    row->fillWithLeftModel(left, nullptr);
    row->layoutIfNeeded();
    EXPECT_FALSE(row->leftView()->isHidden());
    EXPECT_TRUE(row->rightView()->isHidden());
    // The hidden card keeps its place in the right half, so a later fill only has to show it
    // again.
    EXPECT_EQ(row->rightView()->frame(), (kit::Rect{margins.recommendTrendsWidth, 0, margins.recommendTrendsWidth,
                                                    margins.recommendTrendsHeight}));

    row->fillWithLeftModel(left, right);
    // The tap is delivered, which the assertion requires; it is the row that decides not to pass
    // it on.
    ASSERT_TRUE(kit::testing::tap(row->rightView()->trendsImageView()));
    EXPECT_TRUE(owner->opened.empty()); // a guest's tap does nothing

    sandbox(10001);
    ASSERT_TRUE(kit::testing::tap(row->rightView()->trendsImageView()));
    // A single entry proves both that the member's tap came through and that the guest's tap was
    // not kept for later.
    EXPECT_EQ(owner->opened, std::vector<int64_t>{22});
    EXPECT_EQ(events().back(), (kiv_test::Event{"trendsDetail", R"({"version_2":"moreTrends"})"}));
}

// --- Topic list row ----------------------------------------------------------------------------------

ATTopicsModel topic(const std::string& intro, int trends)
{
    ATTopicsModel model;
    model.title = "晒出你的第一双AJ";
    model.intro = intro;
    model.num = 0;
    for (int i = 0; i < trends; ++i) {
        ATTrendModel t;
        // The second trend gets no picture, so a topic of two or more trends has one picture place
        // with nothing to load.
        if (i != 1) {
            ATImageModel image;
            image.url = "http://127.0.0.1:9/topic" + std::to_string(i) + ".jpg";
            t.images.push_back(image);
        }
        model.list.push_back(t);
    }
    return model;
}

double rowHeight(const std::shared_ptr<XQTrendsTopicListCell>& row)
{
    // Asks the constraints for the smallest height that satisfies them. The row needs no frame for
    // this, so the result depends on its content and on the screen only.
    return kit::AutoLayout::systemLayoutSizeFittingSize(*row->contentView(), kit::AutoLayout::compressedSize).height;
}

TEST_F(TrendsTest, TopicRowHeightFollowsTheIntroductionAndTheScreenWidth)
{
    struct Case {
        kit::Screen::Preset preset;
        double side, withIntro, withoutIntro;
    };
    // Four pictures share the width less 38, that is two margins of 10 and three gaps of 6: (375 -
    // 38) / 4 = 84.25. The row is 96.5 higher than a picture with an introduction and 74.5
    // without, so the introduction takes 22.
    for (Case c : {Case{kit::Screen::Preset::compact, 70.5, 167, 145},
                   Case{kit::Screen::Preset::standard, 84.25, 180.75, 158.75},
                   Case{kit::Screen::Preset::large, 94, 190.5, 168.5}}) {
        kit::Screen::configureMain(c.preset);
        auto row = XQTrendsTopicListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                        XQTrendsTopicListCell::kHeightReuseIdentifier);
        EXPECT_DOUBLE_EQ(row->width(), c.side);
        row->fillModel(topic("球鞋爱好者的聚集地", 4));
        EXPECT_DOUBLE_EQ(rowHeight(row), c.withIntro);
        row->fillModel(topic("", 4));
        EXPECT_DOUBLE_EQ(rowHeight(row), c.withoutIntro);
        EXPECT_TRUE(row->introLabel()->isHidden());
        // The participants' line hangs from a different view when there is no introduction. Only
        // one of its top constraints may be installed at a time, or the two would contradict each
        // other.
        EXPECT_EQ(row->installedJoinTopConstraintCount(), 1u);
        // The same row is filled again, as when a table reuses it. The height must come back in
        // full, and having two trends instead of four does not change it.
        row->fillModel(topic("又有了介绍", 2));
        EXPECT_DOUBLE_EQ(rowHeight(row), c.withIntro);
        EXPECT_FALSE(row->introLabel()->isHidden());
    }
    kit::Screen::configureMain(kit::Screen::Preset::standard);
}

TEST_F(TrendsTest, TopicRowShowsItsPicturesAndParticipants)
{
    auto row = XQTrendsTopicListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                    XQTrendsTopicListCell::kReuseIdentifier);
    row->setFrame({0, 0, 375, 181});
    window_->addSubview(row);
    row->fillModel(topic("", 2));
    row->layoutIfNeeded();
    EXPECT_EQ(row->joinNumberLabel()->text(), "0 参与");
    EXPECT_FALSE(row->imageViewAt(1)->isHidden());
    EXPECT_FALSE(row->imageViewAt(2)->isHidden()); // a trend without pictures keeps the grey place
    EXPECT_TRUE(row->imageViewAt(3)->isHidden());
    EXPECT_TRUE(row->imageViewAt(4)->isHidden());
    // The second place starts after the margin, one picture and one gap: 10 + 84.25 + 6 = 100.25.
    EXPECT_DOUBLE_EQ(row->imageViewAt(2)->frame().origin.x, 10 + row->width() + 6);
    EXPECT_DOUBLE_EQ(row->titleLabel()->center().x, 187.5);

    // Force touch: nothing registers on a device without it; with it, the four pictures do.
    auto host = kit::create<PreviewHost>();
    row->registerForceTouch(host);
    EXPECT_EQ(kit::Previewing::registrationCount(), 0u);
    kit::Previewing::setForceTouchAvailableForTesting(true);
    row->registerForceTouch(host);
    EXPECT_EQ(kit::Previewing::registrationCount(), 4u);
    // All four pictures are registered, even the third, which is hidden for a topic of two trends.
    // The second argument makes the press go through to the commit counted below.
    EXPECT_NE(kit::Previewing::pressForTesting(row->imageViewAt(3), true), nullptr);
    EXPECT_EQ(host->pressed, row->imageViewAt(3));
    EXPECT_EQ(host->commits, 1);
}

} // namespace
