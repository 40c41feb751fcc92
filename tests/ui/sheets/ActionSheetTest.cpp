/*
 * Drives the action sheet as a member would, tapping its rows, its cancel button and the veil, and
 * checks what leaves it: delegate calls, requests to the sandbox server, notices, toasts and
 * analytics events. A typical test makes a sheet, sets its ids and flags, shows it with a numeric
 * style and taps a row by title. Ids and flags go in before the first show, because that show
 * builds the rows. The delegate recorder and the event log are shared by the sheets of one test,
 * so tests clear the first and count on from the second. Tests that await a server answer poll for
 * a notice or a toast, since the answer arrives after the tap has settled.
 */
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/client/ATInitModel.h"
#include "kit/media/CameraController.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "core/XQDefaultModel.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/base/Json.h"
#include "kit/graphics/Geometry.h"
#include "tests/ui/sheets/SheetsFixture.h"
#include "ui/XQActionSheetView.h"
#include "ui/XQActionSheetViewPickers.h"
#include "ui/XQNavigationController.h"
#include "ui/XQViewController.h"

namespace sheets_test {

// Stands for the goods page, which the sheet tells apart by its class name.
class XQGoodsDetailFrameViewController final : public XQViewController {};

namespace {

// Writes down each callback as a string, in order of arrival. Tests compare the whole list, so an
// extra or repeated call fails as surely as a missing one. Only restrictUser carries an argument,
// kept after a colon, as in "restrictUser:10009".
struct RecordingDelegate final : XQActionSheetViewDelegate {
    void savePhoto() override { calls.push_back("savePhoto"); }
    void deleteTrendReply() override { calls.push_back("deleteTrendReply"); }
    void copyTrendReply() override { calls.push_back("copyTrendReply"); }
    void reportTrendReply() override { calls.push_back("reportTrendReply"); }
    void replyTaped() override { calls.push_back("replyTaped"); }
    void saveTempVideo() override { calls.push_back("saveTempVideo"); }
    void restrictUser(int32_t userId) override { calls.push_back("restrictUser:" + std::to_string(userId)); }
    std::vector<std::string> calls;
};

// The titles that setReasons receives in SetUp, in reverse: the reason given first, id 1, ends up
// in the lowest row, nearest the cancel button.
const std::vector<std::string> kReasonsFromTheTop{"售假或虚假鉴定", "人身攻击", "色情低俗", "广告或垃圾信息"};

// Gives each test four report reasons, an available camera and one recorder for the sheets it
// makes. Camera availability and the reasons are set through static or shared objects, not on the
// sheet, so a test that changes them also affects the sheets it builds later.
class ActionSheetTest : public SheetsTest {
protected:
    void SetUp() override
    {
        SheetsTest::SetUp();
        setReasons({{1, "广告或垃圾信息"}, {2, "色情低俗"}, {3, "人身攻击"}, {4, "售假或虚假鉴定"}});
        // Read before the override on the next line, so that TearDown can put back the value found
        // here rather than assume one.
        hadCamera_ = kit::CameraController::isCameraAvailable();
        kit::CameraController::setCameraAvailable(true);
    }
    void TearDown() override
    {
        kit::CameraController::setCameraAvailable(hadCamera_);
        SheetsTest::TearDown();
    }
    bool hadCamera_ = true;

    // Installs a fresh model with nothing but the reasons filled in, replacing the previous one
    // whole. Sheets that already have their rows keep them; the next sheet built sees the new
    // list.
    static void setReasons(std::vector<std::pair<int32_t, std::string>> reasons)
    {
        auto model = std::make_shared<ATInitModel>();
        for (auto& [id, title] : reasons)
            model->accuse.push_back(ATAccuseModel{id, title});
        XQDefaultModel::sharedInstance().setIniModel(model);
    }

    // Every sheet gets the same recorder, owned by the fixture for the length of the test. A test
    // that taps rows on several sheets has to clear the recorder's calls in between, or compare
    // the accumulated list.
    std::shared_ptr<XQActionSheetView> makeSheet()
    {
        auto sheet = kit::create<XQActionSheetView>();
        sheet->delegate = delegate_;
        return sheet;
    }

    // Takes the style as a plain number so that tables can list it and can pass one the sheet has
    // no rows for, such as 14. Settling afterwards lets the slide finish, so frames read by the
    // caller are final. Without `top` the album and camera rows have no screen to present from.
    void show(const std::shared_ptr<XQActionSheetView>& sheet, uint64_t style,
              const std::shared_ptr<kit::ViewController>& top = nullptr)
    {
        sheet->configShareWithStyle(static_cast<XQActionSheetStyle>(style), top);
        settle();
    }

    // Taps the sheet's row with `title` and lets the sheet slide away.
    void tapRow(const std::shared_ptr<XQActionSheetView>& sheet, const std::string& title)
    {
        // Matches the normal-state title exactly and taps the first hit. A failed ASSERT or FAIL
        // in here leaves only this helper, not the calling test, which goes on to its own checks.
        for (const auto& row : sheet->rows()) {
            if (row->titleForState(kit::ControlState::normal) == title) {
                ASSERT_TRUE(kit::testing::tap(row)) << title;
                settle();
                return;
            }
        }
        FAIL() << "no row " << title;
    }

    // Converts through the sheet's own window, so the result includes how far the panel has slid.
    // This works after hiding too, when the window is hidden but still there.
    static kit::Rect inWindow(const std::shared_ptr<XQActionSheetView>& sheet, const std::shared_ptr<kit::View>& view)
    {
        return view->convertRect(view->bounds(), sheet->shareWindow().get());
    }

    // Counts over all events recorded so far, not just those of the latest sheet. A test with
    // several hides must therefore expect a running total.
    int hides() const
    {
        int count = 0;
        for (const auto& e : events())
            count += e == Event{"previewPhoto", {{"version_1", "cancel"}}} ? 1 : 0;
        return count;
    }

    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
};

// What every style shows, where the rows stand and how far the panel slides.
TEST_F(ActionSheetTest, StylesBuildTheirRows)
{
    // `setup` runs on the new sheet after the shared state has been reset and before the show, so
    // it may change either the sheet or that shared state.
    struct Case {
        const char* name;
        uint64_t style;
        std::function<void(XQActionSheetView&)> setup;
        std::vector<std::string> rows; // from the top; "-" marks a row kept in place but hidden
        double slide;
        double pitch; // distance between the bottoms of neighbouring rows
    };
    auto none = [](XQActionSheetView&) {};
    // The slide is spelled out per style because it does not always follow the rows. Reports use
    // 56 plus 50 for each reason, so four give 256 and none gives 56; two questions likewise give
    // 156. The reply menu keeps 206 with five rows or three, and the ban sheet has 206 with five.
    const Case cases[] = {
        {"reply menu, all rows",
         0,
         [](XQActionSheetView& s) { s.showDelButton = s.showRestrictButton = true; },
         {"回复", "复制", "删除", "加入黑名单", "举报该评论"},
         206,
         50.5},
        {"reply menu, logged out",
         0,
         [](XQActionSheetView&) { KQUserManager::sharedInstance().logout(); },
         {"回复", "复制", "-"},
         206,
         50.5},
        {"save picture", 1, none, {"保存图片"}, 106, 0},
        {"avatar", 2, none, {"相册", "拍照"}, 156, 50.5},
        {"avatar without camera",
         2,
         [](XQActionSheetView&) { kit::CameraController::setCameraAvailable(false); },
         {"相册"},
         106,
         0},
        {"trend report", 3, none, kReasonsFromTheTop, 256, 50},
        {"review reply report", 4, none, kReasonsFromTheTop, 256, 50},
        {"goods picture", 5, none, {"相册", "拍照"}, 156, 50.5},
        {"post report", 6, none, kReasonsFromTheTop, 256, 50},
        {"post reply report", 7, none, kReasonsFromTheTop, 256, 50},
        {"conversation report", 8, none, kReasonsFromTheTop, 256, 50},
        {"ban", 9, none, {"反垃圾", "永久", "七天", "三天", "一天"}, 206, 50},
        {"question",
         10,
         [](XQActionSheetView& s) {
             // Given in this order, the questions appear bottom to top, as the report reasons do.
             s.resultsQuestionedArray = {"鉴定结果有误", "图片不清晰"};
         },
         {"图片不清晰", "鉴定结果有误"},
         156,
         50},
        {"video draft", 11, none, {"临时保存小视频"}, 106, 0},
        {"member page more", 12, none, {"加入黑名单"}, 106, 0},
        {"private chat more", 13, none, {"举报TA", "加入黑名单"}, 106, 50.5},
        {"unknown style", 14, none, {}, 106, 0},
        {"report without reasons",
         3,
         [](XQActionSheetView&) { XQDefaultModel::sharedInstance().setIniModel(nullptr); },
         {},
         56,
         0},
    };
    const double screenHeight = kit::Screen::mainScreen().bounds().size.height;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Login, reasons and camera are set again for each case, because some setups log out, drop
        // the reasons model or switch the camera off, and that would carry over into the cases
        // after them.
        login(10001);
        setReasons({{1, "广告或垃圾信息"}, {2, "色情低俗"}, {3, "人身攻击"}, {4, "售假或虚假鉴定"}});
        kit::CameraController::setCameraAvailable(true);
        auto sheet = makeSheet();
        c.setup(*sheet);
        show(sheet, c.style);

        std::vector<std::string> titles;
        // A hidden row becomes "-" instead of being skipped, so the comparison also proves that it
        // still holds its place in the list.
        for (const auto& row : sheet->rows())
            titles.push_back(row->isHidden() ? "-" : row->titleForState(kit::ControlState::normal).value_or(""));
        EXPECT_EQ(titles, c.rows);
        EXPECT_EQ(sheet->windowHeight(), c.slide);
        EXPECT_TRUE(sheet->shareWindow()->isKeyWindow());

        // Shown: the cancel row sits on the screen's bottom edge, the lowest row 6 points above it.
        kit::Rect cancel = inWindow(sheet, sheet->cancelButton());
        EXPECT_DOUBLE_EQ(cancel.maxY(), screenHeight);
        EXPECT_DOUBLE_EQ(cancel.size.width, kit::Screen::mainScreen().bounds().size.width);
        // The unknown style and the report without reasons have no rows, and calling back() on an
        // empty vector is undefined.
        if (!sheet->rows().empty()) {
            EXPECT_DOUBLE_EQ(inWindow(sheet, sheet->rows().back()).maxY(), cancel.minY() - 6);
            // Starts at the second row, since each is measured against the one above it. Cases
            // with a single row never reach the loop body, so their pitch of 0 is not checked.
            for (size_t i = 1; i < sheet->rows().size(); ++i) {
                // With rows 50 high, a pitch of 50.5 leaves a gap of half a point between
                // neighbours, while a pitch of 50 makes them touch.
                EXPECT_DOUBLE_EQ(
                    inWindow(sheet, sheet->rows()[i]).maxY() - inWindow(sheet, sheet->rows()[i - 1]).maxY(), c.pitch);
                EXPECT_DOUBLE_EQ(inWindow(sheet, sheet->rows()[i]).size.height, 50);
            }
        }

        // Hidden: the panel has slid down by the style's distance and the window is gone.
        sheet->hideActionSheet();
        settle();
        // The cancel row's bottom started on the screen edge, so its distance below the edge is
        // the slide itself: 206 points for the reply menu, 106 for saving a picture.
        EXPECT_DOUBLE_EQ(inWindow(sheet, sheet->cancelButton()).maxY(), screenHeight + c.slide);
        EXPECT_TRUE(sheet->shareWindow()->isHidden());
    }
}

// The rows that hand the choice back, in the order of hide and delegate call, and a tap on the
// veil. Every hide records "previewPhoto" {"version_1": "cancel"}.
TEST_F(ActionSheetTest, RowsHandTheChoiceBackToTheDelegate)
{
    struct Case {
        uint64_t style;
        const char* row;
        const char* call;
    };
    const Case cases[] = {{0, "回复", "replyTaped"},
                          {0, "复制", "copyTrendReply"},
                          {0, "加入黑名单", "restrictUser:10009"},
                          {0, "举报该评论", "reportTrendReply"},
                          {1, "保存图片", "savePhoto"},
                          {11, "临时保存小视频", "saveTempVideo"},
                          {12, "加入黑名单", "restrictUser:10009"},
                          {13, "举报TA", "reportTrendReply"},
                          {13, "加入黑名单", "restrictUser:10009"}};
    // The event log is not cleared between cases, so the expected number of hides grows by one
    // with each tap.
    int expectedHides = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " " + c.row);
        delegate_->calls.clear();
        auto sheet = makeSheet();
        // Set for every case, though only the reply menu depends on them: styles 12 and 13 offer
        // their blacklist row without the flags.
        sheet->showDelButton = sheet->showRestrictButton = true;
        sheet->restrictUserId = 10009;
        show(sheet, c.style);
        tapRow(sheet, c.row);
        // Comparing with a one-element list shows that the row made its own call and no other.
        EXPECT_EQ(delegate_->calls, std::vector<std::string>{c.call});
        EXPECT_TRUE(sheet->shareWindow()->isHidden());
        EXPECT_EQ(hides(), ++expectedHides);
    }

    // A tap on the veil above the rows hides the sheet, which can be shown again.
    auto sheet = makeSheet();
    show(sheet, 1);
    kit::testing::tapAt(sheet->shareWindow(), {187, 100});
    settle();
    EXPECT_TRUE(sheet->shareWindow()->isHidden());
    // Shows the same sheet object a second time, to prove that a hide does not use it up. The
    // count below rises by one only, because showing records no hide.
    show(sheet, 1);
    EXPECT_FALSE(sheet->shareWindow()->isHidden());
    EXPECT_EQ(hides(), expectedHides + 1);
}

// "删除" asks first: "取消" leaves the sheet on screen, "确定" hides it and deletes.
TEST_F(ActionSheetTest, DeleteAsksForConfirmation)
{
    auto sheet = makeSheet();
    sheet->showDelButton = true;
    show(sheet, 0);
    tapRow(sheet, "删除");
    ASSERT_TRUE(kit::testing::findViewByText("删除此评论?"));
    ASSERT_TRUE(kit::testing::tapText("取消"));
    settle();
    // A visible window, no delegate call and no recorded hide together show that the "取消" just
    // tapped belonged to the confirmation and not to the sheet's cancel row.
    EXPECT_FALSE(sheet->shareWindow()->isHidden());
    EXPECT_TRUE(delegate_->calls.empty());
    EXPECT_EQ(hides(), 0);

    // Needs no new show: the refused confirmation left the sheet up with its rows still working.
    // The single hide counted at the end therefore belongs to this second attempt.
    tapRow(sheet, "删除");
    ASSERT_TRUE(kit::testing::tapText("确定"));
    settle();
    EXPECT_TRUE(sheet->shareWindow()->isHidden());
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"deleteTrendReply"});
    EXPECT_EQ(hides(), 1);
}

// Each report style sends its own routing of ids; "reportOK" is posted once the server accepted.
TEST_F(ActionSheetTest, ReportsSendTheirIdsAndConfirmAfterAcceptance)
{
    struct Case {
        const char* name;
        uint64_t style;
        std::function<void(XQActionSheetView&)> setup;
        kit::Json sent;
    };
    // The style and the ids set on the sheet together decide the type. Style 3 sends type 2 when a
    // trend reply id is set and type 1 with replyId "0" when it is not. unionId names the thing
    // reported or the parent of the reply, except for a conversation, where it is the user and the
    // conversation id travels in `content`. accuseId is "3" throughout because the tapped reason
    // "人身攻击" has id 3.
    const Case cases[] = {
        {"trend reply",
         3,
         [](XQActionSheetView& s) { s.trendId = 501, s.trendReplyId = 77; },
         {{"replyId", "77"}, {"type", "2"}, {"accuseId", "3"}, {"content", ""}, {"unionId", "501"}}},
        {"trend",
         3,
         [](XQActionSheetView& s) { s.trendId = 501; },
         {{"replyId", "0"}, {"type", "1"}, {"accuseId", "3"}, {"content", ""}, {"unionId", "501"}}},
        {"review reply",
         4,
         [](XQActionSheetView& s) { s.scoreId = 61, s.scoreReplyId = 62; },
         {{"replyId", "62"}, {"type", "5"}, {"accuseId", "3"}, {"content", ""}, {"unionId", "61"}}},
        {"post",
         6,
         [](XQActionSheetView& s) { s.postsId = 71; },
         {{"replyId", "0"}, {"type", "3"}, {"accuseId", "3"}, {"content", ""}, {"unionId", "71"}}},
        {"post reply",
         7,
         [](XQActionSheetView& s) { s.postsId = 71, s.postsReplyId = 72; },
         {{"replyId", "72"}, {"type", "4"}, {"accuseId", "3"}, {"content", ""}, {"unionId", "71"}}},
        {"conversation",
         8,
         [](XQActionSheetView& s) { s.conversationId = "conv-1", s.userId = 10002; },
         {{"replyId", "0"}, {"type", "6"}, {"accuseId", "3"}, {"content", "conv-1"}, {"unionId", "10002"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the request log so that the counts below concern this case alone.
        sandbox_->server().clearRequests();
        // How many reports the server had answered when the notice came.
        std::vector<size_t> answeredAtNotice;
        // The observer writes to answeredAtNotice by reference. The vector is declared before the
        // token, so it is destroyed after it.
        kit::ObserverToken token = kit::NotificationCenter::defaultCenter().addObserver(
            "reportOK", [&](const kit::Notification&) {
                // Adds one entry per notice, holding the number of requests logged at that moment.
                // The expected {1} thus checks two things at once: a single notice came, and the
                // request had already reached the server.
                answeredAtNotice.push_back(sandbox_->requestLog("/client/accuse").size());
            });
        auto sheet = makeSheet();
        c.setup(*sheet);
        show(sheet, c.style);
        tapRow(sheet, "人身攻击");
        // Both trend ids are back at 0 after the tap, yet the request below still carries 501 and
        // 77, so they are read before being reset. A kept sheet needs them set again before its
        // next trend report.
        EXPECT_EQ(sheet->trendId, 0);
        EXPECT_EQ(sheet->trendReplyId, 0);
        ASSERT_TRUE(waitFor([&] { return !answeredAtNotice.empty(); }));
        settle();
        EXPECT_EQ(answeredAtNotice, std::vector<size_t>{1}) << "posted before the server answered";
        auto sent = sentParams("/client/accuse");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], sortedKeys(c.sent));
        auto recorded = events();
        // Searched for rather than expected last, because the hide writes events of its own to the
        // same log.
        EXPECT_NE(
            std::find(recorded.begin(), recorded.end(), Event{"trendsHome", {{"version_2", "reportSort[人身攻击]"}}}),
            recorded.end());
    }
}

// A kept sheet shows the rows it was built with, whatever style a later show passes; that style
// still routes the report and decides the analytics of the hide.
TEST_F(ActionSheetTest, ALaterShowKeepsTheRowsButRoutesByItsStyle)
{
    NoticeCounter reported("reportOK");
    auto sheet = makeSheet();
    sheet->trendId = 501;
    show(sheet, 3);
    sheet->hideActionSheet();
    settle();

    sheet->postsId = 71;
    // trendId is still 501 here, as the first show ended without a report. The request below
    // nevertheless carries unionId 71 and type 3, so the current style picks the id, not whichever
    // one happens to be set.
    show(sheet, 6);
    EXPECT_EQ(sheet->style(), XQActionSheetStyle::reportPost);
    EXPECT_EQ(sheet->rows().size(), kReasonsFromTheTop.size());
    // This reason has id 2, which is the accuseId expected in the request.
    tapRow(sheet, "色情低俗");
    ASSERT_TRUE(waitFor([&] { return reported.count == 1; }));
    EXPECT_EQ(sentParams("/client/accuse"),
              (std::vector<kit::Json>{sortedKeys(
                  {{"replyId", "0"}, {"type", "3"}, {"accuseId", "2"}, {"content", ""}, {"unionId", "71"}})}));

    // Third show of the same sheet, now with the avatar style. The reason rows stay, but the hide
    // that follows records the avatar page's "myDetail" event.
    sheet->configShareWithStyle(XQActionSheetStyle::avatarSource, nullptr);
    settle();
    EXPECT_EQ(sheet->rows().size(), kReasonsFromTheTop.size()) << "no album rows appear";
    sheet->hideActionSheet();
    settle();
    // Looking at the last event is enough, because the page's own event is written after the
    // common "previewPhoto" one.
    EXPECT_EQ(events().back(), (Event{"myDetail", {{"version_1", "cancel"}}}));
}

// A review without a reply sends nothing and confirms nothing; a refused report shows the
// server's reason instead of the confirmation.
TEST_F(ActionSheetTest, UnsentAndRefusedReportsAreNotConfirmed)
{
    NoticeCounter reported("reportOK");
    auto review = makeSheet();
    // Only the review's id is set and scoreReplyId is left alone, which is the combination that
    // sends nothing.
    review->scoreId = 61;
    show(review, 4);
    tapRow(review, "人身攻击");

    // Must come before the next sheet is made, since its rows are built from this list. Reason id
    // 0 is what draws the server's refusal.
    setReasons({{0, "其他"}});
    auto refused = makeSheet();
    refused->trendId = 501;
    show(refused, 3);
    tapRow(refused, "其他");
    ASSERT_TRUE(waitFor([] { return !KQUtil::recentToasts().empty(); }));
    EXPECT_EQ(KQUtil::recentToasts().back(), "请选择举报原因");
    // Requests go out in order, so the review's would have arrived before this one.
    EXPECT_EQ(sandbox_->requestLog("/client/accuse").size(), 1u);
    EXPECT_EQ(reported.count, 0);
}

// A report, ban or question that gets no answer at all tells the member so and confirms nothing.
TEST_F(ActionSheetTest, RequestsWithoutAnAnswerAreNotConfirmed)
{
    // The client gives up after 0.2 s while the server holds its answer for 1 s, so each request
    // times out before a reply can arrive.
    XQHttpManager::sharedInstance().manager()->setTimeoutInterval(0.2);
    sandbox::Fault slow;
    slow.delay = 1;
    sandbox_->server().setGlobalFault(slow);
    NoticeCounter reported("reportOK");
    NoticeCounter banned("bannedUserOK");

    auto report = makeSheet();
    report->trendId = 501;
    show(report, 3);
    tapRow(report, "人身攻击");
    ASSERT_TRUE(waitFor([] { return KQUtil::recentToasts().size() == 1; }));
    EXPECT_EQ(KQUtil::recentToasts().back(), "请求超时。");

    auto ban = makeSheet();
    ban->bannedUserId = 10005;
    show(ban, 9);
    tapRow(ban, "七天");
    // Toasts add up over the test, so the second wait asks for two. Asking for a non-empty list
    // would be met at once by the report's toast.
    ASSERT_TRUE(waitFor([] { return KQUtil::recentToasts().size() == 2; }));
    EXPECT_EQ(KQUtil::recentToasts().back(), "请求超时。");
    // Checked after both timeouts, so neither failure has produced a notice of either kind.
    EXPECT_EQ(reported.count, 0);
    EXPECT_EQ(banned.count, 0);
    sandbox_->server().clearFaults();
}

// Every hide records "previewPhoto" {"version_1": "cancel"}; three styles add their page's own.
TEST_F(ActionSheetTest, HidingRecordsTheStylesAnalytics)
{
    const Event cancel{"previewPhoto", {{"version_1", "cancel"}}};
    struct Case {
        uint64_t style;
        std::vector<Event> recorded;
    };
    // The lists are compared in order: the common cancel event comes first and the page's own
    // event second. Styles 2, 5 and 10 are the ones with a second event.
    const Case cases[] = {
        {0, {cancel}},
        {1, {cancel}},
        {2, {cancel, {"myDetail", {{"version_1", "cancel"}}}}},
        {3, {cancel}},
        {4, {cancel}},
        {5, {cancel, {"goodsDetail", {{"version_2", "cancel"}}}}},
        {6, {cancel}},
        {7, {cancel}},
        {8, {cancel}},
        {9, {cancel}},
        {10, {cancel, {"identifyDetail", {{"version_2", "questionCancel"}}}}},
        {11, {cancel}},
        {12, {cancel}},
        {13, {cancel}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        auto sheet = makeSheet();
        show(sheet, c.style);
        // Marks the end of the log after the show and before the tap, so that the slice compared
        // below holds only what the cancel row caused.
        size_t before = events().size();
        ASSERT_TRUE(kit::testing::tap(sheet->cancelButton()));
        settle();
        EXPECT_TRUE(sheet->shareWindow()->isHidden());
        auto recorded = events();
        EXPECT_EQ(std::vector<Event>(recorded.begin() + long(before), recorded.end()), c.recorded);
    }
}

// Each ban row leads to one request, and the server's message comes back in the notice's user info
// for the screen to show. "永久" sends a bannedTime of 1000 and "一天" sends 1, while "反垃圾" uses an
// endpoint of its own and sends no time.
TEST_F(ActionSheetTest, BansCallTheirEndpointAndPassTheServersText)
{
    struct Case {
        const char* row;
        const char* path;
        kit::Json sent;
        const char* msg;
    };
    const Case cases[] = {
        {"永久", "/users/bannedUser", {{"bannedTime", "1000"}, {"userId", "10005"}}, "已禁言"},
        {"一天", "/users/bannedUser", {{"bannedTime", "1"}, {"userId", "10005"}}, "已禁言"},
        {"反垃圾", "/users/antispam", {{"userId", "10005"}}, "已标记"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        sandbox_->server().clearRequests();
        // Created inside the loop so that each case starts counting from 0.
        NoticeCounter banned("bannedUserOK");
        auto sheet = makeSheet();
        sheet->bannedUserId = 10005;
        show(sheet, 9);
        tapRow(sheet, c.row);
        ASSERT_TRUE(waitFor([&] { return banned.count == 1; }));
        EXPECT_EQ(banned.userInfo, (kit::Json{{"msg", c.msg}}));
        EXPECT_EQ(sentParams(c.path), std::vector<kit::Json>{sortedKeys(c.sent)});
        // Asks for the log without a path, so a stray call to the other ban endpoint would be
        // counted as well.
        EXPECT_EQ(sandbox_->requestLog().size(), 1u) << "one request per ban";
    }

    // Banning oneself is refused: the reason shows as a toast and no notice goes out.
    NoticeCounter banned("bannedUserOK");
    auto sheet = makeSheet();
    sheet->bannedUserId = 10001;
    show(sheet, 9);
    tapRow(sheet, "三天");
    ASSERT_TRUE(waitFor([] { return !KQUtil::recentToasts().empty(); }));
    EXPECT_EQ(KQUtil::recentToasts().back(), "不能对自己进行此操作");
    EXPECT_EQ(banned.count, 0);
}

TEST_F(ActionSheetTest, QuestioningAVerdict)
{
    NoticeCounter questioned("identifyResultsQuestionedOK");
    auto sheet = makeSheet();
    sheet->identifyId = 8108;
    sheet->resultsQuestionedArray = {"鉴定结果有误", "图片不清晰"};
    show(sheet, 10);
    tapRow(sheet, "图片不清晰");
    ASSERT_TRUE(waitFor([&] { return questioned.count == 1; }));
    EXPECT_EQ(questioned.userInfo, (kit::Json{{"msg", "已提交质疑"}}));
    // The question is sent as the row's text, not as an index, so the reversed order of the rows
    // does not affect what the server receives.
    EXPECT_EQ(sentParams("/identify/resultsQuestioned"),
              (std::vector<kit::Json>{kit::Json{{"identifyId", "8108"}, {"question", "图片不清晰"}}}));
    auto recorded = events();
    // Picking a question records the same "questionCancel" event as leaving by the cancel row, so
    // that event alone does not mean the member gave up.
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), Event{"identifyDetail", {{"version_2", "questionCancel"}}}),
              recorded.end());

    // Someone else's request: refused with the server's reason, no notice.
    sheet->identifyId = 8101;
    // Reuses the sheet with its rows already built. The new identifyId still takes effect, because
    // the id is read when a row is tapped and not when the rows are made.
    show(sheet, 10);
    tapRow(sheet, "鉴定结果有误");
    ASSERT_TRUE(waitFor([] { return !KQUtil::recentToasts().empty(); }));
    // Still 1 from the accepted question above: the refusal added no notice.
    EXPECT_EQ(questioned.count, 1);
}

// Album and camera open the picker or camera screen of the presenting screen's kind.
TEST_F(ActionSheetTest, AlbumAndCameraOpenTheScreenOfThePresenter)
{
    // Two presenters that differ in class, since the sheet goes by the class name of the screen it
    // is given. Each of them serves an album case and a camera case.
    auto profile = kit::create<XQViewController>();
    auto goods = kit::create<XQGoodsDetailFrameViewController>();
    // The album picker lives above this layer: the sheet asks the screen router for it by name.
    kit::Json pickerParameters;
    std::shared_ptr<kit::ViewController> pickerScreen;
    // The router keeps this closure, which refers to locals of the test, until resetForTesting at
    // the end. It stores the screen it made so that the checks can compare the presented screen by
    // identity.
    ScreenRouter::shared().registerScreen("ZPKImagePickerController", [&](const kit::Json& parameters) {
        pickerParameters = parameters;
        pickerScreen = kit::create<XQViewController>();
        return pickerScreen;
    });
    struct Case {
        const char* name;
        uint64_t style;
        std::shared_ptr<kit::ViewController> top;
        const char* row;
        // Returns void because gtest's ASSERT macros can only be used in functions that do. A
        // failed ASSERT leaves the check alone, and the loop continues with the event comparison
        // and the clean-up.
        std::function<void(const std::shared_ptr<kit::ViewController>&)> check;
        Event event;
    };
    // The event words differ between the pages: "photo" stands for the camera on the avatar page
    // but for the album on the goods page, where the camera is "camera". The picker is presented
    // directly, while the camera screen comes inside a navigation controller.
    const Case cases[] = {
        {"avatar album",
         2,
         profile,
         "相册",
         [&](const std::shared_ptr<kit::ViewController>& shown) {
             ASSERT_EQ(shown, pickerScreen);
             EXPECT_EQ(pickerParameters.value("initializer", ""), "initPickerHeaderPhoto");
         },
         {"myDetail", {{"version_1", "album"}}}},
        {"avatar camera",
         2,
         profile,
         "拍照",
         [](const std::shared_ptr<kit::ViewController>& shown) {
             auto nav = std::dynamic_pointer_cast<kit::NavigationController>(shown);
             ASSERT_TRUE(nav);
             auto camera = std::dynamic_pointer_cast<XQTakePhotoViewController>(nav->topViewController());
             ASSERT_TRUE(camera);
             EXPECT_EQ(camera->type(), 1);
         },
         {"myDetail", {{"version_1", "photo"}}}},
        {"goods album",
         5,
         goods,
         "相册",
         [&](const std::shared_ptr<kit::ViewController>& shown) {
             ASSERT_EQ(shown, pickerScreen);
             EXPECT_EQ(pickerParameters.value("initializer", ""), "initEditGoods");
             EXPECT_EQ(pickerParameters.value("goodsId", int64_t(0)), 3001);
         },
         {"goodsDetail", {{"version_2", "photo"}}}},
        {"goods camera",
         5,
         goods,
         "拍照",
         [](const std::shared_ptr<kit::ViewController>& shown) {
             auto nav = std::dynamic_pointer_cast<kit::NavigationController>(shown);
             ASSERT_TRUE(nav);
             auto camera = std::dynamic_pointer_cast<XQTakePhotoViewController>(nav->topViewController());
             ASSERT_TRUE(camera);
             EXPECT_EQ(camera->type(), 3);
             EXPECT_EQ(camera->goodsId(), 3001);
         },
         {"goodsDetail", {{"version_2", "camera"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case wraps its presenter in a new navigation controller and puts it on screen
        // first. The presented screen is then looked up on that controller, not on the presenter.
        auto nav = XQNavigationController::makeWithRoot(c.top);
        window_->setRootViewController(nav);
        settle();
        auto sheet = makeSheet();
        sheet->goodsId = 3001;
        show(sheet, c.style, c.top);
        tapRow(sheet, c.row);
        settle();
        ASSERT_TRUE(nav->presentedViewController());
        c.check(nav->presentedViewController());
        // The choice must be the last event recorded, after anything written by the hide.
        EXPECT_EQ(events().back(), c.event);
        nav->dismissViewController(false);
        settle();
        // Puts the fixture's own screen back, so the next case can wrap the same presenter again
        // and the final check can look at host_.
        window_->setRootViewController(host_);
        settle();
    }

    // No presenting screen: the rows only hide the sheet.
    auto sheet = makeSheet();
    show(sheet, 2);
    tapRow(sheet, "相册");
    EXPECT_TRUE(sheet->shareWindow()->isHidden());
    EXPECT_FALSE(host_->presentedViewController());
    // Drops the registered picker before the locals its closure refers to go out of scope.
    ScreenRouter::shared().resetForTesting();
}

// Renders three styles to files and hides each sheet before the next is made, so their windows do
// not overlap. The two flags matter for the reply menu, which then shows all five of its rows.
TEST_F(ActionSheetTest, Screenshots)
{
    struct Shot {
        uint64_t style;
        const char* file;
    };
    for (const Shot& shot : {Shot{0, "action_sheet_reply_menu.png"}, Shot{3, "action_sheet_report.png"},
                             Shot{9, "action_sheet_ban.png"}}) {
        auto sheet = makeSheet();
        sheet->showDelButton = sheet->showRestrictButton = true;
        show(sheet, shot.style);
        std::string path = std::string(SHEETS_SCREENSHOT_DIR) + "/" + shot.file;
        EXPECT_TRUE(kit::testing::screenshot(sheet->shareWindow(), path));
        EXPECT_TRUE(std::filesystem::exists(path));
        sheet->hideActionSheet();
        settle();
    }
}

} // namespace
} // namespace sheets_test
