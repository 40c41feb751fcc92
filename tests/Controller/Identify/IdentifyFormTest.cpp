// The request form: its photo grid, the checks before sending, the uploads and the request it
// sends, the failures that keep it open, and the supplement of a request waiting for photos.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Identify/IdentifyFixture.h"
#include "tests/support/Patterns.h"

#include "Tools/LinkGoods/XQLinkGoodsController.h"
#include "Tools/LinkGoods/XQLinkGoodsViewController.h"
#include "Controller/Identify/XQRequestIdentifyViewController.h"
#include "core/ScreenRouter.h"
#include "Tools/Pictures/ZPKImagePickerController.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilToast.h"
#include "kit/graphics/Image.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextView.h"

namespace {

using identify_test::IdentifyTest;
using identify_test::kAsker;

// Records what the form reports after it has closed.
struct DismissRecorder : XQIdentifyViewControllerDelegate {
    // Kind and identifyId of each report in order of arrival; tests wait for this to become
    // non-empty to know the form has closed, and check its size to see that it reported once.
    std::vector<std::pair<uint32_t, int32_t>> calls;
    void dismissed(uint32_t kind, int32_t identifyId) override { calls.emplace_back(kind, identifyId); }
};

// Holds one form at a time: present() opens it, pick() fills it through its own button and picker
// callbacks, and the tests then call publish() and read alerts, sent parameters or the recorder.
// Both members are replaced on every present(), so a test can open several forms in turn.
class IdentifyFormTest : public IdentifyTest {
protected:
    // The fixture shares ownership of the form, so it lets go before the base class releases the
    // screens; otherwise the form would outlive them.
    void releaseScreens() override
    {
        form_.reset();
        IdentifyTest::releaseScreens();
    }

    // The delegate is set before the form goes up, so no report can be missed. The closing
    // assertion matters to pick(), which reaches the picker through the form's navigation
    // controller.
    void present(std::shared_ptr<XQRequestIdentifyViewController> form)
    {
        form_ = std::move(form);
        recorder_ = std::make_shared<DismissRecorder>();
        form_->setDelegate(recorder_);
        KQUtil::presentControlelr(form_, root_);
        settle();
        ASSERT_TRUE(form_->navigationController());
    }

    static std::shared_ptr<kit::Image> photo()
    {
        // 375 x 500 points at scale 2 make 750 x 1000 pixels, the size the upload key is expected
        // to carry as w750h1000.
        return kit::Image::withColor(kit::Color::fromRGB255(200, 120, 40), {375, 500}, 2);
    }

    // Taps photo button `index` (or the add-more button past the end) and picks a picture.
    void pick(size_t index)
    {
        auto& buttons = form_->selectedPhotoButtonArray();
        // With six buttons, index 5 taps the last slot, while index 6 is past the end and taps the
        // add button, which appends a photo.
        form_->selectedPhotoButtonTaped(index < buttons.size() ? buttons[index] : form_->addButton());
        settle();
        auto picker = std::dynamic_pointer_cast<ZPKImagePickerController>(
            form_->navigationController()->presentedViewController());
        // The picker is dereferenced below, so a missing one has to end the helper here.
        ASSERT_TRUE(picker);
        EXPECT_TRUE(picker->isRequestIdentify);
        ZPKPickedInfo info;
        info.mediaType = "ALAssetTypePhoto";
        info.originalImage = photo();
        // The result is handed straight to the form's picker callback, so no photo album is
        // involved.
        form_->imagePickerControllerDidFinishPickingMediaWithInfo(*picker, {info});
        settle();
    }

    ATGoodsModel goods() const
    {
        ATGoodsModel model;
        model.goodsId = 3001;
        model.title = "Air Jordan 4 Premium";
        model.userPrice = "1299";
        return model;
    }

    std::string alertMessage() const
    {
        // Both a missing alert and an alert without a message give an empty string, which matches
        // none of the expected texts.
        return form_->lastAlert() ? form_->lastAlert()->message().value_or("") : std::string();
    }

    std::shared_ptr<XQRequestIdentifyViewController> form_;
    std::shared_ptr<DismissRecorder> recorder_;
};

// Each case breaks one check, or several at once, and expects the alert of the earliest. The first
// case has no goods, an overlong text and no photos, yet only the goods are named.
TEST_F(IdentifyFormTest, ChecksRunInOrderGoodsLengthThenTheFirstEmptySlot)
{
    sandbox(kAsker);
    struct Case {
        const char* what;
        uint32_t type;
        bool linked;
        std::string text;
        size_t filled; // required slots filled, in order
        const char* message;
    };
    const std::string long1001(1001, 'a');
    // 2 + 1000 + 3 = 1005 characters as typed but 1000 once trimmed, so the length check passes
    // only if it counts the trimmed text.
    const std::string padded1000 = " \n" + std::string(1000, 'b') + "\n  ";
    const Case cases[] = {
        {"no goods beats everything", 0, false, long1001, 0, "请标识物品名称"},
        {"1001 after trimming", 0, true, long1001, 0, "内容长度不能超过1000"},
        {"1000 plus blanks passes; shoes slot 3", 0, true, padded1000, 2, "请选择 鞋垫胶水 对应的照片"},
        {"jersey slot 3", 1, true, "", 2, "请选择 侧边Logo 对应的照片"},
        {"last slot", 0, true, "好", 5, "请选择 鞋盒钢印 对应的照片"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        present(XQRequestIdentifyViewController::initWithIdentifyType(c.type));
        if (c.linked)
            form_->linkGoodsViewControllerDidSelectGoods(goods());
        form_->contentTextView()->setText(c.text);
        // Slots are filled from the front, so the first empty one has index `filled`: 2 leaves the
        // third slot to be named, 5 leaves the sixth.
        for (size_t i = 0; i < c.filled; ++i)
            pick(i);
        form_->publish();
        settle();
        EXPECT_EQ(alertMessage(), c.message);
        // A refused check must leave the button usable, or the user could not correct the form and
        // try again.
        EXPECT_TRUE(form_->publishButton()->isEnabled());
        // Closed without animation so that the next case can present its own form from the same
        // root.
        form_->navigationController()->dismissViewController(false);
        settle();
    }
    // The checks run before any network traffic: no case got as far as asking for an upload token.
    EXPECT_TRUE(sentParams("/client/qiNiuToken").empty());
    EXPECT_TRUE(sentParams("/identify/add").empty());
}

// The goods button opens the program's link-goods screen by name with the form as its delegate: the
// item named there comes back, and the form's first check passes.
TEST_F(IdentifyFormTest, TheGoodsButtonNamesTheItemOnTheLinkGoodsScreen)
{
    sandbox(kAsker);
    ScreenRouter::shared().registerScreen("XQLinkGoodsViewController", [](const kit::Json&) {
        return std::static_pointer_cast<kit::ViewController>(XQLinkGoodsViewController::init());
    }); // as the program registers it
    present(XQRequestIdentifyViewController::initWithIdentifyType(0));
    form_->publish();
    settle();
    EXPECT_EQ(alertMessage(), "请标识物品名称");

    form_->titeButtonTaped();
    settle();
    auto navigation = form_->navigationController();
    auto screen = std::dynamic_pointer_cast<XQLinkGoodsViewController>(navigation->topViewController());
    ASSERT_TRUE(screen) << "the link-goods screen itself, not a stand-in";
    // Taken by reference: the edits below go into the module's own item, and the rows are
    // refreshed from it before finishing.
    auto& item = screen->linkModule()->goodsModel();
    item.brandName = "Air Jordan";
    item.goodsBrandId = 1;
    item.title = "Air Jordan 4 Premium";
    item.userPrice = "1299";
    screen->linkModule()->refreshGoodsRows();
    screen->finishTaped();
    settle();
    // Finishing returns to the same form instance, which now holds the item.
    EXPECT_EQ(navigation->topViewController(), form_);
    ASSERT_TRUE(form_->identifiedGoods());
    EXPECT_EQ(form_->identifiedGoods()->title, "Air Jordan 4 Premium");
    EXPECT_EQ(form_->identifiedGoods()->userPrice, "1299");
    EXPECT_TRUE(form_->goodsAddLabel()->isHidden());

    form_->publish();
    settle();
    EXPECT_EQ(alertMessage(), "请选择 外观 对应的照片") << "the goods check passed; the first slot is next";
    // The router is shared by the whole process, so the registration is removed before other tests
    // run.
    ScreenRouter::shared().resetForTesting();
}

TEST_F(IdentifyFormTest, GridAddsUpToTwelveAndADeleteMovesLaterPhotosForward)
{
    sandbox(kAsker);
    present(XQRequestIdentifyViewController::initWithIdentifyType(0));
    EXPECT_EQ(form_->selectedPhotoButtonArray().size(), 6u);
    EXPECT_EQ(form_->addButton()->tag(), 6);
    // Each index equals the current number of buttons (6 of 6, then 7 of 7, up to 11 of 11), so
    // every pick goes through the add button.
    for (size_t i = 0; i < 6; ++i)
        pick(6 + i);
    EXPECT_EQ(form_->selectedPhotoButtonArray().size(), 12u);
    EXPECT_FALSE(form_->addButton()->superview()) << "no add button beside twelve photos";
    double w = form_->width(), h = form_->height();
    // Four photos to a row: index 11 is 2 * 4 + 3, hence column 3 of row 2, with columns w + 10
    // apart and rows h apart.
    EXPECT_EQ(form_->selectedPhotoButtonArray()[11]->frame(), (kit::Rect{15 + 3 * (w + 10), 15 + 2 * h, w, w}));

    // Deleting the second further photo: the later ones move forward with their tags.
    auto third = form_->selectedPhotoButtonArray()[8];
    // Indexes 0 to 5 are the required slots, so 7 is the second further photo and the one at 8
    // should take its place.
    form_->closeButtonTaped(form_->closeButtonArray()[7]);
    ASSERT_EQ(form_->selectedPhotoButtonArray().size(), 11u);
    EXPECT_EQ(form_->selectedPhotoButtonArray()[7], third);
    // Tags must follow the new positions on both arrays, since a photo button and its close button
    // belong together by index.
    for (size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(form_->selectedPhotoButtonArray()[i]->tag(), static_cast<int64_t>(i));
        EXPECT_EQ(form_->closeButtonArray()[i]->tag(), static_cast<int64_t>(i));
    }
    // Index 7 is 1 * 4 + 3: still column 3, but one row up.
    EXPECT_EQ(third->frame().origin, (kit::Point{15 + 3 * (w + 10), 15 + h}));
    EXPECT_EQ(form_->addButton()->superview(), form_->photosConationerView());
    // The add button's tag is the index the next photo will get.
    EXPECT_EQ(form_->addButton()->tag(), 11);

    // Deleting a required slot's picture shows its sample again and publishing names it.
    pick(0);
    form_->closeButtonTaped(form_->closeButtonArray()[0]);
    EXPECT_FALSE(form_->slotFilled(0));
    EXPECT_TRUE(form_->closeButtonArray()[0]->isHidden());
    EXPECT_EQ(form_->selectedPhotoButtonArray()[0]->imageForState(kit::ControlState::normal),
              kit::Image::named("identify_request_appearance"));
    // Without goods the first check would stop publishing and the empty slot would never be named.
    form_->linkGoodsViewControllerDidSelectGoods(goods());
    form_->publish();
    settle();
    EXPECT_EQ(alertMessage(), "请选择 外观 对应的照片");
}

TEST_F(IdentifyFormTest, PublishUploadsEveryPhotoUnderItsKeyAndSendsTheRequest)
{
    sandbox(kAsker);
    present(XQRequestIdentifyViewController::initWithIdentifyType(0));
    form_->linkGoodsViewControllerDidSelectGoods(goods());
    EXPECT_EQ(form_->goodsFinishLabel()->text(), "Air Jordan 4 Premium");
    EXPECT_EQ(form_->priceLabel()->text(), "¥ 1299");
    const std::string text = "  帮忙看看这双，鞋垫胶水有点溢出\n";
    form_->contentTextView()->setText(text);
    // Six required slots plus one further photo, so both kinds are uploaded.
    for (size_t i = 0; i < 7; ++i)
        pick(i);

    form_->publish();
    // Read right after the call, before anything is awaited: the button is locked at once, which
    // keeps a second tap from sending twice.
    EXPECT_FALSE(form_->publishButton()->isEnabled());
    ASSERT_TRUE(
        waitFor([&] { return sentParams("/identify/add").size() == 1 && !form_->publishButton()->isEnabled(); }));
    // The dismissal runs on the clock; the opener hears once it is over.
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !recorder_->calls.empty();
    }));
    auto sent = sentParams("/identify/add");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["status"], "0");
    // Trimming serves the length check only; the leading blanks and the final newline are still
    // sent.
    EXPECT_EQ(sent[0]["content"], text) << "sent as typed";
    EXPECT_EQ(sent[0]["title"], "Air Jordan 4 Premium");
    // The goods and images parameters are JSON text inside a string, so they need a second parse.
    auto goodsSent = kit::Json::parse(sent[0]["goods"].get<std::string>());
    ASSERT_EQ(goodsSent.size(), 1u);
    EXPECT_EQ(goodsSent[0]["userPrice"], "1299");
    auto images = kit::Json::parse(sent[0]["images"].get<std::string>());
    ASSERT_EQ(images.size(), 7u);
    // After the last slash come the asker's id 10001, more digits, 32 uppercase hex digits and the
    // pixel size of photo().
    const std::string key = R"(.*/10001\d+[0-9A-F]{32}w750h1000\.png)";
    for (const auto& image : images) {
        EXPECT_TRUE(kiv_test::matchesPattern(image["url"].get<std::string>(), key)) << image["url"];
        EXPECT_EQ(image["tagList"], kit::Json::array());
    }
    EXPECT_EQ(recorder_->calls.size(), 1u);
    EXPECT_EQ(recorder_->calls[0].first, 0u);
    // The id of a new request is not known beforehand, so only a lower bound is checked.
    EXPECT_GT(recorder_->calls[0].second, 8112);
    EXPECT_FALSE(nav_->presentedViewController());
}

TEST_F(IdentifyFormTest, AFailedUploadOrARefusedTokenSendsNothingAndKeepsTheForm)
{
    sandbox(kAsker);
    present(XQRequestIdentifyViewController::initWithIdentifyType(1));
    form_->linkGoodsViewControllerDidSelectGoods(goods());
    form_->contentTextView()->setText("球衣");
    for (size_t i = 0; i < 6; ++i)
        pick(i);

    struct Case {
        const char* path;
        sandbox::Fault::Kind kind;
    };
    // The same form goes through both failures: first the token is granted and the upload is
    // dropped, then the token itself is refused.
    for (const auto& c : {Case{"/storage/upload", sandbox::Fault::Kind::drop},
                          Case{"/client/qiNiuToken", sandbox::Fault::Kind::http500}}) {
        SCOPED_TRACE(c.path);
        // Clears the previous pass's fault, so that each pass fails for its own reason alone.
        sandbox_->server().clearFaults();
        sandbox_->server().setFault(c.path, sandbox::Fault{c.kind});
        // Emptied first, so a toast found afterwards must come from this attempt.
        KQUtil::clearRecentToasts();
        form_->publish();
        // Publishing locks the button, so its being enabled again marks the end of the failed
        // attempt.
        ASSERT_TRUE(waitFor([&] { return form_->publishButton()->isEnabled(); }));
        settle();
        EXPECT_FALSE(KQUtil::recentToasts().empty());
        EXPECT_TRUE(sentParams("/identify/add").empty());
        EXPECT_TRUE(recorder_->calls.empty());
        EXPECT_EQ(form_->imageArray().size(), 6u);
        EXPECT_EQ(form_->contentTextView()->text(), "球衣");
        EXPECT_TRUE(nav_->presentedViewController());
    }
    // Once the fault has gone, the same form sends.
    sandbox_->server().clearFaults();
    form_->publish();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !recorder_->calls.empty();
    }));
    // One request in total: neither failed attempt left one behind to be sent later.
    EXPECT_EQ(sentParams("/identify/add").size(), 1u);
    // The status follows the type the form was opened with, 1 here and 0 in the test above.
    EXPECT_EQ(sentParams("/identify/add")[0]["status"], "1");
}

TEST_F(IdentifyFormTest, SupplementKeepsTheGoodsWaitsForTheRequestsPicturesAndSendsAnEdit)
{
    sandbox(kAsker);
    ATIdentifyModel model;
    model.identifyId = 8111;
    model.question = 3;
    model.status = 0;
    model.title = "Nike Air Max 1 复刻";
    model.content = "鞋垫胶水那张拍糊了";
    for (int i = 1; i <= 7; ++i) {
        ATImageModel image;
        // The pictures are served by the sandbox's own storage, so the form can really load them;
        // seven fill the six slots and one further place.
        image.url = sandbox_->baseUrl() + "/storage/samples/sample0" + std::to_string(i) + ".jpg";
        model.images.push_back(image);
    }
    present(XQRequestIdentifyViewController::initWithIdentifyModel(model, 0));
    EXPECT_TRUE(form_->isSupplement());
    EXPECT_FALSE(form_->goodsButton()->isUserInteractionEnabled());
    EXPECT_EQ(form_->contentTextView()->text(), "鞋垫胶水那张拍糊了");
    EXPECT_TRUE(form_->placeHolderLabel()->isHidden());
    EXPECT_EQ(form_->selectedPhotoButtonArray().size(), 7u);

    // Sent at once: the send waits for the request's pictures, then sends all seven anew.
    form_->publish();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !recorder_->calls.empty();
    }));
    auto sent = sentParams("/identify/edit");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["identifyId"], "8111");
    EXPECT_EQ(sent[0]["title"], "Nike Air Max 1 复刻");
    // An edit names the request by id and carries the title, but the goods cannot be changed and
    // are left out.
    EXPECT_FALSE(sent[0].contains("goods"));
    EXPECT_EQ(kit::Json::parse(sent[0]["images"].get<std::string>()).size(), 7u);
    // An edit creates no new request, so the opener hears the id it started with.
    EXPECT_EQ(recorder_->calls[0], (std::pair<uint32_t, int32_t>{0, 8111}));
}

} // namespace
