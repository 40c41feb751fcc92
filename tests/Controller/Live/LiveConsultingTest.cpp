// The consulting window over the video, its rows, the ask panel of the room's gift panel and the
// asker's one-to-one chat, in a room opened through the program's own start-up wiring. Room 9002's
// host is 10005; its question price is set per test.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Live/LiveFixture.h"

#include "Controller/Live/XQLiveConsulterChatViewController.h"
#include "Controller/Live/XQLiveConsultingViewController.h"
#include "Controller/Gift/XQGiftViewController.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "Util/IM/XQChatConversListModel.h"
#include "Util/VexorConstants.h"
#include "Util/XQAlertWindow.h"
#include "Util/XQCashierService.h"
#include "View/Base/XQIconLabel.h"
#include "View/Chat/XQChatDialogImageRightCell.h"
#include "View/Chat/XQChatDialogTextCell.h"
#include "View/Live/XQLiveApplyConsultingView.h"
#include "View/Live/XQLiveConsultingHeaderIntroView.h"
#include "View/Live/XQLiveConsultingImageLeftCell.h"
#include "View/Live/XQLiveConsultingImageRightCell.h"
#include "View/Live/XQLiveConsultingTextRightCell.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "core/XQTheme.h"
#include "kit/base/Text.h"
#include "sandbox/handlers/Community.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Touch.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace live_test {
namespace {

constexpr int64_t kConsultRoom = 9002;
constexpr int32_t kConsultHost = 10005;
constexpr int32_t kConsultAsker = 10003;
constexpr int32_t kConsultStranger = 10002;

class LiveConsultingTest : public LiveTest {
protected:
    void SetUp() override
    {
        LiveTest::SetUp();
        // As a launch with a member logged in does: the member's client hands what arrives to the parser.
        delegate_->openChatClient();
        EXPECT_TRUE(waitFor([] { return XQChatManager::sharedInstance().openLinkSucceed(); }, 30));
        // The streams answer nothing: the ready picture stands for the video.
        for (const char* stream : {"/live/9002/index.m3u8"})
            sandbox().server().setFault(stream, sandbox::Fault{.kind = sandbox::Fault::Kind::http404});
    }
    // The host answers `asker` in the server's record too, so the heartbeat agrees with the messages.
    void hostAnswers(int32_t asker, int64_t solveId)
    {
        sandbox().server().store().update("room", [&](kit::Json& doc) {
            for (auto& r : doc["rooms"])
                if (r["roomId"] == kConsultRoom) {
                    r["kol"]["status"] = asker ? 1 : 0;
                    r["kol"]["solve"]["solveId"] = solveId;
                    r["kol"]["solve"]["userInfo"]["userId"] = asker;
                }
        });
        answered("/room/small");
    }
    // The room with its information panel slid up by a tap on the video, so the window shows.
    std::shared_ptr<XQLiveRoomMainController> openRoomShowingVideo()
    {
        auto room = openLiveRoom(kConsultRoom);
        if (!room)
            return nullptr;
        window_->layoutIfNeeded(); // as a drawn frame would be
        kit::testing::tapAt(window_, {kScreenSize().width / 4, liveVideoHeight() - 60});
        advance(1); // the panel's spring
        settle();
        return room;
    }
    void startConsulting(int32_t asker, const std::string& question, int64_t solveId = 701)
    {
        hostAnswers(asker, solveId);
        deliver(XQIMType::EnterConsultingMode,
                XQLiveMsgEnterConsultingModel::initWithQuestion(question, member(asker, asker == kViewer ? "测试鞋友" : "篮球场上的AJ"),
                                                                solveId));
        settle();
    }
    void setQuestionPrice(int64_t price)
    {
        sandbox().server().store().update("room", [&](kit::Json& doc) {
            doc["question"]["amount"] = price;
            auto& own = doc["roomLists"][std::to_string(kConsultRoom)];
            if (own.is_object() && own.contains("question"))
                own["question"]["amount"] = price;
        });
    }
    // The member's coin on the server and in the cached profile.
    void giveCoin(int64_t balance)
    {
        sandbox::community::changeById(sandbox().server().store(), "members", "members", "userId", kViewer,
                                       [&](kit::Json& m) { m["amount"] = balance; });
        const auto asked = requestParams("/users/my").size();
        KQUserManager::sharedInstance().saveUserInfo();
        ASSERT_TRUE(waitFor([&] { return requestParams("/users/my").size() > asked; }));
        ASSERT_TRUE(answered("/users/my"));
        ASSERT_EQ(currentUserInfo().amount, balance);
    }
    std::string picture(int n)
    {
        return sandbox().baseUrl() + "/storage/samples/sample0" + std::to_string(n) + ".jpg";
    }
    static XQLiveMsgDialogModel text(const std::string& content, int32_t from)
    {
        return XQLiveMsgDialogModel::initWithContent(content, member(from, from == kConsultHost ? "主播" : "篮球场上的AJ"));
    }
    XQLiveMsgDialogModel image(int n, double width, double height, int32_t from)
    {
        return XQLiveMsgDialogModel::initWithImage(XQChatImageModel(picture(n), width, height),
                                                   member(from, from == kConsultHost ? "主播" : "篮球场上的AJ"));
    }
    template <class Cell> static std::shared_ptr<Cell> cellAt(kit::TableView& table, int64_t row)
    {
        table.layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(table.cellForRowAtIndexPath({0, row}));
    }
    // The listening peer says a consult dialog line in the room.
    void sayInRoom(const XQLiveMsgDialogModel& payload)
    {
        ASSERT_TRUE(peerRoom_);
        bool sent = false;
        peerRoom_->sendMessage(XQIMParser::convertToLeanCloudMessage(XQIMCommonModel(XQIMType::ConsultingChat, payload)),
                               [&](bool, std::optional<kit::Error>) { sent = true; });
        ASSERT_TRUE(waitFor([&] { return sent; }, 30));
    }
};

// --- The consulting window ------------------------------------------------------------------------------

TEST_F(LiveConsultingTest, TheWindowListsOnlyTheHostAndTheCurrentAsker)
{
    auto room = openLiveRoom(kConsultRoom);
    ASSERT_TRUE(room);
    auto window = room->headerController()->consultingController();
    // Before any question a dialog line is dropped, not kept for later.
    deliver(XQIMType::ConsultingChat, text("早到的一句", kConsultHost));
    startConsulting(kConsultAsker, "麂皮怎么清洁？");
    ASSERT_EQ(room->roomMode(), XQLiveRoomMode::otherConsulting);
    EXPECT_TRUE(window->dialogArray().empty());

    struct Case {
        const char* what;
        XQIMType type;
        XQLiveMsgDialogModel payload;
        bool listed;
    };
    const Case cases[] = {
        {"the host", XQIMType::ConsultingChat, text("用麂皮专用刷", kConsultHost), true},
        {"the asker", XQIMType::ConsultingChat, text("好的谢谢", kConsultAsker), true},
        {"a third viewer", XQIMType::ConsultingChat, text("我也想问", kConsultStranger), false},
        {"nobody's id", XQIMType::ConsultingChat, text("无名", 0), false},
        {"a group-chat line of the host", XQIMType::CommonChat, text("大家好", kConsultHost), false},
    };
    size_t expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        deliver(c.type, c.payload);
        settle();
        expected += c.listed ? 1 : 0;
        ASSERT_EQ(window->dialogArray().size(), expected);
        EXPECT_EQ(window->tableView()->numberOfRowsInSection(0), static_cast<int64_t>(expected));
    }
    EXPECT_EQ(window->dialogArray().back()->content, "好的谢谢");

    // The room's earlier lines: the host's and the asker's, in order, above the rows listed.
    std::vector<XQIMCommonModel> earlier;
    earlier.emplace_back(XQIMType::ConsultingChat, text("第一句", kConsultAsker));
    earlier.emplace_back(XQIMType::ConsultingChat, text("旁人", kConsultStranger));
    earlier.emplace_back(XQIMType::CommonChat, text("群聊", kConsultHost));
    earlier.emplace_back(XQIMType::ConsultingChat, text("第二句", kConsultHost));
    window->showMessagesBeforeJoined(earlier);
    std::vector<std::string> contents;
    for (const auto& line : window->dialogArray())
        contents.push_back(line->content);
    EXPECT_EQ(contents, (std::vector<std::string>{"第一句", "第二句", "用麂皮专用刷", "好的谢谢"}));

    // Every write of the mode empties the list, the same mode too.
    window->setRoomMode(XQLiveRoomMode::otherConsulting);
    EXPECT_TRUE(window->dialogArray().empty());
    EXPECT_EQ(window->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(LiveConsultingTest, TheHeaderFollowsTheQuestionsLength)
{
    auto room = openLiveRoom(kConsultRoom);
    ASSERT_TRUE(room);
    auto window = room->headerController()->consultingController();
    startConsulting(kConsultAsker, "麂皮怎么清洁？");
    auto header = window->introHeaderView();
    EXPECT_EQ(window->tableView()->tableHeaderView(), header);
    EXPECT_EQ(header->frame().height(), 55);
    EXPECT_EQ(header->questLabel()->text(), "麂皮怎么清洁？");
    EXPECT_EQ(header->nameLabel()->text(), "篮球场上的AJ 正在向主播咨询...");
    EXPECT_EQ(header->questLabel()->numberOfLines(), 2);

    auto longer = std::make_shared<ATSolveModel>();
    longer->question = "这双鞋的鞋底磨损了一大块，还能不能修补，修补要多少钱，去哪里修比较好？";
    longer->userInfo = member(kConsultAsker, "篮球场上的AJ");
    window->setCurrentQuestion(longer);
    EXPECT_EQ(header->frame().height(), 70);
    // No question keeps the header as it was.
    window->setCurrentQuestion(nullptr);
    EXPECT_EQ(header->questLabel()->text(), longer->question);
    EXPECT_EQ(header->frame().height(), 70);
}

// The header is 55 for a question on one line and 70 for more, at each width: a line of this face
// measures over 20, so one line must not count as more.
TEST_F(LiveConsultingTest, TheHeaderIsTallerOnlyForAQuestionOfMoreThanOneLine)
{
    kiv_test::forEachScreenWidth([&](double w) {
        reopenRoot(true);
        auto room = openLiveRoom(kConsultRoom);
        ASSERT_TRUE(room);
        auto window = room->headerController()->consultingController();
        startConsulting(kConsultAsker, "麂皮怎么清洁？");
        const double room15 = w * 0.5 - 30; // the question's width
        const size_t perLine = static_cast<size_t>(room15 / 15); // full-width characters at 15 points
        auto characters = [](size_t n) {
            std::string out;
            for (size_t i = 0; i < n; ++i)
                out += "鞋";
            return out;
        };
        struct Case {
            std::string question;
            double height;
        };
        const Case cases[] = {
            {"好", 55},
            {"Is it true to size?", 55},
            {characters(perLine), 55},
            {characters(perLine + 1), 70},
            {characters(perLine * 3), 70},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(static_cast<int>(w)) + ": " + c.question);
            auto question = std::make_shared<ATSolveModel>();
            question->question = c.question;
            question->userInfo = member(kConsultAsker, "篮球场上的AJ");
            window->setCurrentQuestion(question);
            EXPECT_EQ(window->introHeaderView()->frame().height(), c.height);
        }
        EXPECT_GT(vexorTextSize(room15, XQTheme::fontRegular(15), "好").height, 20);
        nav()->popToRootViewControllerAnimated(false);
        settle();
    });
}

// At 375 points: the host's and the asker's pictures at a third of the width less a little (100),
// their sides in proportion; a one-line line of the asker is 48 high (the avatar decides); each row
// measured once.
TEST_F(LiveConsultingTest, RowsTakeTheirSizesAt375)
{
    auto room = openLiveRoom(kConsultRoom);
    ASSERT_TRUE(room);
    ASSERT_EQ(kScreenSize().width, 375);
    auto window = room->headerController()->consultingController();
    startConsulting(kConsultAsker, "麂皮怎么清洁？");
    struct Case {
        const char* what;
        double width;
        double height;
        int32_t from;
        kit::Size box;
        double row;
    };
    const Case cases[] = {
        {"wide, the host's", 1000, 500, kConsultHost, {100, 50}, 60},
        {"tall, the asker's", 500, 1000, kConsultAsker, {50, 100}, 124},
        {"square", 800, 800, kConsultHost, {100, 100}, 110},
        {"no size", 0, 300, kConsultAsker, {100, 100}, 124},
        {"a negative size", -40, 300, kConsultHost, {100, 100}, 110},
    };
    int64_t row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        deliver(XQIMType::ConsultingChat, image(1, c.width, c.height, c.from));
        settle();
        auto table = window->tableView();
        EXPECT_EQ(table->rectForRowAtIndexPath({0, row}).height(), c.row);
        table->scrollToRowAtIndexPath({0, row}, kit::TableViewScrollPosition::bottom, false);
        if (c.from == kConsultHost) {
            auto cell = cellAt<XQLiveConsultingImageLeftCell>(*table, row);
            ASSERT_TRUE(cell);
            EXPECT_NEAR(cell->pictureBoxSize().width, c.box.width, 0.001);
            EXPECT_NEAR(cell->pictureBoxSize().height, c.box.height, 0.001);
            EXPECT_NEAR(cell->contentImageView()->frame().size.width, c.box.width, 0.001);
            EXPECT_NEAR(cell->contentImageView()->frame().size.height, c.box.height, 0.001);
        } else {
            auto cell = cellAt<XQLiveConsultingImageRightCell>(*table, row);
            ASSERT_TRUE(cell);
            EXPECT_NEAR(cell->pictureBoxSize().width, c.box.width, 0.001);
            EXPECT_NEAR(cell->pictureBoxSize().height, c.box.height, 0.001);
            EXPECT_NEAR(cell->contentImageView()->frame().size.width, c.box.width, 0.001);
            EXPECT_NEAR(cell->contentImageView()->frame().size.height, c.box.height, 0.001);
        }
        ++row;
    }
    deliver(XQIMType::ConsultingChat, text("好的", kConsultAsker));
    settle();
    EXPECT_NEAR(window->dialogArray().back()->cellHeight, 48.5, 0.01);
    EXPECT_EQ(window->tableView()->rectForRowAtIndexPath({0, row}).height(), 48);
    deliver(XQIMType::ConsultingChat, text(std::string("一段很长的话，") + "鞋底的纹路里全是泥，要用软毛刷慢慢刷干净再晾干", kConsultAsker));
    settle();
    EXPECT_GT(window->dialogArray().back()->cellHeight, 48.5);
    // Measured once: a reload reads the kept height.
    window->dialogArray().back()->cellHeight = 77;
    window->tableView()->reloadData();
    EXPECT_EQ(window->tableView()->rectForRowAtIndexPath({0, row + 1}).height(), 77);
}

// A tap on the asker's avatar opens the member's page, one on a picture the photo browser; a
// picture without an address opens nothing.
TEST_F(LiveConsultingTest, TapsOnTheWindowOpenPagesThroughTheRoom)
{
    auto room = openRoomShowingVideo();
    ASSERT_TRUE(room);
    auto window = room->headerController()->consultingController();
    startConsulting(kConsultAsker, "麂皮怎么清洁？");
    auto empty = image(1, 400, 400, kConsultHost);
    empty.image.url.clear();
    deliver(XQIMType::ConsultingChat, empty);
    deliver(XQIMType::ConsultingChat, image(2, 400, 300, kConsultHost));
    deliver(XQIMType::ConsultingChat, text("能看看鞋标吗", kConsultAsker));
    settle();
    auto table = window->tableView();

    table->scrollToRowAtIndexPath({0, 0}, kit::TableViewScrollPosition::top, false);
    auto blank = cellAt<XQLiveConsultingImageLeftCell>(*table, 0);
    ASSERT_TRUE(blank);
    ASSERT_TRUE(kiv_test::tapView(blank->contentImageView()));
    settle();
    EXPECT_FALSE(nav()->presentedViewController());

    table->scrollToRowAtIndexPath({0, 1}, kit::TableViewScrollPosition::top, false);
    auto pictureRow = cellAt<XQLiveConsultingImageLeftCell>(*table, 1);
    ASSERT_TRUE(pictureRow);
    ASSERT_TRUE(kiv_test::tapView(pictureRow->contentImageView()));
    settle();
    auto browser = nav()->presentedViewController();
    ASSERT_TRUE(browser);
    nav()->dismissViewController(false);
    settle();

    table->scrollToRowAtIndexPath({0, 2}, kit::TableViewScrollPosition::bottom, false);
    auto askerRow = cellAt<XQLiveConsultingTextRightCell>(*table, 2);
    ASSERT_TRUE(askerRow);
    ASSERT_TRUE(kiv_test::tapView(askerRow->avatarImageView()));
    settle();
    EXPECT_NE(top(), room) << "the asker's page is pushed";
}

// A picture's address comes from the other side: a tap on one that is not a web address opens
// nothing, whoever sent it; a web one opens the browser.
TEST_F(LiveConsultingTest, OnlyAWebPictureOpensTheBrowser)
{
    auto room = openRoomShowingVideo();
    ASSERT_TRUE(room);
    auto window = room->headerController()->consultingController();
    startConsulting(kConsultAsker, "麂皮怎么清洁？");
    struct Case {
        const char* address;
        int32_t from;
        bool opens;
    };
    const std::string web = picture(2);
    const Case cases[] = {
        {"file:///etc/passwd", kConsultHost, false},
        {"javascript:alert(1)", kConsultAsker, false},
        {"/tmp/picture.jpg", kConsultHost, false},
        {"ftp://127.0.0.1/picture.jpg", kConsultAsker, false},
        {web.c_str(), kConsultHost, true},
    };
    int64_t row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        auto line = image(1, 400, 300, c.from);
        line.image.url = c.address;
        deliver(XQIMType::ConsultingChat, line);
        settle();
        auto table = window->tableView();
        ASSERT_EQ(table->numberOfRowsInSection(0), row + 1);
        table->scrollToRowAtIndexPath({0, row}, kit::TableViewScrollPosition::bottom, false);
        std::shared_ptr<kit::ImageView> bubble;
        if (c.from == kConsultHost) {
            if (auto left = cellAt<XQLiveConsultingImageLeftCell>(*table, row))
                bubble = left->contentImageView();
        } else if (auto right = cellAt<XQLiveConsultingImageRightCell>(*table, row)) {
            bubble = right->contentImageView();
        }
        ASSERT_TRUE(bubble);
        ASSERT_TRUE(kiv_test::tapView(bubble));
        settle();
        EXPECT_EQ(static_cast<bool>(nav()->presentedViewController()), c.opens);
        if (nav()->presentedViewController()) {
            nav()->dismissViewController(false);
            settle();
        }
        ++row;
    }
}

// The window as a member sees it on coming into a room where another viewer's question is being
// answered: the dialog so far, from the room's history, under the header, from the top.
TEST_F(LiveConsultingTest, ConsultingWindowScreenshots)
{
    hostAnswers(kConsultAsker, 701);
    sandbox().server().store().update("room", [&](kit::Json& doc) {
        for (auto& r : doc["rooms"])
            if (r["roomId"] == kConsultRoom)
                r["kol"]["solve"]["question"] = "麂皮怎么清洁？会不会掉色？";
    });
    // The dialog so far, said in the room by the asker and the host themselves, with their own avatars.
    auto withIcon = [&](XQLiveMsgDialogModel line, int n) {
        line.userInfo.icon = picture(n);
        return line;
    };
    listen("conv9002", std::to_string(kConsultAsker));
    sayInRoom(withIcon(text("鞋面能洗吗？", kConsultAsker), 2));
    sayInRoom(withIcon(image(3, 1080, 1440, kConsultAsker), 2));
    listen("conv9002", std::to_string(kConsultHost));
    sayInRoom(withIcon(text("用麂皮专用刷，顺着纹理刷", kConsultHost), 7));
    sayInRoom(withIcon(image(1, 1440, 1080, kConsultHost), 7));
    kiv_test::forEachScreenWidth([&](double w) {
        const int width = static_cast<int>(w);
        reopenRoot(true);
        RZAutoCodingWarp::clearAllCache();
        auto room = openRoomShowingVideo();
        ASSERT_TRUE(room);
        ASSERT_EQ(room->roomMode(), XQLiveRoomMode::otherConsulting);
        auto window = room->headerController()->consultingController();
        ASSERT_EQ(window->dialogArray().size(), 4u);
        EXPECT_EQ(window->dialogArray().front()->content, "鞋面能洗吗？");
        EXPECT_EQ(window->tableView()->contentOffset().y, -window->tableView()->contentInset().top)
            << "opened at the top: the header and the asker's first line show";
        ASSERT_TRUE(kiv_test::letPicturesArrive(window_));
        EXPECT_TRUE(kit::testing::screenshot(window_, shot("consulting-window-" + std::to_string(width))));
        nav()->popToRootViewControllerAnimated(false);
        settle();
    });
}

// --- The ask panel ---------------------------------------------------------------------------------------

class AskPanelTest : public LiveConsultingTest {
protected:
    std::shared_ptr<XQLiveApplyConsultingView> openPanel(const std::shared_ptr<XQLiveRoomMainController>& room)
    {
        auto gifts = giftsOf(room->giftController());
        EXPECT_TRUE(kiv_test::tapView(gifts->bottomInteractView()->applyButton()));
        settle();
        auto panel = gifts->applyConsultingView();
        EXPECT_TRUE(panel->isFirstRes());
        return panel;
    }
    // Closes the panel if it is open and opens it afresh with an empty text.
    void reopen(const std::shared_ptr<XQLiveRoomMainController>& room, const std::shared_ptr<XQLiveApplyConsultingView>& panel)
    {
        room->giftController()->cancelApplyConsulting();
        settle();
        panel->setQuestionInput("");
        openPanel(room);
    }
    static std::string counter(const std::shared_ptr<XQLiveApplyConsultingView>& panel)
    {
        return panel->wordsLimitLabel()->text();
    }
};

TEST_F(AskPanelTest, TheCounterCountsWhatTheMemberSees)
{
    auto room = openLiveRoom(kConsultRoom);
    ASSERT_TRUE(room);
    auto panel = openPanel(room);
    ASSERT_TRUE(panel);
    EXPECT_EQ(counter(panel), "0/30");
    EXPECT_TRUE(panel->placeHolderLabel()->superview());
    const std::string thirty = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
    struct Case {
        const char* what;
        std::string typed;
        const char* counter;
        bool submits;
    };
    const Case cases[] = {
        {"four emoji", "👟👟🏽🇨🇳👨‍👩‍👧", "4/30", true},
        {"a letter with a combining mark", "e\xCC\x81", "1/30", true},
        {"thirty", thirty, "30/30", true},
        {"thirty-one", thirty + "一", "31/30", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel->inputQuestionView()->setText("");
        ASSERT_TRUE(kit::testing::typeText(c.typed));
        settle();
        EXPECT_EQ(counter(panel), c.counter);
        EXPECT_FALSE(panel->placeHolderLabel()->superview());
        EXPECT_EQ(panel->applyButton()->isUserInteractionEnabled(), c.submits);
        EXPECT_EQ(panel->applyButton()->backgroundColor(),
                  c.submits ? kit::Color::fromHex(0x00DBDB) : XQTheme::lightGrayText);
    }
    // The text is never cut; a tap on the grey button goes nowhere.
    EXPECT_EQ(kit::composedCharacters(panel->questionInput()).size(), 31u);
    kiv_test::tapView(panel->applyButton());
    settle();
    EXPECT_TRUE(requestParams("/room/solveQueue").empty());
    // Deleting one character brings "提问" back.
    ASSERT_TRUE(kit::testing::pressBackspace());
    settle();
    EXPECT_EQ(counter(panel), "30/30");
    EXPECT_TRUE(panel->applyButton()->isUserInteractionEnabled());
    // Writing the text refreshes the counter, the hint and the button too.
    panel->setQuestionInput("");
    EXPECT_EQ(counter(panel), "0/30");
    EXPECT_TRUE(panel->placeHolderLabel()->superview());
}

// With a price of 300: minus starts disabled, plus raises by 100, minus never goes below the
// price; a new price resets the amount and leaves minus as it was.
TEST_F(AskPanelTest, TheStepperNeverGoesBelowThePrice)
{
    setQuestionPrice(300);
    auto room = openLiveRoom(kConsultRoom);
    ASSERT_TRUE(room);
    auto panel = openPanel(room);
    ASSERT_TRUE(panel);
    auto amount = [&] { return panel->costLabel()->label()->text(); };
    EXPECT_EQ(amount(), "300");
    EXPECT_FALSE(panel->reduceButton()->isEnabled());
    struct Step {
        std::shared_ptr<kit::Button> button;
        const char* amount;
        bool minusEnabled;
    };
    const Step steps[] = {
        {panel->appendButton(), "400", true},
        {panel->appendButton(), "500", true},
        {panel->reduceButton(), "400", true},
        {panel->reduceButton(), "300", false},
        {panel->reduceButton(), "300", false},
        {panel->appendButton(), "400", true},
    };
    for (const Step& step : steps) {
        kiv_test::tapView(step.button);
        settle();
        EXPECT_EQ(amount(), step.amount);
        EXPECT_EQ(panel->reduceButton()->isEnabled(), step.minusEnabled);
    }
    ATGiftModel price = panel->questionModel();
    price.amount = 200;
    panel->setQuestionModel(price);
    EXPECT_EQ(amount(), "200");
    EXPECT_TRUE(panel->reduceButton()->isEnabled());
    kiv_test::tapView(panel->reduceButton());
    EXPECT_EQ(amount(), "200");
}

// "提问" with 500 against a price of 300: the cashier pays 500, /room/solveQueue names the added
// 200 and the text as typed, the question enters the pool and the room hears 10; the panel closes
// and empties. A refusal gives the coin back with its alert; an empty question is neither paid
// nor sent.
TEST_F(AskPanelTest, AQuestionIsPaidQueuedAndAnnounced)
{
    setQuestionPrice(300);
    listen("conv9002", "10005");
    giveCoin(1000);
    auto room = openLiveRoom(kConsultRoom);
    ASSERT_TRUE(room);
    const int32_t before = currentUserInfo().amount;
    ASSERT_EQ(before, 1000);

    auto panel = openPanel(room);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(kit::testing::typeText("   "));
    settle();
    ASSERT_TRUE(kiv_test::tapView(panel->applyButton()));
    settle();
    auto gifts = giftsOf(room->giftController());
    ASSERT_TRUE(gifts->alertWindow());
    EXPECT_EQ(gifts->alertWindow()->titleLabel()->text(), "问题不能为空");
    ASSERT_TRUE(kiv_test::tapView(gifts->alertWindow()->leftButton()));
    settle();
    EXPECT_TRUE(requestParams("/room/solveQueue").empty());
    EXPECT_EQ(currentUserInfo().amount, before);

    // The host is resting: the alert, and the coin comes back.
    sandbox::community::changeById(sandbox().server().store(), "room", "rooms", "roomId", kConsultRoom,
                                   [](kit::Json& r) { r["resting"] = 1; });
    const int32_t balance = currentUserInfo().amount;
    reopen(room, panel);
    ASSERT_TRUE(kit::testing::typeText("还有一个问题"));
    ASSERT_TRUE(kiv_test::tapView(panel->applyButton()));
    ASSERT_TRUE(answered("/room/solveQueue"));
    ASSERT_TRUE(gifts->alertWindow());
    EXPECT_EQ(gifts->alertWindow()->titleLabel()->text(), "主播正在休息");
    EXPECT_EQ(currentUserInfo().amount, balance);
    ASSERT_TRUE(kiv_test::tapView(gifts->alertWindow()->leftButton()));
    settle();
    EXPECT_EQ(requestParams("/room/solveQueue").size(), 1u);
    sandbox::community::changeById(sandbox().server().store(), "room", "rooms", "roomId", kConsultRoom,
                                   [](kit::Json& r) { r["resting"] = 0; });

    reopen(room, panel);
    ASSERT_TRUE(kit::testing::typeText("  鞋底开胶怎么办"));
    ASSERT_TRUE(kiv_test::tapView(panel->appendButton()));
    ASSERT_TRUE(kiv_test::tapView(panel->appendButton()));
    ASSERT_TRUE(kiv_test::tapView(panel->applyButton()));
    ASSERT_TRUE(answered("/room/solveQueue"));
    auto sent = requestParams("/room/solveQueue");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(kit::json::text(sent[1], "amount"), "200") << "the added coin only";
    EXPECT_EQ(kit::json::text(sent[1], "question"), "  鞋底开胶怎么办");
    EXPECT_EQ(kit::json::text(sent[1], "roomId"), std::to_string(kConsultRoom));
    EXPECT_EQ(currentUserInfo().amount, before - 500);
    ASSERT_TRUE(waitFor([&] { return !linesOf(10).empty(); }, 30));
    auto announced = linesOf(10).back();
    EXPECT_EQ(announced["question"], "  鞋底开胶怎么办");
    EXPECT_FALSE(announced["userInfo"].contains("amount")) << "the member travels without the balance";
    settle();
    EXPECT_FALSE(panel->isFirstRes());
    EXPECT_EQ(panel->questionInput(), "");
    EXPECT_FALSE(room->interactPoolController()->modelArray().empty());
}

// A tap on the area between the stepper and "提问" leaves the portrait panel open; a touch on the
// darkened room closes it.
TEST_F(AskPanelTest, TheCancelAreaAndTheRoomAround)
{
    auto room = openLiveRoom(kConsultRoom);
    ASSERT_TRUE(room);
    auto panel = openPanel(room);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(kiv_test::tapView(panel->cancelButton()));
    settle();
    EXPECT_TRUE(panel->isFirstRes());
    kit::testing::tapAt(window_, {kScreenSize().width / 2, 120});
    advance(0.2);
    settle();
    EXPECT_FALSE(panel->isFirstRes());
}

TEST_F(AskPanelTest, AskPanelScreenshots)
{
    kiv_test::forEachScreenWidth([&](double w) {
        const int width = static_cast<int>(w);
        reopenRoot(true);
        RZAutoCodingWarp::clearAllCache();
        auto room = openLiveRoom(kConsultRoom);
        ASSERT_TRUE(room);
        auto panel = openPanel(room);
        ASSERT_TRUE(panel);
        ASSERT_TRUE(kit::testing::typeText("这双鞋适合宽脚吗？"));
        ASSERT_TRUE(kiv_test::tapView(panel->appendButton()));
        settle();
        ASSERT_TRUE(kiv_test::letPicturesArrive(window_));
        EXPECT_TRUE(kit::testing::screenshot(window_, shot("ask-panel-" + std::to_string(width))));
        room->giftController()->cancelApplyConsulting();
        settle();
        nav()->popToRootViewControllerAnimated(false);
        settle();
    });
}

} // namespace
} // namespace live_test
