/*
 * Tests the ways of making movies: recording segments from the camera, writing samples one by one,
 * and exporting an existing asset. Recorded time is virtual and moved by hand, but encoding ends
 * in real time, so the tests turn the main run loop until a completion callback has set a flag.
 * The results are then opened as assets, and their length, codecs and colours are compared with
 * what went in. The recorder is shared by the process and is reset after each test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/media/AssetExportSession.h"
#include "kit/media/AssetWriter.h"
#include "kit/media/MediaAsset.h"
#include "kit/media/Recorder.h"
#include "kit/media/RecorderFocusView.h"
#include "kit/testing/Touch.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

using namespace kit;

namespace {

class RecordingTest : public kit::testing::VirtualClockTest {
protected:
    void TearDown() override
    {
        // Settings such as the video size and session sit on the shared recorder and would
        // otherwise reach the next test. The reset comes before the base class ends its own
        // set-up.
        Recorder::resetShared();
        VirtualClockTest::TearDown();
    }

    // Records `seconds` of virtual time and pauses; answers whether a segment was made.
    bool recordFor(Recorder& recorder, double seconds)
    {
        recorder.record();
        advance(seconds);
        // The optional tells a callback that has not come yet from one that answered false;
        // waiting on a plain bool could not.
        std::optional<bool> made;
        recorder.pause([&](bool m) { made = m; });
        // The virtual clock stands still during this wait, so the time the encoder takes adds
        // nothing to the segment.
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return made.has_value(); }, 180));
        return made.value_or(false);
    }
};

TEST_F(RecordingTest, ThreeSegmentsOneRemovedJoinWithoutTheRemovedOne)
{
    auto recorder = Recorder::sharedRecorder();
    recorder->videoSize = {160, 160};
    auto preview = View::create({0, 0, 100, 100});
    recorder->setPreviewView(preview);
    recorder->setSession(RecordSession::create());
    recorder->startRunning();
    // The camera picture comes with time, so the clock has to move a little before the preview has
    // contents.
    advance(0.1);
    EXPECT_TRUE(preview->layer().contents()) << "the preview shows the camera";

    ASSERT_TRUE(recordFor(*recorder, 1.0));
    ASSERT_TRUE(recordFor(*recorder, 0.5));
    ASSERT_TRUE(recordFor(*recorder, 0.7));
    auto session = recorder->session();
    ASSERT_EQ(session->segmentsCount(), 3u);
    // The tolerance is far below the length of a frame: the segment has to report the virtual time
    // recorded, not a length rounded to frames.
    EXPECT_NEAR(session->segments()[0]->duration(), 1.0, 1e-9);

    std::string removed = session->segments()[1]->url();
    ASSERT_TRUE(files::exists(removed));
    // The mask keeps the bits for group and others. modeOf also gives 0 for a file it cannot read,
    // so the check that the file exists has to come first.
    EXPECT_EQ(media_test::modeOf(removed) & 077, 0u) << "a segment is private like the rest of the home";
    // The second argument asks for the file to be deleted along with the entry, as the next check
    // shows.
    EXPECT_TRUE(session->removeSegmentAtIndex(1, true));
    EXPECT_FALSE(files::exists(removed));
    // Two segments are left, so index 5 is out of range and is answered with false.
    EXPECT_FALSE(session->removeSegmentAtIndex(5, true));

    auto joined = session->assetRepresentingSegments();
    ASSERT_TRUE(joined);
    // 1.0 and 0.7 s remain; with the removed segment it would be 2.2. The tolerance is one frame
    // and 0.03 s more, about 0.063 in all.
    EXPECT_NEAR(joined->duration(), 1.7, 1.0 / 30 + 0.03);
    EXPECT_TRUE(joined->hasVideo());
    EXPECT_TRUE(joined->hasAudio());

    // A pause without a recording makes no segment; a file without video is refused.
    std::optional<bool> made;
    // The callback is called even when there is nothing to finish, so a caller may wait for it in
    // either case.
    recorder->pause([&](bool m) { made = m; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return made.has_value(); }, 180));
    EXPECT_FALSE(*made);
    std::string text = files::join(files::temporaryFolder(), "not-video.mp4");
    files::writeAtomically(text, "words");
    EXPECT_FALSE(session->addSegmentWithURL(text));
    EXPECT_TRUE(session->addSegmentWithURL(media_test::writeMovie("added.mp4", {1, 160, 160, 30, true, "mp4"})));
    // The two segments left and the added movie make three; the refused text file is not counted.
    EXPECT_EQ(session->segmentsCount(), 3u);
}

// The focus overlay: a tap focuses the recorder where it lands and shows the focus frame there,
// which goes after a moment; a second tap moves it.
TEST_F(RecordingTest, FocusViewTapSetsTheFocusPointAndShowsTheFrame)
{
    auto window = Window::create();
    window->makeKeyAndVisible();
    auto preview = View::create({0, 0, 300, 300});
    window->addSubview(preview);
    auto focus = RecorderFocusView::create({0, 0, 300, 300});
    preview->addSubview(focus);
    auto recorder = Recorder::sharedRecorder();
    focus->setRecorder(recorder);
    EXPECT_TRUE(focus->focusFrame()->isHidden());

    kit::testing::tapAt(window, {75, 150});
    runUntilIdle();
    // The focus point is a fraction of the view: 75/300 = 0.25 and 150/300 = 0.5. The views all
    // start at the window's origin, so window and view coordinates agree.
    EXPECT_DOUBLE_EQ(recorder->focusPointOfInterest.x, 0.25);
    EXPECT_DOUBLE_EQ(recorder->focusPointOfInterest.y, 0.5);
    EXPECT_FALSE(focus->focusFrame()->isHidden());
    EXPECT_DOUBLE_EQ(focus->focusFrame()->center().x, 75);
    EXPECT_DOUBLE_EQ(focus->focusFrame()->center().y, 150);
    advance(0.8);
    EXPECT_FALSE(focus->focusFrame()->isHidden()) << "it stays a moment";

    kit::testing::tapAt(window, {240, 30});
    runUntilIdle();
    EXPECT_DOUBLE_EQ(recorder->focusPointOfInterest.x, 0.8);
    EXPECT_DOUBLE_EQ(recorder->focusPointOfInterest.y, 0.1);
    // This is 1.8 s after the first tap but only 1.0 s after the second. A hiding still pending
    // from the first tap would have taken the frame away.
    advance(1.0);
    EXPECT_FALSE(focus->focusFrame()->isHidden()) << "the first tap's fade leaves the second frame alone";
    advance(1.0);
    // Two seconds after the second tap the frame has gone by its own timing.
    EXPECT_TRUE(focus->focusFrame()->isHidden());
    window->setHidden(true);
}

TEST_F(RecordingTest, WriterOutputReadsBackAsH264AndAAC)
{
    std::string path = files::join(files::temporaryFolder(), "written.mov");
    auto writer = AssetWriter::create(path, "mov");
    auto video = AssetWriterInput::videoInput({320, 240, true});
    auto audio = AssetWriterInput::audioInput();
    ASSERT_TRUE(writer->canAddInput(video));
    writer->addInput(video);
    writer->addInput(audio);
    ASSERT_TRUE(writer->startWriting());
    // Sample times are counted from here, so a frame stamped 10.5 is found at 0.5 in the finished
    // file.
    writer->startSessionAtSourceTime(10.0);

    SampleBuffer notReady;
    notReady.dataReady = false;
    // A buffer whose data is not ready is refused, and the refusal does not stop the writer: the
    // 60 frames after it are all taken.
    EXPECT_FALSE(video->appendSampleBuffer(notReady));
    int appended = 0;
    for (int i = 0; i < 60; ++i) {
        SampleBuffer frame;
        frame.type = MediaType::video;
        frame.presentationTime = 10.0 + i / 30.0;
        // The pictures are twice the size of the video input in each direction, so the writer has
        // to scale them; the shape is 4:3 in both.
        frame.image = media_test::pictureOfTime(640, 480, i / 30.0);
        // Not ready: the sample waits, as a caller in real time would drop or retry it.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return video->isReadyForMoreMediaData(); }, 180));
        // The answer of each call is added as 0 or 1, so the sum shows whether even one frame was
        // refused.
        appended += video->appendSampleBuffer(frame);
        SampleBuffer sound;
        sound.type = MediaType::audio;
        sound.presentationTime = frame.presentationTime;
        // 1470 samples for each of two channels are a thirtieth of a second at 44100 Hz, so the
        // sound keeps step with the frames.
        sound.samples.assign(1470 * 2, 0.1f);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return audio->isReadyForMoreMediaData(); }, 180));
        audio->appendSampleBuffer(sound);
    }
    EXPECT_EQ(appended, 60);
    EXPECT_FALSE(files::exists(path)) << "nothing under the final name before finishing";
    bool finished = false;
    writer->finishWritingWithCompletionHandler([&] { finished = true; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return finished; }, 180));
    EXPECT_EQ(writer->status(), AssetWriterStatus::completed);

    auto asset = MediaAsset::assetWithURL(path);
    EXPECT_EQ(asset->videoCodec(), "h264");
    EXPECT_EQ(asset->audioCodec(), "aac");
    EXPECT_EQ(asset->naturalSize(), Size(320, 240));
    EXPECT_NEAR(asset->duration(), 2.0, 0.1);
    // Time 0.5 was 10.5 when written and belongs to second 0, red. Another colour would mean that
    // the start time had not been taken off.
    auto firstFrame = asset->copyImageAtTime(0.5);
    ASSERT_TRUE(firstFrame);
    EXPECT_EQ(media_test::secondShown(*firstFrame), 0);

    // No folder can be made under /proc, so opening the output fails. The failure shows in
    // startWriting itself, without a callback to wait for.
    auto unwritable = AssetWriter::create("/proc/no-such-place/out.mov");
    unwritable->addInput(AssetWriterInput::videoInput({64, 64, true}));
    EXPECT_FALSE(unwritable->startWriting());
    EXPECT_EQ(unwritable->status(), AssetWriterStatus::failed);
    EXPECT_TRUE(unwritable->error());
}

TEST_F(RecordingTest, ExportWithNoirGivesGreyFramesAndFailuresAreReported)
{
    std::string source = media_test::writeMovie("colour.mp4", {2, 320, 240, 30, true, "mp4"});
    std::string output = files::join(files::temporaryFolder(), "noir.mp4");
    auto exporter = AssetExportSession::create(MediaAsset::assetWithURL(source), kAssetExportPresetMediumQuality);
    exporter->outputPath = output;
    exporter->look = *PhotoLook::withFilterName("CIPhotoEffectNoir");
    bool done = false;
    exporter->exportAsynchronously([&] { done = true; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, 180));
    // The message is built only when the check fails, so the error is not touched after a
    // successful export.
    ASSERT_EQ(exporter->status(), AssetExportStatus::completed) << exporter->error()->description;

    auto asset = MediaAsset::assetWithURL(output);
    EXPECT_EQ(asset->videoCodec(), "h264");
    EXPECT_EQ(asset->audioCodec(), "aac");
    EXPECT_NEAR(asset->duration(), 2.0, 0.1);
    // The source is red at 0.2 s and green at 1.5 s, so grey at both shows that the look is
    // applied throughout and not to the first frames alone.
    for (double t : {0.2, 1.5}) {
        auto frame = asset->copyImageAtTime(t);
        ASSERT_TRUE(frame);
        auto m = media_test::meanColor(*frame);
        EXPECT_NEAR(m.r, m.g, 3) << t;
        EXPECT_NEAR(m.g, m.b, 3) << t;
    }

    // A source that is not a video fails with an error and leaves no output behind.
    std::string bad = files::join(files::temporaryFolder(), "bad.mp4");
    files::writeAtomically(bad, "no video here");
    std::string badOutput = files::join(files::temporaryFolder(), "bad-out.mp4");
    auto failing = AssetExportSession::create(MediaAsset::assetWithURL(bad));
    failing->outputPath = badOutput;
    // The flag is used a second time; left true, it would end the next wait before the export had
    // finished.
    done = false;
    failing->exportAsynchronously([&] { done = true; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, 180));
    EXPECT_EQ(failing->status(), AssetExportStatus::failed);
    ASSERT_TRUE(failing->error());
    // Neither a partial nor an empty file may remain under the output name after a failure.
    EXPECT_FALSE(files::exists(badOutput));
}

TEST_F(RecordingTest, ExportOverItsOwnInputKeepsTheVideo)
{
    std::string draft = media_test::writeMovie("draft.mp4", {1, 160, 160, 30, true, "mp4"});
    auto exporter = AssetExportSession::create(MediaAsset::assetWithSegments({draft}));
    // Input and output are the same path. An export that opened its output in place would empty
    // the source while still reading it.
    exporter->outputPath = draft;
    bool done = false;
    exporter->exportAsynchronously([&] { done = true; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, 180));
    EXPECT_EQ(exporter->status(), AssetExportStatus::completed);
    // A new asset is made from the path, so the length comes from the file as it now stands, not
    // from what the exporter's asset read earlier.
    EXPECT_NEAR(MediaAsset::assetWithURL(draft)->duration(), 1.0, 0.1);
}

} // namespace
