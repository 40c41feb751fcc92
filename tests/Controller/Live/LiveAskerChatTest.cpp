// The asker's one-to-one chat while the host answers the viewer's own question (mode 2), in room
// 9002 (host 10005) opened through the program's start-up wiring: own texts and pictures out as
// category 2 with their echo, the host's answers in, the viewer's own gifts, failures and resends.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Live/LiveFixture.h"

#include "Tools/Compose/XQChatImageUploadController.h"
#include "Controller/Live/XQLiveConsulterChatViewController.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "Util/VexorConstants.h"
#include "Util/XQAlertWindow.h"
#include "View/Chat/XQChatDialogImageCell.h"
#include "View/Chat/XQChatDialogImageRightCell.h"
#include "View/Chat/XQChatDialogTextCell.h"
#include "View/Live/XQLiveFakeReplyView.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Touch.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/Button.h"
#include "kit/ui/CircularProgressView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"

namespace live_test {
namespace {

constexpr int64_t kChatRoom = 9002;
constexpr int32_t kChatHost = 10005;
constexpr int32_t kChatStranger = 10002;

class LiveAskerChatTest : public LiveTest {
protected:
    void SetUp() override
    {
        LiveTest::SetUp();
        // As a launch with a member logged in does: the member's client hands what arrives to the parser.
        delegate_->openChatClient();
        EXPECT_TRUE(waitFor([] { return XQChatManager::sharedInstance().openLinkSucceed(); }, 30));
        sandbox().server().setFault("/live/9002/index.m3u8", sandbox::Fault{.kind = sandbox::Fault::Kind::http404});
    }
    // The room with the viewer's own question taken: mode 2, the chat over the group chat.
    std::shared_ptr<XQLiveRoomMainController> askerRoom()
    {
        auto room = openLiveRoom(kChatRoom);
        if (!room)
            return nullptr;
        sandbox().server().store().update("room", [&](kit::Json& doc) {
            for (auto& r : doc["rooms"])
                if (r["roomId"] == kChatRoom) {
                    r["kol"]["status"] = 1;
                    r["kol"]["solve"]["solveId"] = 702;
                    r["kol"]["solve"]["userInfo"]["userId"] = kViewer;
                }
        });
        answered("/room/small");
        deliver(XQIMType::EnterConsultingMode,
                XQLiveMsgEnterConsultingModel::initWithQuestion("能帮我看看吗？", member(kViewer, "测试鞋友"), 702));
        settle();
        EXPECT_EQ(room->roomMode(), XQLiveRoomMode::myConsulting);
        return room;
    }
    // Opens the input bar from the resting bar, types the line and sends it.
    void sendLine(const std::shared_ptr<XQLiveConsulterChatViewController>& chat, const std::string& line)
    {
        ASSERT_TRUE(kiv_test::tapView(chat->fakeReplyView()));
        settle();
        ASSERT_TRUE(chat->replyController()->inputTextIsFirstResponder());
        ASSERT_TRUE(kit::testing::typeText(line));
        ASSERT_TRUE(kit::testing::pressReturn());
        settle();
    }
    // The bar's picture button, the picker it presents, and a picture of `size` at scale 1 picked.
    void pickPicture(const std::shared_ptr<XQLiveRoomMainController>& room,
                     const std::shared_ptr<XQLiveConsulterChatViewController>& chat, kit::Size size)
    {
        auto bar = chat->replyController();
        if (!bar->inputTextIsFirstResponder()) {
            ASSERT_TRUE(kiv_test::tapView(chat->fakeReplyView()));
            settle();
        }
        ASSERT_TRUE(kiv_test::tapView(bar->imagePickerButton()));
        kiv_test::settleScreens();
        auto picker = std::dynamic_pointer_cast<ZPKImagePickerController>(
            room->navigationController()->presentedViewController());
        ASSERT_TRUE(picker);
        std::vector<ZPKPickedInfo> picked(1);
        picked[0].mediaType = kUTTypeImage;
        picked[0].originalImage = kit::Image::withColor(kit::Color::fromRGB255(60, 120, 200), size, 1);
        bar->imagePickerControllerDidFinishPickingMediaWithInfo(*picker, picked);
        kiv_test::settleScreens();
    }
    // The host says a dialog line in the room (the listener's client is the host's).
    void hostSays(const XQLiveMsgDialogModel& payload)
    {
        ASSERT_TRUE(peerRoom_);
        kit::Json json = {
            {"content", payload.content},
            {"type", payload.type},
            {"image", {{"url", payload.image.url}, {"width", payload.image.width}, {"height", payload.image.height}}},
            {"userInfo", {{"userId", payload.userInfo.userId}, {"userName", payload.userInfo.userName}, {"icon", ""}}}};
        bool sent = false;
        peerRoom_->sendMessage(kit::IMTextMessage::create(json.dump(), kit::Json{{"category", 2}}),
                               [&](bool, std::optional<kit::Error>) { sent = true; });
        ASSERT_TRUE(waitFor([&] { return sent; }, 30));
        settle();
    }
    std::string picture(int n) { return sandbox().baseUrl() + "/storage/samples/sample0" + std::to_string(n) + ".jpg"; }
    template <class Cell> static std::shared_ptr<Cell> cellAt(kit::TableView& table, int64_t row)
    {
        table.layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(table.cellForRowAtIndexPath({0, row}));
    }
    static std::vector<std::string> contents(const std::shared_ptr<XQLiveConsulterChatViewController>& chat)
    {
        std::vector<std::string> out;
        for (const auto& line : chat->currentDialogArr())
            out.push_back(line->content);
        return out;
    }
};

TEST_F(LiveAskerChatTest, TextsGoOutAndOnlyTheHostsAnswersComeIn)
{
    listen("conv9002", std::to_string(kChatHost));
    auto room = askerRoom();
    ASSERT_TRUE(room);
    auto chat = room->privateInputController();
    ASSERT_TRUE(chat->isViewLoaded());
    EXPECT_FALSE(chat->emptyView()->isHidden()) << "可以跟直播互动了";
    // The resting bar: the chats' own, its box ending 75 before the bar's right edge.
    auto bar = chat->fakeReplyView();
    bar->window()->layoutIfNeeded();
    EXPECT_EQ(bar->contentLabel()->text(), "可以跟主播一对一了");
    EXPECT_DOUBLE_EQ(bar->bounds().width() - bar->replyField()->frame().maxX(), 75);
    EXPECT_DOUBLE_EQ(bar->frame().height(), XQLiveConsulterChatViewController::kFakeReplyHeight);

    sendLine(chat, "鞋带怎么系好看？");
    ASSERT_EQ(chat->currentDialogArr().size(), 1u);
    EXPECT_TRUE(chat->currentDialogArr()[0]->isMyself);
    EXPECT_TRUE(chat->emptyView()->isHidden());
    ASSERT_TRUE(waitFor([&] { return !linesOf(2).empty(); }, 30));
    auto out = linesOf(2).back();
    EXPECT_EQ(out["content"], "鞋带怎么系好看？");
    EXPECT_EQ(out["type"], 0);
    std::vector<std::string> keys;
    for (auto it = out["userInfo"].begin(); it != out["userInfo"].end(); ++it)
        keys.push_back(it.key());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"group", "icon", "userId", "userName"})) << "never the balance";
    EXPECT_EQ(out["userInfo"]["userId"], kViewer);

    // The host's text and picture come in on the left; a stranger's line and dialog lines of other
    // categories stay out.
    hostSays(XQLiveMsgDialogModel::initWithContent("交叉系法最百搭", member(kChatHost, "主播")));
    hostSays(XQLiveMsgDialogModel::initWithImage(XQChatImageModel(picture(2), 1080, 1440), member(kChatHost, "主播")));
    deliver(XQIMType::ConsultingChat, XQLiveMsgDialogModel::initWithContent("插一句", member(kChatStranger)));
    deliver(XQIMType::CommonChat, XQLiveMsgDialogModel::initWithContent("群聊", member(kChatHost)));
    settle();
    ASSERT_TRUE(waitFor([&] { return chat->currentDialogArr().size() == 3; }, 30));
    settle();
    EXPECT_EQ(contents(chat), (std::vector<std::string>{"鞋带怎么系好看？", "交叉系法最百搭", picture(2)}));
    EXPECT_FALSE(chat->currentDialogArr()[1]->isMyself);
    EXPECT_EQ(chat->currentDialogArr()[2]->type, 1);

    // The viewer's own gift of the consultation (type 1) shows on the right without a name;
    // others' gifts and departures do not, nor a stranger's gift that claims the consultation's
    // type. One from the host (the other one who speaks here) does.
    ATGiftModel box;
    box.giftId = 1;
    box.name = "鞋盒";
    struct GiftCase {
        const char* what;
        int32_t from;
        int64_t type;
        bool listed;
    };
    for (const GiftCase& c : {GiftCase{"another viewer's gift", kChatStranger, 0, false},
                              GiftCase{"a departure", kChatStranger, 3, false},
                              GiftCase{"a stranger claiming type 1", kChatStranger, 1, false},
                              GiftCase{"the host's", kChatHost, 1, true}}) {
        SCOPED_TRACE(c.what);
        const size_t before = chat->currentDialogArr().size();
        deliver(XQIMType::Gift, XQLiveMsgGiftModel::initWithGift(box, c.type, member(c.from), 1));
        settle();
        EXPECT_EQ(chat->currentDialogArr().size(), before + (c.listed ? 1 : 0));
    }
    ASSERT_EQ(chat->currentDialogArr().size(), 4u);
    EXPECT_FALSE(chat->currentDialogArr().back()->isMyself);
    XQIMCommonModel own(XQIMType::Gift, XQLiveMsgGiftModel::initWithGift(box, 1, currentUserInfo(), 1));
    room->giftViewControllerDidPayForGift(own);
    settle();
    ASSERT_EQ(chat->currentDialogArr().size(), 5u);
    auto gift = chat->currentDialogArr().back();
    EXPECT_EQ(gift->content, "送给了主播 鞋盒");
    EXPECT_TRUE(gift->isMyself);
    EXPECT_FALSE(gift->showUserName);
    EXPECT_TRUE(cellAt<XQChatDialogTextRightCell>(*chat->tableView(), 4));

    // Own lines are measured with the cells that show them.
    auto measured = kit::create<XQChatDialogTextRightCell>(kit::TableViewCellStyle::defaultStyle, "m");
    measured->fillDialogForHeight(chat->currentDialogArr()[0], nullptr);
    EXPECT_EQ(chat->currentDialogArr()[0]->cellHeight, measured->rowHeight());

    // A write of the mode empties the list and brings the band back.
    chat->setRoomMode(XQLiveRoomMode::myConsulting);
    EXPECT_TRUE(chat->currentDialogArr().empty());
    EXPECT_FALSE(chat->emptyView()->isHidden());

    // Once the host has closed the consultation, a gift of its type no longer lands here, even
    // from the one who asked.
    deliver(XQIMType::CloseConsultingMode, XQLiveMsgCloseConsultingModel::initWithType(0, 702, member(kChatHost)));
    settle();
    ASSERT_TRUE(room->alertWindow());
    ASSERT_TRUE(kiv_test::tapView(room->alertWindow()->leftButton()));
    settle();
    ASSERT_EQ(room->roomMode(), XQLiveRoomMode::audience);
    deliver(XQIMType::Gift, XQLiveMsgGiftModel::initWithGift(box, 1, member(kViewer, "测试鞋友"), 1));
    settle();
    EXPECT_TRUE(chat->currentDialogArr().empty());
}

// A line the IM service refuses shows at once, then turns failed; "确定" on "重发该消息?" removes it
// and sends it anew at the end, "取消" keeps it.
TEST_F(LiveAskerChatTest, AFailedLineIsResentAfterTheQuestion)
{
    listen("conv9002", std::to_string(kChatHost));
    auto room = askerRoom();
    ASSERT_TRUE(room);
    auto chat = room->privateInputController();
    kit::IMService::shared().setReachable(false);
    sendLine(chat, "在吗？");
    // The keyboard is up: the list's foot clears the bar and the keyboard.
    ASSERT_GT(chat->keyboardHeight(), 0);
    EXPECT_EQ(chat->tableView()->contentInset().bottom, chat->inputHeight() + chat->keyboardHeight());
    chat->replyController()->cancelEdit();
    settle();
    EXPECT_EQ(chat->keyboardHeight(), 0);
    EXPECT_EQ(chat->tableView()->contentInset().bottom, 60);
    ASSERT_EQ(chat->currentDialogArr().size(), 1u);
    auto failed = chat->currentDialogArr()[0];
    ASSERT_TRUE(advanceUntil([&] { return failed->error; }, 30));
    settle();
    kit::IMService::shared().setReachable(true);
    ASSERT_TRUE(advanceUntil([&] { return XQChatManager::sharedInstance().openLinkSucceed(); }, 30));
    hostSays(XQLiveMsgDialogModel::initWithContent("在的", member(kChatHost, "主播")));
    ASSERT_TRUE(waitFor([&] { return chat->currentDialogArr().size() == 2; }, 30));
    settle();

    auto row = cellAt<XQChatDialogTextRightCell>(*chat->tableView(), 0);
    ASSERT_TRUE(row);
    ASSERT_FALSE(row->errorButton()->isHidden());
    ASSERT_TRUE(kiv_test::tapView(row->errorButton()));
    settle();
    ASSERT_TRUE(chat->alertWindow());
    EXPECT_EQ(chat->alertWindow()->titleLabel()->text(), "重发该消息?");
    ASSERT_TRUE(kiv_test::tapView(chat->alertWindow()->leftButton()));
    settle();
    EXPECT_EQ(chat->currentDialogArr().size(), 2u);
    ASSERT_TRUE(kiv_test::tapView(row->errorButton()));
    settle();
    ASSERT_TRUE(kiv_test::tapView(chat->alertWindow()->rightButton()));
    settle();
    EXPECT_EQ(contents(chat), (std::vector<std::string>{"在的", "在吗？"}));
    EXPECT_FALSE(chat->currentDialogArr().back()->error);
    EXPECT_EQ(chat->currentDialogArr().back()->messageId, failed->messageId)
        << "under the failed line's id: a first copy the room took after all and the resend are one";
    ASSERT_TRUE(waitFor(
        [&] {
            auto lines = linesOf(2);
            return !lines.empty() && lines.back()["content"] == "在吗？";
        },
        30));
}

// A 3000 × 2000 picture at scale 1 on a screen of scale 2: the bubble shows it at 280 × 186.7
// while the upload carries the whole picture as JPEG with progress for the line's id; once stored
// the room hears its address. A refused picture message keeps its upload; "确定" uploads the chosen
// picture again under a new file name.
TEST_F(LiveAskerChatTest, APictureIsUploadedThenAnnouncedAndResent)
{
    listen("conv9002", std::to_string(kChatHost));
    auto room = askerRoom();
    ASSERT_TRUE(room);
    ASSERT_EQ(kit::Screen::mainScreen().scale(), 2);
    auto chat = room->privateInputController();
    std::vector<std::pair<std::string, double>> progress;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(
        chatImageUploadProgressNotificationName, [&](const kit::Notification& n) {
            progress.emplace_back(n.userInfo["UniqueId"].get<std::string>(), n.userInfo["Progress"].get<double>());
        });
    pickPicture(room, chat, {3000, 2000});
    ASSERT_EQ(chat->currentDialogArr().size(), 1u);
    auto line = chat->currentDialogArr()[0];
    ASSERT_TRUE(line->tempImage);
    EXPECT_NEAR(line->tempImage->size().width, 280, 0.01);
    EXPECT_NEAR(line->tempImage->size().height, 186.67, 0.5); // drawn in whole points
    EXPECT_EQ(line->imageModel.width, 3000);
    EXPECT_FALSE(line->showTime);
    EXPECT_TRUE(cellAt<XQChatDialogImageRightCell>(*chat->tableView(), 0));
    ASSERT_TRUE(waitFor([&] { return !line->content.empty(); }, 60));
    settle();
    ASSERT_FALSE(progress.empty());
    for (const auto& [id, fraction] : progress)
        EXPECT_EQ(id, line->messageId);
    ASSERT_TRUE(waitFor(
        [&] {
            auto lines = linesOf(2);
            return !lines.empty() && lines.back()["type"] == 1;
        },
        30));
    auto announced = linesOf(2).back();
    EXPECT_EQ(announced["image"]["url"], line->content);
    EXPECT_EQ(announced["image"]["width"], 3000);
    EXPECT_TRUE(chat->imageUploaderDict().empty()) << "dropped once its message went out";

    // The picture message of the next upload is refused.
    kit::IMService::shared().setReachable(false);
    pickPicture(room, chat, {800, 600});
    auto second = chat->currentDialogArr().back();
    const std::string firstName = second->messageId;
    // The upload arrives in real time before the clock moves; then the message's own wait for the
    // unreachable service runs out on the virtual clock.
    ASSERT_TRUE(advanceUntil([&] { return second->error; }, 60));
    EXPECT_FALSE(second->content.empty()) << "uploaded before its message failed";
    settle();
    EXPECT_EQ(chat->imageUploaderDict().count(firstName), 1u) << "kept for a resend";
    kit::IMService::shared().setReachable(true);
    ASSERT_TRUE(advanceUntil([&] { return XQChatManager::sharedInstance().openLinkSucceed(); }, 30));
    chat->replyController()->cancelEdit();
    settle();
    auto row = cellAt<XQChatDialogImageRightCell>(*chat->tableView(), 1);
    ASSERT_TRUE(row);
    ASSERT_TRUE(kiv_test::tapView(row->errorButton()));
    settle();
    ASSERT_TRUE(kiv_test::tapView(chat->alertWindow()->rightButton()));
    settle();
    ASSERT_EQ(chat->currentDialogArr().size(), 2u);
    auto again = chat->currentDialogArr().back();
    EXPECT_NE(again->messageId, firstName) << "a new file name";
    EXPECT_EQ(chat->imageUploaderDict().count(firstName), 0u);
    ASSERT_TRUE(waitFor([&] { return !again->content.empty(); }, 60));
    ASSERT_TRUE(waitFor([&] { return chat->imageUploaderDict().empty(); }, 30));
}

// The host's picture address is the other side's: a tap on one that is not a web address opens
// nothing; a web one opens the browser.
TEST_F(LiveAskerChatTest, OnlyTheHostsWebPictureOpensTheBrowser)
{
    listen("conv9002", std::to_string(kChatHost));
    auto room = askerRoom();
    ASSERT_TRUE(room);
    auto chat = room->privateInputController();
    const std::string web = picture(2);
    struct Case {
        const char* address;
        bool opens;
    };
    const Case cases[] = {
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/tmp/picture.jpg", false},
        {web.c_str(), true},
    };
    size_t row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        hostSays(XQLiveMsgDialogModel::initWithImage(XQChatImageModel(c.address, 400, 300), member(kChatHost, "主播")));
        ASSERT_TRUE(waitFor([&] { return chat->currentDialogArr().size() == row + 1; }, 30));
        settle();
        auto table = chat->tableView();
        table->scrollToRowAtIndexPath({0, static_cast<int64_t>(row)}, kit::TableViewScrollPosition::bottom, false);
        auto cell = cellAt<XQChatDialogImageCell>(*table, static_cast<int64_t>(row));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(kiv_test::tapView(cell->contentImageView()));
        kiv_test::settleScreens();
        auto navigation = room->navigationController();
        EXPECT_EQ(static_cast<bool>(navigation->presentedViewController()), c.opens);
        if (navigation->presentedViewController()) {
            navigation->dismissViewController(false);
            kiv_test::settleScreens();
        }
        ++row;
    }
}

TEST_F(LiveAskerChatTest, AskerChatScreenshots)
{
    listen("conv9002", std::to_string(kChatHost));
    kiv_test::forEachScreenWidth([&](double w) {
        const int width = static_cast<int>(w);
        reopenRoot(true);
        RZAutoCodingWarp::clearAllCache();
        auto room = askerRoom();
        ASSERT_TRUE(room);
        // The room's information panel slides up at a tap on the video.
        window_->layoutIfNeeded();
        kit::testing::tapAt(window_, {w / 4, liveVideoHeight() - 60});
        advance(1);
        settle();
        auto chat = room->privateInputController();
        deliver(XQIMType::ConsultingChat,
                XQLiveMsgDialogModel::initWithContent("能帮我看看这双的鞋面吗？有点起皱", currentUserInfo()));
        hostSays(XQLiveMsgDialogModel::initWithContent("起皱是正常的，穿久了都会有", member(kChatHost, "主播")));
        ASSERT_TRUE(waitFor([&] { return chat->currentDialogArr().size() == 2; }, 30));
        hostSays(
            XQLiveMsgDialogModel::initWithImage(XQChatImageModel(picture(1), 1440, 1080), member(kChatHost, "主播")));
        ASSERT_TRUE(waitFor([&] { return chat->currentDialogArr().size() == 3; }, 30));
        ATGiftModel box;
        box.giftId = 1;
        box.name = "鞋盒";
        room->giftViewControllerDidPayForGift(
            XQIMCommonModel(XQIMType::Gift, XQLiveMsgGiftModel::initWithGift(box, 1, currentUserInfo(), 1)));
        ASSERT_TRUE(waitFor([&] { return chat->currentDialogArr().size() == 4; }, 30));
        settle();
        ASSERT_TRUE(kiv_test::letPicturesArrive(window_));
        EXPECT_TRUE(kit::testing::screenshot(window_, shot("asker-chat-" + std::to_string(width))));
        // The member's own picture while its upload waits, as the member sees it on choosing it
        // (the bar still open): the upload's token is held, so the bubble shows its progress ring.
        auto gate = std::make_shared<sandbox::Gate>();
        sandbox().server().setFault("/client/qiNiuToken", sandbox::Fault{.gate = gate});
        pickPicture(room, chat, {1440, 1080});
        ASSERT_TRUE(waitFor([&] { return gate->held() == 1; }, 30));
        settle();
        ASSERT_EQ(chat->currentDialogArr().size(), 5u);
        auto own = chat->currentDialogArr().back();
        ASSERT_TRUE(own->tempImage);
        EXPECT_TRUE(own->content.empty()) << "still uploading";
        auto row = cellAt<XQChatDialogImageRightCell>(*chat->tableView(), 4);
        ASSERT_TRUE(row);
        EXPECT_FALSE(row->progressView()->isHidden());
        // The held answer keeps a picture wait waiting: everything else has arrived above.
        EXPECT_TRUE(kit::testing::screenshot(window_, shot("asker-chat-upload-" + std::to_string(width))));
        gate->open();
        sandbox().server().setFault("/client/qiNiuToken", sandbox::Fault{});
        ASSERT_TRUE(waitFor([&] { return !own->content.empty(); }, 60));
        ASSERT_TRUE(waitFor([&] { return chat->imageUploaderDict().empty(); }, 30));
        nav()->popToRootViewControllerAnimated(false);
        settle();
    });
}

} // namespace
} // namespace live_test
