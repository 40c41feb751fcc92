// The expert's verdict form: the verdicts and what each shows, the checks before submitting, the
// pictures (marked request pictures, the expert's own uploaded first) and the reply it sends,
// closing 1.5 s after success or after a refused report, and releasing the request when abandoned.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Identify/IdentifyFixture.h"
#include "tests/support/Patterns.h"

#include "Controller/Identify/XQIdentifyViewController.h"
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
using identify_test::kExpert;
using kiv_test::Event;

// Keeps the calls in order, so a test can check how many came as well as their arguments; an empty
// list means the opener has not been told yet.
struct VerdictRecorder : XQIdentifyViewControllerDelegate {
    std::vector<std::pair<uint32_t, int32_t>> calls;
    void dismissed(uint32_t kind, int32_t identifyId) override { calls.emplace_back(kind, identifyId); }
};

// The form is presented over root_ with recorder_ as its delegate. Tests call the form's own
// handlers (photoTaped, publish, clickedButtonAtIndex) directly instead of sending touches, and
// read the outcome from the last alert, the toasts, the logged events and the parameters the
// sandbox received.
class IdentifyVerdictTest : public IdentifyTest {
protected:
    void releaseScreens() override
    {
        form_.reset();
        IdentifyTest::releaseScreens();
    }

    // Presents the form without waiting for its report, which lets a test look at the loading and
    // failing stages; use openLoaded() for the rest. The expert flag and the delegate are set
    // before presenting. Each call makes a new recorder, so calls from an earlier form do not
    // carry over.
    void open(int32_t identifyId = 8101)
    {
        form_ = XQIdentifyViewController::initWithIdentifyId(identifyId, 0);
        form_->setIsIdentifier(true);
        recorder_ = std::make_shared<VerdictRecorder>();
        form_->setDelegate(recorder_);
        KQUtil::presentControlelr(form_, root_);
        settle();
    }

    void openLoaded()
    {
        open();
        ASSERT_TRUE(waitFor([&] { return form_->isReportLoaded(); }));
        settle();
    }

    // Closes whatever the form presented (the picker or the editor).
    void closePresented()
    {
        // Settles first so that a presentation still under way is finished before it is looked
        // for, and again afterwards so that the dismissal is complete. It does nothing when no
        // screen is presented.
        settle();
        if (auto presented = form_->navigationController()->presentedViewController())
            presented->dismissViewController(false);
        settle();
    }

    std::shared_ptr<XQTagImageModel> picture(bool tagged) const
    {
        auto model = std::make_shared<XQTagImageModel>();
        model->image = kit::Image::withColor(kit::Color::fromRGB255(40, 120, 200), {300, 300}, 2);
        if (tagged) {
            ATTagModel tag;
            tag.tagId = 5;
            tag.tagName = "鞋标";
            tag.x = 0.5;
            tag.y = 0.4;
            model->tagModelArray.push_back(tag);
        }
        return model;
    }

    // Gives an empty string both for no alert and for an alert without a message, so a missing
    // alert shows up as a failed comparison and not as a null dereference.
    std::string alertMessage() const
    {
        return form_->lastAlert() ? form_->lastAlert()->message().value_or("") : std::string();
    }

    std::shared_ptr<XQIdentifyViewController> form_;
    std::shared_ptr<VerdictRecorder> recorder_;
};

TEST_F(IdentifyVerdictTest, EachVerdictShowsItsPartsAndTheChecksStopEmptyAnswers)
{
    sandbox(kExpert);
    openLoaded();
    EXPECT_EQ(form_->title(), "鉴定报告");
    EXPECT_EQ(form_->publishButton()->titleForState(kit::ControlState::normal), "提交");
    EXPECT_EQ(form_->problemButtons().size(), 6u);
    EXPECT_EQ(form_->reasonButtons().size(), 3u);
    EXPECT_EQ(form_->topButtonType(), 1u) << "genuine is chosen at first";
    // The verdict chosen at opening is logged just as a later choice is.
    EXPECT_EQ(events().back(), (Event{"replyIdentify", R"({"version_2":"noProblem"})"}));

    struct Case {
        uint32_t verdict;
        bool mask, reasons, photos;
        const char* placeholder;
        const char* analytics;
    };
    // Genuine comes last because it is already chosen when the form opens; placed first, it would
    // be no change and would log no event. Ending on it also sets up the repeated choice tested
    // below.
    const Case cases[] = {{2, false, false, true, "填写鉴定总结...", "haveProblem"},
                          {3, false, false, false, "填写信息不全的原因...", "waitSupplyPhoto"},
                          {4, false, true, true, "填写鉴定总结...", "couldNotHelp"},
                          {1, true, false, true, "填写鉴定总结...", "noProblem"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verdict);
        form_->selectVerdict(c.verdict);
        EXPECT_EQ(form_->topButtonType(), c.verdict);
        for (uint32_t v = 1; v <= 4; ++v)
            EXPECT_EQ(form_->verdictButton(v)->isSelected(), v == c.verdict);
        EXPECT_EQ(!form_->maskView()->isHidden(), c.mask);
        EXPECT_EQ(!form_->unknowContainerView()->isHidden(), c.reasons);
        EXPECT_EQ(!form_->photosConationerView()->isHidden(), c.photos);
        EXPECT_EQ(form_->placeHolderLabel()->text(), c.placeholder);
        EXPECT_EQ(events().back(), (Event{"replyIdentify", "{\"version_2\":\"" + std::string(c.analytics) + "\"}"}));
    }
    // The chosen verdict again does nothing.
    size_t count = events().size();
    form_->selectVerdict(1);
    EXPECT_EQ(events().size(), count);

    struct Check {
        uint32_t verdict;
        bool tick;
        std::string summary;
        const char* message;
    };
    // Verdicts 2 and 4 need a ticked item, and for 4 a summary alone is not enough. Verdict 3 is
    // content with either a tick or a text, so the last two rows get through to the confirmation.
    for (const auto& c : {Check{2, false, "", "至少勾选一项问题"}, Check{4, false, "很难说", "至少勾选一项问题"},
                          Check{3, false, "", "填写补全原因"}, Check{3, true, "", "确定提交鉴定结果吗"},
                          Check{3, false, "鞋垫看不清", "确定提交鉴定结果吗"}}) {
        SCOPED_TRACE(c.message);
        form_->selectVerdict(c.verdict);
        // The last three rows share verdict 3, and choosing the same verdict again changes
        // nothing, so the ticks are cleared by hand. toggleCheck flips the state, so it also needs
        // a known start.
        for (const auto& b : form_->problemButtons())
            b->setSelected(false);
        if (c.tick)
            form_->toggleCheck(form_->problemButtons()[0]);
        form_->contentTextView()->setText(c.summary);
        form_->publish();
        EXPECT_EQ(alertMessage(), c.message);
        // Index 1 is the button that submits, as the other tests use it. Answering with 0 keeps
        // even the two rows that reach the confirmation from sending, which the check after the
        // loop relies on.
        if (form_->lastAlert())
            form_->lastAlert()->dismissWithClickedButtonIndex(0, false);
        settle();
    }
    EXPECT_TRUE(sentParams("/identify/reply").empty());
}

TEST_F(IdentifyVerdictTest, AFakeVerdictUploadsOwnPicturesSendsMarkedOnesAndClosesLater)
{
    sandbox(kExpert);
    openLoaded();
    ASSERT_EQ(form_->imagesArray().size(), 3u);

    // The first request picture comes back from the editor marked.
    form_->photoTaped(0);
    // The opened screen is just closed; its result is handed over by addImage, which applies to
    // the picture tapped last, here number 0.
    closePresented();
    form_->addImage(picture(true));
    ASSERT_TRUE(form_->markLabel(0));
    EXPECT_FALSE(form_->markLabel(0)->isHidden());
    EXPECT_EQ(form_->markLabel(0)->text(), "已标注");
    EXPECT_TRUE(form_->markLabel(1)->isHidden());
    // Two pictures of the expert's own, after the request's.
    for (int i = 0; i < 2; ++i) {
        // An index equal to the number of pictures means the slot for adding one: 3 the first
        // time, 4 the second, leaving 5 in all. Only the expert's own pictures get a delete
        // button, hence 2.
        form_->photoTaped(form_->photosButtonArray().size());
        closePresented();
        form_->addImage(picture(false));
    }
    EXPECT_EQ(form_->photosButtonArray().size(), 5u);
    EXPECT_EQ(form_->deleteButtonArray().size(), 2u);

    form_->selectVerdict(2);
    form_->toggleCheck(form_->problemButtons()[0]);
    form_->toggleCheck(form_->problemButtons()[2]);
    form_->contentTextView()->setText("走线不对");
    form_->publish();
    ASSERT_EQ(alertMessage(), "确定提交鉴定结果吗");
    form_->clickedButtonAtIndex(*form_->lastAlert(), 1);
    // Publish is disabled as soon as the confirmation is accepted, so the verdict cannot be
    // submitted twice while the uploads run.
    EXPECT_FALSE(form_->publishButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return sentParams("/identify/reply").size() == 1; }));
    // The request reaching the server is not yet the answer. The closing delay runs from the
    // success, so the clock must not be moved before this toast.
    ASSERT_TRUE(waitFor([] {
        auto toasts = KQUtil::recentToasts();
        return !toasts.empty() && toasts.back() == "提交成功";
    }));
    auto sent = sentParams("/identify/reply")[0];
    EXPECT_EQ(sent["question"], "2");
    EXPECT_EQ(sent["identifyId"], "8101");
    EXPECT_EQ(sent["identifyReplyId"], "0");
    EXPECT_EQ(sent["content"], "走线不对");
    // The report lists the ticked buttons' tags as text, in button order and not as positions.
    EXPECT_EQ(sent["report"], (kit::Json::array({std::to_string(form_->problemButtons()[0]->tag()),
                                                 std::to_string(form_->problemButtons()[2]->tag())})));
    // The pictures travel as JSON text inside the parameter, so they need a second parse. Of the
    // three request pictures only the marked one is sent, and the two own ones follow: 1 + 2 = 3,
    // not 5.
    auto images = kit::Json::parse(sent["images"].get<std::string>());
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0]["url"], form_->imagesArray()[0]);
    EXPECT_EQ(images[0]["tagList"].size(), 1u);
    // The size in the name is in pixels: picture() makes 300 by 300 at scale 2, which gives
    // w600h600.
    const std::string own = R"(.*/10006\d+[0-9A-F]{32}w600h600\.png)";
    EXPECT_TRUE(kiv_test::matchesPattern(images[1]["url"].get<std::string>(), own)) << images[1]["url"];
    EXPECT_TRUE(kiv_test::matchesPattern(images[2]["url"].get<std::string>(), own)) << images[2]["url"];

    // Closed 1.5 s after the success, then the opener hears of it. (No settling in between: that
    // would run the clock on to the end of the toast's animations.)
    kit::RunLoop::main().runUntilIdle();
    // 1.4 is just short of the 1.5 s delay, so the form must still be open and the delegate
    // silent; the further 0.2 makes 1.6 and passes it.
    advance(1.4);
    kit::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(recorder_->calls.empty());
    EXPECT_TRUE(nav_->presentedViewController());
    advance(0.2);
    settle();
    EXPECT_FALSE(nav_->presentedViewController());
    // Exactly one call, with kind 1 and 0 as its second value, not the request's 8101.
    EXPECT_EQ(recorder_->calls, (std::vector<std::pair<uint32_t, int32_t>>{{1, 0}}));
}

// A refused token or a failed upload of the expert's own pictures sends no verdict: the message
// shows, publish comes back, and the verdict, ticks, summary and pictures stay for another try.
// The expert marks the request's own picture in full: the editor gets the picture as loaded, not
// the button's reduced copy or its placeholder, and a tap before it has come opens nothing.
TEST_F(IdentifyVerdictTest, TheEditorGetsTheFullRequestPictureOnceLoaded)
{
    sandbox(kExpert);
    std::vector<std::shared_ptr<XQTagImageModel>> handed;
    // Set before the form opens. This maker records the picture it is handed and returns a blank
    // screen, so the test can examine what the editor would receive without running one.
    XQIdentifyViewController::setPhotoEditorMaker(
        [&](const std::shared_ptr<XQTagImageModel>& picture, const std::shared_ptr<XQIdentifyViewController>&) {
            handed.push_back(picture);
            return std::static_pointer_cast<kit::ViewController>(kit::create<kit::ViewController>());
        });
    open();
    ASSERT_TRUE(waitFor([&] { return form_->isReportLoaded(); }));
    ASSERT_FALSE(form_->imagesArray().empty());
    // A tap before the picture has come opens nothing (the sandbox may be quicker than the tap).
    if (!form_->requestPicture(0)) {
        KQUtil::clearRecentToasts();
        form_->photoTaped(0);
        EXPECT_TRUE(handed.empty());
        EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"图片加载中，请稍候"});
    }
    // A loaded report brings only the pictures' addresses; the pictures themselves arrive later
    // and need a wait of their own.
    ASSERT_TRUE(waitFor([&] { return form_->requestPicture(0) != nullptr; }));
    auto full = form_->requestPicture(0);
    form_->photoTaped(0);
    settle();
    ASSERT_EQ(handed.size(), 1u);
    ASSERT_TRUE(handed[0]->image);
    // Compares the image objects themselves, so an equal-looking copy would not pass.
    EXPECT_EQ(handed[0]->image, full);
    EXPECT_GT(full->pixelWidth(), 300) << "larger than the button's copy";
    EXPECT_FALSE(full->isPlaceholder());
    closePresented();
}

TEST_F(IdentifyVerdictTest, AFailedPictureUploadSendsNothingAndKeepsTheForm)
{
    sandbox(kExpert);
    openLoaded();
    for (int i = 0; i < 2; ++i) {
        form_->photoTaped(form_->photosButtonArray().size());
        closePresented();
        form_->addImage(picture(false));
    }
    form_->selectVerdict(2);
    form_->toggleCheck(form_->problemButtons()[1]);
    form_->contentTextView()->setText("鞋标字体偏粗");
    const size_t pictures = form_->photosButtonArray().size();

    struct Case {
        const char* path;
        sandbox::Fault::Kind kind;
    };
    // The faults hit different steps: the upload itself, then the token request by an error status
    // and by an unreadable body. All rounds reuse one form, so each also shows that the failure
    // before it left the form usable.
    for (const auto& c : {Case{"/storage/upload", sandbox::Fault::Kind::drop},
                          Case{"/client/qiNiuToken", sandbox::Fault::Kind::http500},
                          Case{"/client/qiNiuToken", sandbox::Fault::Kind::malformedJson}}) {
        SCOPED_TRACE(c.path);
        // Faults are set by path, so without this the upload fault of the first round would still
        // be in place during the token rounds.
        sandbox_->server().clearFaults();
        sandbox_->server().setFault(c.path, sandbox::Fault{c.kind});
        KQUtil::clearRecentToasts();
        form_->publish();
        ASSERT_EQ(alertMessage(), "确定提交鉴定结果吗");
        form_->clickedButtonAtIndex(*form_->lastAlert(), 1);
        EXPECT_FALSE(form_->publishButton()->isEnabled());
        // Publish coming back is the sign that the attempt has ended; only then do the checks for
        // a kept form and an unsent verdict mean anything.
        ASSERT_TRUE(waitFor([&] { return form_->publishButton()->isEnabled(); }));
        settle();
        EXPECT_FALSE(KQUtil::recentToasts().empty()) << "the failure is told";
        EXPECT_TRUE(sentParams("/identify/reply").empty());
        EXPECT_TRUE(recorder_->calls.empty());
        EXPECT_TRUE(nav_->presentedViewController()) << "the form stays open";
        EXPECT_EQ(form_->topButtonType(), 2u);
        EXPECT_TRUE(form_->problemButtons()[1]->isSelected());
        EXPECT_EQ(form_->contentTextView()->text(), "鞋标字体偏粗");
        EXPECT_EQ(form_->photosButtonArray().size(), pictures);
        EXPECT_EQ(form_->editorPhotosArray().size(), 2u);
    }
    // Once the fault has gone, the same form sends its verdict with both pictures.
    sandbox_->server().clearFaults();
    form_->publish();
    form_->clickedButtonAtIndex(*form_->lastAlert(), 1);
    ASSERT_TRUE(waitFor([&] { return sentParams("/identify/reply").size() == 1; }));
    // No request picture was marked here, so just the two own pictures go out.
    EXPECT_EQ(kit::Json::parse(sentParams("/identify/reply")[0]["images"].get<std::string>()).size(), 2u);
}

TEST_F(IdentifyVerdictTest, GenuineSendsNoPicturesOrItemsAndAbandoningReleasesOnlyForExperts)
{
    sandbox(kExpert);
    openLoaded();
    // Genuine is chosen at opening and needs neither a tick nor a summary, so publishing goes
    // straight to the confirmation.
    form_->publish();
    form_->clickedButtonAtIndex(*form_->lastAlert(), 1);
    ASSERT_TRUE(waitFor([&] { return sentParams("/identify/reply").size() == 1; }));
    // The form closes 1.5 s after the answer, not after the request reached the server.
    ASSERT_TRUE(waitFor([] {
        auto toasts = KQUtil::recentToasts();
        return !toasts.empty() && toasts.back() == "提交成功";
    }));
    auto sent = sentParams("/identify/reply")[0];
    EXPECT_EQ(sent["question"], "1");
    // The keys must be absent altogether; an empty list would fail.
    EXPECT_FALSE(sent.contains("images"));
    EXPECT_FALSE(sent.contains("report"));
    settle();
    // Moves past the 1.5 s delay so that this form is gone before the loop presents the next one.
    advance(2);
    settle();

    struct Case {
        bool expert;
        size_t unlocks;
    };
    // Unlock requests add up over the test, so the case expecting none has to run first.
    for (const auto& c : {Case{false, 0}, Case{true, 1}}) {
        SCOPED_TRACE(c.expert);
        openLoaded();
        // Changed after the form has opened as an expert's, so it is the flag at the time of
        // cancelling that decides whether the request is released.
        form_->setIsIdentifier(c.expert);
        form_->cancel();
        ASSERT_EQ(alertMessage(), "放弃本次操作？");
        form_->clickedButtonAtIndex(*form_->lastAlert(), 1);
        settle();
        EXPECT_FALSE(nav_->presentedViewController());
        EXPECT_EQ(events().back(), (Event{"replyIdentify", R"({"version_2":"cancel"})"}));
        runUntilIdle();
        // A release can be waited for, its absence cannot: with none expected, the pending work is
        // run and the count is checked straight away.
        if (c.unlocks) {
            ASSERT_TRUE(waitFor([&] { return sentParams("/identify/unlock").size() == c.unlocks; }));
        }
        EXPECT_EQ(sentParams("/identify/unlock").size(), c.unlocks);
    }
}

TEST_F(IdentifyVerdictTest, ARefusedReportClosesTheForm)
{
    sandbox(kExpert);
    // The report is requested as the form opens, so the fault has to be in place before open().
    sandbox_->server().setFault("/identify/getReport", sandbox::Fault{sandbox::Fault::Kind::http500});
    open();
    // Without a report both buttons stay disabled, so the form has to close by itself.
    EXPECT_FALSE(form_->publishButton()->isEnabled());
    EXPECT_FALSE(form_->cancelButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !KQUtil::recentToasts().empty(); }));
    settle();
    EXPECT_TRUE(nav_->presentedViewController());
    // 1.6 passes the 1.5 s delay; the check just before shows that the form was still open until
    // then.
    advance(1.6);
    settle();
    EXPECT_FALSE(nav_->presentedViewController());
    EXPECT_FALSE(form_->isReportLoaded());
}

} // namespace
