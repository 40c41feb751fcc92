// The clock-in views on their own: the ranking row, the marquee row, the header's check-in, the
// reminder control with its time wheel, and the summary tiles.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/ClockIn/ClockInFixture.h"

#include "View/Base/XQTurnNumberView.h"
#include "View/Base/XQUserAvatorView.h"
#include "View/ClockIn/XQClockInAlertPickerView.h"
#include "View/ClockIn/XQClockInMainPageHeaderView.h"
#include "View/ClockIn/XQClockInUserRankCell.h"
#include "View/ClockIn/XQMarqueeCell.h"
#include "View/Base/XQClockInTextView.h"
#include "Util/VexorConstants.h"
#include "kit/base/NotificationCenter.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Switch.h"

namespace clockin_test {
namespace {

using kiv_test::tapView;

// Puts one view at a time straight into the inherited window, with no page controller around it,
// and fills it from models built in the test. The tests then move the clock with advance() and
// read labels, frames, delegate reports and recorded events. Waits are given as exact times, so a
// changed animation length in a view shows up here as a failure.
class ClockInViewsTest : public ClockInTest {
protected:
    // A view shown alone in the host window, laid out.
    template <class V> std::shared_ptr<V> host(std::shared_ptr<V> view, kit::Rect frame)
    {
        // The frame is set before the view is added and laid out, so that the layout pass works
        // with the test's size. Views hosted earlier stay in the window and a later one lies over
        // them: a view that still has to be tapped must not be covered. The result keeps its own
        // type V, so a test can host and use a view in one expression.
        view->setFrame(frame);
        window_->addSubview(view);
        window_->layoutIfNeeded();
        settle();
        return view;
    }
};

// Keeps the reports in the order they come, each with its clock time, so that one vector proves
// both the order and the gap between tap and confirmation.
class HeaderReports final : public XQClockInMainPageHeaderViewDelegate {
public:
    void clockInMainPageHeaderViewWillConfirm() override { calls.push_back({"will", kit::Clock::now()}); }
    void clockInMainPageHeaderViewDidConfirm() override { calls.push_back({"did", kit::Clock::now()}); }
    std::vector<std::pair<std::string, double>> calls;
};

// Keeps one entry per report: an empty vector proves silence, and {true, false} proves two flips
// with no double report.
class SwitchReports final : public XQClockInAlertPickerViewDelegate {
public:
    void clockInAlertPickerViewDidSwitch(bool on) override { flips.push_back(on); }
    std::vector<bool> flips;
};

TEST_F(ClockInViewsTest, RankRowShowsTheStandingWithTheRanksTypeByItsDigits)
{
    // These first checks read the texts of a row that has not been filled yet.
    auto cell = host(XQClockInUserRankCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "r"), {0, 0, 375, 50});
    EXPECT_EQ(cell->nameLabel()->text(), "用户名");
    EXPECT_EQ(cell->totalLabel()->text(), "累计 天");
    EXPECT_EQ(cell->dayAppendLabel()->text(), "天");
    EXPECT_EQ(cell->constantLabel()->text(), "");
    struct Case {
        int32_t rank;
        std::string text;
        double size;
    };
    // The values sit at the edges of the size steps: 9 is drawn at 20 and 10 at 17; 98 still has
    // 17 while 99 already has 14. Zero and negative ranks give a dash at the largest size. Six
    // digits get 10, more than the 8 of 9999, so the size does not simply shrink with the length.
    for (const auto& c :
         {Case{0, "-", 20}, Case{-3, "-", 20}, Case{9, "9", 20}, Case{10, "10", 17}, Case{98, "98", 17},
          Case{99, "99", 14}, Case{999, "999", 10}, Case{9999, "9999", 8}, Case{123456, "123456", 10}}) {
        SCOPED_TRACE(c.rank);
        ATClockInUsersModel standing;
        standing.rank = c.rank;
        // A total of zero must be printed as "累计0天", which differs from the unfilled "累计 天".
        standing.total = 0;
        standing.num = 12;
        standing.userInfo.userId = 10002;
        standing.userInfo.userName = "鞋友";
        // The same cell is filled again for each case, as a reused row would be. The pass before
        // left the name at "我" and another type size, so fillModel has to set both anew.
        cell->fillModel(standing);
        EXPECT_EQ(cell->rankLabel()->text(), c.text);
        EXPECT_DOUBLE_EQ(cell->rankLabel()->font().pointSize(), c.size);
        EXPECT_EQ(cell->totalLabel()->text(), "累计0天");
        EXPECT_EQ(cell->constantLabel()->text(), "12");
        EXPECT_EQ(cell->nameLabel()->text(), "鞋友");
        // The change to "我" touches the name alone; the rank text is read again to prove it.
        cell->changeUsername(true);
        EXPECT_EQ(cell->nameLabel()->text(), "我");
        EXPECT_EQ(cell->rankLabel()->text(), c.text);
    }
    // The texts have changed since the last layout, so the row is laid out before frames are read.
    // The rank ends at 45, where the avatar begins; the count ends at 340 and its "天" at 355 in
    // the 375 wide row.
    cell->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(cell->avatarImageView()->frame().origin.x, 45);
    EXPECT_DOUBLE_EQ(cell->avatarImageView()->frame().size.width, 38);
    EXPECT_DOUBLE_EQ(cell->rankLabel()->frame().maxX(), 45);
    EXPECT_DOUBLE_EQ(cell->constantLabel()->frame().maxX(), 375 - 35);
    EXPECT_DOUBLE_EQ(cell->dayAppendLabel()->frame().maxX(), 375 - 20);
}

TEST_F(ClockInViewsTest, MarqueeRowSlidesTheNextRecordInAndShowsIncompleteOnesEmpty)
{
    // The height of 50 is also the distance of the slide: one view shows at y 0 and the second
    // waits at y 50, outside the row, where clipping hides it.
    auto cell = host(XQMarqueeCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, ""), {0, 0, 375, 50});
    EXPECT_EQ(cell->nameLabel()->text(), "记录");
    EXPECT_TRUE(cell->clipsToBounds());
    ATTrendModel record;
    record.userInfo.userName = "鞋友";
    record.formatTime = "07-01 08:00";
    record.clockIn.title = "晨跑";
    // A count of zero must still appear in the detail text, as "0天".
    record.clockIn.num = 0;
    EXPECT_EQ(XQMarqueeCell::detailText(record), "07-01 08:00 坚持[晨跑] 0天");
    cell->fill(record);
    EXPECT_EQ(cell->marqueeView()->titleLabel()->text(), "鞋友");
    // Without member, time or clock-in: empty texts and the avatar placeholder.
    ATTrendModel incomplete;
    // While the slide runs the incoming record is read from the bottom view; once it is over, the
    // same record is read from the top view.
    cell->scrollTo(incomplete);
    EXPECT_TRUE(cell->isSliding());
    EXPECT_EQ(cell->marqueeBottomView()->titleLabel()->text(), "");
    EXPECT_EQ(cell->marqueeBottomView()->headerImageView()->image(), kHeaderPlaceholderImage());
    // The presentation layer gives the position in mid-animation. A view 50 high at rest has its
    // centre at y 25, so a smaller value means it is on its way up. 0.25 s falls within the slide,
    // and 0.55 s in all lies past its end.
    advance(0.25);
    EXPECT_LT(cell->marqueeView()->layer().presentationLayer()->position().y, 25);
    advance(0.3);
    runUntilIdle();
    cell->layoutIfNeeded();
    EXPECT_FALSE(cell->isSliding());
    EXPECT_EQ(cell->marqueeView()->titleLabel()->text(), "");
    // Both views are back at their starting places, with the new record on top, so the next
    // scrollTo() begins from the same arrangement.
    EXPECT_DOUBLE_EQ(cell->marqueeView()->frame().origin.y, 0);
    EXPECT_DOUBLE_EQ(cell->marqueeBottomView()->frame().origin.y, 50);
}

// The header's check-in: a quick clock-in reports WillConfirm at the tap and DidConfirm 1.25 s later
// (0.25 s of dot, then one second), posts kNotificationClockInAdd, and takes no second tap; a
// picture clock-in only reports DidConfirm; a refreshed detail not done puts the first state back.
TEST_F(ClockInViewsTest, HeaderCheckInReportsInOrderAndReturnsWhenRefreshedUndone)
{
    // The notification centre is shared, so this counts the posts of all headers made in the test:
    // one from `done`, then a second from the tapped header.
    int posted = 0;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(kNotificationClockInAdd,
                                                                      [&](const kit::Notification&) { ++posted; });
    ATClockInModel quick;
    quick.clockInId = 1;
    quick.title = "晨跑";
    quick.total = 8;
    quick.num = 3;
    // This header is not put in a window: its checked-in state has to be complete from
    // construction, before any layout.
    auto done = XQClockInMainPageHeaderView::initWithClockIn(quick, true);
    EXPECT_EQ(posted, 1) << "made checked in, it says so at once";
    EXPECT_TRUE(done->confirmButton()->isSelected());
    EXPECT_EQ(done->animateDotView()->transform(), kit::AffineTransform::identity());

    auto header = host(XQClockInMainPageHeaderView::initWithClockIn(quick, false), {0, 0, 375, 190});
    auto reports = std::make_shared<HeaderReports>();
    header->setDelegate(reports);
    // Read before the tap, so that the time measured to the confirmation cannot come out too
    // short.
    const double start = kit::Clock::now();
    ASSERT_TRUE(tapView(header->confirmButton()));
    ASSERT_EQ(reports->calls.size(), 1u);
    EXPECT_EQ(reports->calls[0].first, "will");
    // 1.24 s and then 1.26 s close in on the 1.25 s from both sides: no second report at the
    // first, exactly one by the second.
    advance(1.24);
    EXPECT_EQ(reports->calls.size(), 1u);
    advance(0.02);
    ASSERT_EQ(reports->calls.size(), 2u);
    EXPECT_EQ(reports->calls[1].first, "did");
    EXPECT_GE(reports->calls[1].second - start, 1.25);
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(header->backgroundColor(), kit::Color::clearColor());
    // The tap's own result is not checked, because only the number of reports counts here, however
    // the second tap is turned away.
    tapView(header->confirmButton());
    settle();
    EXPECT_EQ(reports->calls.size(), 2u) << "a second tap does nothing";

    // Both counts go up by one from the model's values: 3 to 4 and 8 to 9.
    header->addClockNum();
    settle();
    EXPECT_EQ(header->consNumLabel()->number(), 4);
    EXPECT_EQ(header->clockNumLabel()->number(), 9);

    ATClockInDetailModel undone;
    // The detail carries the same clock-in with isClockIn at 0, so the flag alone must undo the
    // selected button, the full-size dot, the hook picture and the background.
    undone.detail = quick;
    undone.isClockIn = 0;
    header->fillClockIn(undone);
    EXPECT_FALSE(header->confirmButton()->isSelected());
    EXPECT_EQ(header->animateDotView()->transform(),
              kit::AffineTransform::makeScale(XQClockInMainPageHeaderView::kRestScale,
                                              XQClockInMainPageHeaderView::kRestScale));
    EXPECT_EQ(header->hookImageView()->image(), kit::Image::named("00026"));
    EXPECT_EQ(header->maskBGView()->backgroundColor(), header->bgNormalColor());

    // A copy that differs in isImg alone, so the other course of the tap can come from nothing
    // else.
    ATClockInModel picture = quick;
    picture.isImg = 1;
    auto pictureHeader = host(XQClockInMainPageHeaderView::initWithClockIn(picture, false), {0, 0, 375, 190});
    auto pictureReports = std::make_shared<HeaderReports>();
    pictureHeader->setDelegate(pictureReports);
    const size_t events0 = events().size();
    ASSERT_TRUE(tapView(pictureHeader->confirmButton()));
    // The report is there right after the tap with no advance of the clock, and it is the single
    // one: no "will" comes before it.
    ASSERT_EQ(pictureReports->calls.size(), 1u);
    EXPECT_EQ(pictureReports->calls[0].first, "did");
    EXPECT_FALSE(pictureHeader->confirmButton()->isSelected()) << "the picture is published first";
    EXPECT_EQ(eventsSince(events0), (std::vector<Event>{{"clockIn", R"({"version_2":"clockInPic"})"}}));
    EXPECT_EQ(pictureHeader->bgNormalColor(), colorFromHex(0x8E0D30));
    EXPECT_EQ(header->bgSelectedColor(), colorFromHex(0x16A5AF));
}

// The reminder control: off and transparent when made; setting the switch tells nobody; the member's
// flips tell the delegate and fade the wheel over 0.25 s ("closeRemind" first when turned off); each
// settled turn of a wheel records "adjustRemind" once.
TEST_F(ClockInViewsTest, ReminderControlCollectsTheChoiceAndReportsTheMembersFlips)
{
    const double made = kit::Clock::now();
    auto picker = host(XQClockInAlertPickerView::initInPublish(false), {0, 100, 375, 260});
    EXPECT_FALSE(picker->switchOn());
    EXPECT_EQ(picker->datePicker()->alpha(), 0);
    EXPECT_FALSE(picker->datePicker()->isUserInteractionEnabled());
    // The wheel starts at the time of construction; the tolerance of 1 leaves room for the time
    // that passes until the check.
    EXPECT_NEAR(picker->alertDate(), made, 1);
    EXPECT_FALSE(picker->lineTop()->isHidden());
    EXPECT_DOUBLE_EQ(picker->lineBottom()->frame().origin.x, 0);
    EXPECT_DOUBLE_EQ(picker->datePicker()->frame().size.height, 215);

    auto reports = std::make_shared<SwitchReports>();
    picker->setDelegate(reports);
    const size_t events0 = events().size();
    // Set from code, the switch takes effect at once: alpha is read with no advance of the clock.
    // It leaves the event log alone as well as the delegate.
    picker->setSwitchOn(true);
    EXPECT_EQ(picker->datePicker()->alpha(), 1);
    picker->setSwitchOn(false);
    EXPECT_TRUE(reports->flips.empty());
    EXPECT_EQ(events().size(), events0);

    ASSERT_TRUE(tapView(picker->switcher()));
    EXPECT_EQ(reports->flips, std::vector<bool>{true});
    // The wheel accepts touches as soon as the switch is flipped, before the fade has ended.
    EXPECT_TRUE(picker->datePicker()->isUserInteractionEnabled());
    // Half of the fade has passed, so the opacity is near 0.5; the wide tolerance allows for an
    // easing curve. It is read from the presentation layer, which shows the running value.
    advance(0.125);
    EXPECT_NEAR(picker->datePicker()->layer().presentationLayer()->opacity(), 0.5, 0.2);
    advance(0.2);
    settle();
    EXPECT_EQ(picker->datePicker()->alpha(), 1);
    EXPECT_EQ(events().size(), events0) << "switching on records nothing";

    // Drag the hour wheel up by two rows: it settles on the hour two later, once.
    kit::date::Components fields;
    // A fixed date keeps the result independent of the current time. Starting at 21, two rows
    // further is 23, which stays short of the turn at midnight.
    fields.year = 2000;
    fields.month = 1;
    fields.day = 1;
    fields.hour = 21;
    picker->setAlertDate(*kit::date::fromComponents(fields));
    auto wheel = picker->datePicker();
    // A quarter of the width from the left lies on the hour wheel; the point is converted to
    // window coordinates because drag() works on the window.
    kit::Point centre = wheel->convertPoint({wheel->bounds().width() / 4, wheel->bounds().midY()}, nullptr);
    kit::testing::drag(window_, centre, {centre.x, centre.y - 2 * kit::DatePicker::kRowHeight}, 0.3);
    // The wheel needs its snap time to settle on a row; before that the date may not be final.
    advance(kit::DatePicker::kSnapDuration + 0.05);
    settle();
    EXPECT_EQ(kit::date::components(picker->alertDate()).hour, 23);
    EXPECT_EQ(kit::date::components(picker->alertDate()).minute, 0);
    EXPECT_EQ(eventsSince(events0), (std::vector<Event>{{"clockIn", R"({"version_2":"adjustRemind"})"}}));

    ASSERT_TRUE(tapView(picker->switcher()));
    EXPECT_EQ(reports->flips, (std::vector<bool>{true, false}));
    EXPECT_EQ(eventsSince(events0), (std::vector<Event>{{"clockIn", R"({"version_2":"adjustRemind"})"},
                                                        {"clockIn", R"({"version_2":"closeRemind"})"}}));
    settle();
    EXPECT_EQ(picker->datePicker()->alpha(), 0);
    EXPECT_EQ(kit::date::components(picker->alertDate()).hour, 23) << "the time survives switching off";

    // In the publish form the top line is gone and the bottom line starts at 15, which leaves 375
    // - 15 = 360 for its width.
    auto publish = host(XQClockInAlertPickerView::initInPublish(true), {0, 400, 375, 260});
    EXPECT_TRUE(publish->lineTop()->isHidden());
    EXPECT_DOUBLE_EQ(publish->lineBottom()->frame().origin.x, 15);
    EXPECT_DOUBLE_EQ(publish->lineBottom()->frame().size.width, 360);
}

TEST_F(ClockInViewsTest, SummaryTilesShowTheClockInSmallAndNormal)
{
    ATTrendModel record;
    record.clockIn.clockInId = 5001;
    record.clockIn.title = "每日一鞋";
    // The member's count is zero and the total is 129, so the tiles must print a real zero and
    // cannot mix up the two numbers.
    record.clockIn.num = 0;
    record.clockIn.usersTotal = 129;
    record.clockIn.icon = sandbox_->baseUrl() + "/storage/samples/sample07.jpg";
    record.clockIn.backgroundImage = sandbox_->baseUrl() + "/storage/samples/sample08.jpg";
    // Hosted before the tiles so that it lies behind them and gives the screenshot an even ground.
    auto backdrop = host(kit::View::create(), window_->bounds());
    backdrop->setBackgroundColor(kit::Color::fromHex(0xF5F5F9));
    auto small = host(XQClockInTextView::initWithSmall(true), {20, 100, 60, 60});
    small->fillPosts(record);
    EXPECT_EQ(small->totalSmallLabel()->text(), "0天");
    EXPECT_DOUBLE_EQ(small->contentFontsize(), 8);
    auto normal = host(XQClockInTextView::initWithSmall(false), {100, 100, 117, 117});
    normal->fillPosts(record);
    EXPECT_EQ(normal->totalLabel()->text(), "- 累计129天 -");
    // The marks around the title are double primes (U+2033), not straight quotes.
    EXPECT_EQ(normal->contentLabel()->text(), "\u2033每日一鞋\u2033");
    ASSERT_TRUE(normal->constantLabel()->attributedText());
    const auto& count = *normal->constantLabel()->attributedText();
    EXPECT_EQ(count.string(), "0  天");
    // The count and its unit are one text in two runs. With a count of one digit, index 1 already
    // falls in the second run: 25 for the digit, 11 for what follows.
    ASSERT_EQ(count.runs().size(), 2u);
    EXPECT_DOUBLE_EQ(count.attributesAt(0).font->pointSize(), 25);
    EXPECT_DOUBLE_EQ(count.attributesAt(1).font->pointSize(), 11);
    EXPECT_DOUBLE_EQ(normal->totalLabel()->font().pointSize(), 10);
    ATTrendModel none;
    normal->fillPosts(none);
    EXPECT_EQ(normal->totalLabel()->text(), "- 累计129天 -") << "a record of no clock-in leaves the tile";

    // The icon and background come from the sandbox server, so the shot has to wait for them. The
    // normal tile still shows the first record, since the empty one was ignored.
    letPicturesArrive();
    EXPECT_TRUE(kit::testing::screenshot(window_, shot("clockin-tiles")));
}

} // namespace
} // namespace clockin_test
