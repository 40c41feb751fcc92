// A consulting report's row: its texts and thanks button by the report's amount, the button handing
// the shown row to the delegate, and a row filled only for measuring handing nothing.
#include <memory>
#include <string>
#include <vector>

#include "tests/support/AppFixture.h"
#include "tests/support/ScreenDriver.h"

#include "View/Live/XQLiveReportListCell.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/Window.h"

namespace {

// Checks one report row directly, with no table around it. A report built from three numbers is
// put into a cell, and the tests read back its labels, its button and its fitted height. Taps
// travel from the host window through the button to the cell's delegate, which here notes the
// solveId of each report it receives. That list is shared state within a test, so later
// expectations count on what earlier taps left in it.
struct Thanks : XQLiveReportListCellDelegate {
    std::vector<int32_t> asked;
    void liveReportListCellWillThankWithKol(const ATKolModel& kol) override { asked.push_back(kol.solve.solveId); }
};

// Only the three arguments vary; the texts are constant, so the tests can compare labels with
// literals.
ATKolModel report(int32_t solveId, int32_t awardId, int32_t maxOnline)
{
    ATKolModel kol;
    kol.userInfo.userName = "鉴定师老周";
    kol.solve.solveId = solveId;
    kol.solve.question = "这双鞋适合宽脚吗？";
    kol.solve.formatTime = "2016-07-11 20:00";
    kol.solve.awardId = awardId;
    kol.solve.maxOnline = maxOnline;
    return kol;
}

class ReportCellTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "report-cell"; }
    void releaseScreens() override { host_ = {}; }

    // The cell laid in a visible window, so taps go through hit testing.
    std::shared_ptr<XQLiveReportListCell> shownCell()
    {
        host_ = kiv_test::HostWindow::open();
        auto cell = XQLiveReportListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQLiveReportListCell");
        // No table sizes the row here, so it gets a frame by hand.
        cell->setFrame({0, 100, 375, 140});
        host_.root->view()->addSubview(cell);
        cell->delegate = thanks_;
        return cell;
    }

    kiv_test::HostWindow host_;
    std::shared_ptr<Thanks> thanks_ = std::make_shared<Thanks>();
};

TEST_F(ReportCellTest, TextsAndTheButtonFollowTheThanks)
{
    struct Case {
        int32_t awardId;
        int32_t maxOnline;
        const char* reward;
        const char* audience;
        bool button;
    };
    // The button shows for amounts of zero or less: 0 and -5 show it, 30 hides it. One cell takes
    // the cases in order, so the third also proves that a hidden button comes back.
    const Case cases[] = {
        {0, 301, "总打赏数 0 Kiv币", "围观人数 301 人", true},
        {30, 1024, "总打赏数 30 Kiv币", "围观人数 1024 人", false},
        {-5, 0, "总打赏数 -5 Kiv币", "围观人数 0 人", true},
    };
    auto cell = shownCell();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reward);
        cell->fillModel(kit::Object(report(9601, c.awardId, c.maxOnline)));
        host_.window->layoutIfNeeded();
        EXPECT_EQ(cell->titleLabel()->text(), "这双鞋适合宽脚吗？");
        EXPECT_EQ(cell->tipsLabel()->text(), "2016-07-11 20:00");
        EXPECT_EQ(cell->nameLabel()->text(), "主      播 鉴定师老周");
        EXPECT_EQ(cell->audienceNumLabel()->text(), c.audience);
        EXPECT_EQ(cell->rewardLabel()->text(), c.reward);
        EXPECT_EQ(cell->presentButton()->isHidden(), !c.button);
    }
    // Anything but a report leaves the row as it was.
    cell->fillModel(kit::Object(kit::Json("not a report")));
    // The -5 is left over from the last case, so this expectation depends on the order of the
    // table.
    EXPECT_EQ(cell->rewardLabel()->text(), "总打赏数 -5 Kiv币");
}

TEST_F(ReportCellTest, TheButtonHandsOnlyAShownRowToTheDelegate)
{
    auto cell = shownCell();
    cell->fillModelForHeight(kit::Object(report(9602, 0, 10)));
    host_.window->layoutIfNeeded();
    EXPECT_FALSE(cell->kolModel());
    ASSERT_TRUE(kiv_test::tapView(cell->presentButton()));
    EXPECT_TRUE(thanks_->asked.empty()) << "a row filled for measuring holds no report";

    cell->fillModel(kit::Object(report(9603, 0, 10)));
    ASSERT_TRUE(kiv_test::tapView(cell->presentButton()));
    // Comparing the whole list shows that the tap on the measured row added nothing and this one
    // added exactly one entry.
    EXPECT_EQ(thanks_->asked, (std::vector<int32_t>{9603}));

    cell->delegate.reset();
    ASSERT_TRUE(kiv_test::tapView(cell->presentButton()));
    // With no delegate the tap must still land on the button, yet the count stays at the one from
    // 9603.
    EXPECT_EQ(thanks_->asked.size(), 1u);
}

TEST_F(ReportCellTest, TheRowsHeightIsFixedByItsChain)
{
    auto cell = XQLiveReportListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQLiveReportListCellForHeight");
    auto heightFor = [&](const std::string& question) {
        ATKolModel kol = report(9604, 0, 1);
        kol.solve.question = question;
        cell->fillModelForHeight(kit::Object(kol));
        auto content = cell->contentView();
        // The width is fixed at 375 and the height starts at zero, so the result has to come from
        // the constraints.
        content->setFrame({0, 0, 375, 0});
        return kit::AutoLayout::systemLayoutSizeFittingSize(*content, kit::Size{375, 0}, kit::layoutPriorityRequired).height;
    };
    const double one = heightFor("短问题");
    const double two = heightFor(std::string(60, 'x') + " 这双鞋在雨天穿会不会开胶，鞋底的胶水能撑多久，要不要提前做防水处理？");
    // 400 letters would need far more than two lines at this width, so a height equal to the
    // previous one proves the cap.
    const double three = heightFor(std::string(400, 'y') + " 很长很长的问题");
    EXPECT_GT(one, 100);
    EXPECT_GT(two, one) << "a second line of the question adds to the row";
    EXPECT_DOUBLE_EQ(three, two) << "the question stops at two lines";
}

} // namespace
