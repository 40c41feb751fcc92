#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"
#include "kit/media/MediaError.h"

// The segmented video recorder: one shared recorder films the stand-in camera (a moving synthetic
// scene on kit::Clock, or the video file named by KIV_CAMERA_VIDEO) into its preview view and, while
// recording, into the segments of its record session, each segment a movie file of its own (H.264
// at the configured size, aspect fill, and AAC sound: the microphone through SDL2 when there is
// one to use, else a synthetic tone). Every frame is taken on the main loop at 30 frames a second of kit::Clock time, so a test
// that advances the virtual clock by one second records exactly 30 frames. Files are encoded off the
// main thread and written under a temporary name, renamed when the segment closes.
namespace kit {

class MediaAsset;
class View;
namespace media {
class AudioInput;
}

// One recorded piece: its file and length.
class RecordSessionSegment final {
public:
    // A segment for an existing movie file; nullptr when the file holds no video.
    static std::shared_ptr<RecordSessionSegment> segmentWithURL(const std::string& url);
    RecordSessionSegment(std::string url, double duration) : url_(std::move(url)), duration_(duration) {}

    const std::string& url() const { return url_; }
    double duration() const { return duration_; }
    // The first frame (a thumbnail for drafts).
    ImagePtr thumbnail() const;

private:
    std::string url_;
    double duration_ = 0;
};

using RecordSessionSegmentPtr = std::shared_ptr<RecordSessionSegment>;

class RecordSession final : public std::enable_shared_from_this<RecordSession> {
public:
    static std::shared_ptr<RecordSession> create();
    RecordSession();

    // A folder of its own under the temporary folder holds the segments it records.
    const std::string& identifier() const { return identifier_; }
    std::string segmentsDirectory() const;
    // Where an export of the session goes unless told otherwise.
    std::string outputUrl() const;
    // "mp4" or "mov"; for the default output address.
    std::string fileType = "mp4";

    const std::vector<RecordSessionSegmentPtr>& segments() const { return segments_; }
    size_t segmentsCount() const { return segments_.size(); }
    // The sum of the segments' durations.
    double duration() const;

    void addSegment(RecordSessionSegmentPtr segment);
    // Adds the file as a segment; false (nothing added) for a file without video.
    bool addSegmentWithURL(const std::string& url);
    // Removes the segment at `index` (from 0), deleting its file when asked. Out of range: false.
    bool removeSegmentAtIndex(size_t index, bool deleteFile);
    void removeAllSegments(bool deleteFiles);

    // One asset playing every segment in order, joined without re-encoding; nullptr without segments.
    std::shared_ptr<MediaAsset> assetRepresentingSegments() const;

private:
    std::string identifier_;
    std::vector<RecordSessionSegmentPtr> segments_;
};

class Recorder;

// Optional reports to the recorder's delegate.
class RecorderDelegate {
public:
    virtual ~RecorderDelegate() = default;
    virtual void recorderDidAppendVideoSampleBuffer(Recorder& recorder) { (void)recorder; }
    virtual void recorderDidCompleteSegment(Recorder& recorder, const RecordSessionSegmentPtr& segment)
    {
        (void)recorder;
        (void)segment;
    }
};

class Recorder final : public std::enable_shared_from_this<Recorder> {
public:
    // The one recorder of the process.
    static std::shared_ptr<Recorder> sharedRecorder();
    // Tests: drops the shared recorder (stopping it).
    static void resetShared();
    Recorder();
    ~Recorder();

    // Video configuration: the size of the recorded picture and whether the camera picture fills it
    // (cropped) or fits in it.
    Size videoSize{640, 640};
    bool aspectFill = true;
    // The platform's capture orientation value (1 portrait); kept for callers, the stand-in camera
    // is always upright.
    int videoOrientation = 1;
    // 0 back, 1 front.
    int device = 0;
    // Where the camera focuses, in the preview's unit square ((0.5, 0.5) the centre); set by the
    // focus view's taps. The stand-in camera's picture is sharp everywhere.
    Point focusPointOfInterest{0.5, 0.5};

    std::weak_ptr<RecorderDelegate> delegate;

    // Starts the camera: the preview view shows its picture from now on.
    void startRunning();
    void stopRunning();
    bool isRunning() const { return running_; }

    // The view into which the live picture is drawn (aspect fill); nullptr clears it.
    void setPreviewView(const std::shared_ptr<View>& view);
    std::shared_ptr<View> previewView() const { return preview_.lock(); }

    const std::shared_ptr<RecordSession>& session() const { return session_; }
    void setSession(std::shared_ptr<RecordSession> session);

    // Opens a new segment and records into it until pause. Starts the camera when needed.
    void record();
    // Closes the segment; the completion runs on the main loop once the session holds it, with
    // whether a segment was made (a press too short for any frame makes none).
    void pause(std::function<void(bool segmentMade)> completion = {});
    bool isRecording() const { return recording_; }

    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

private:
    void tick();
    void scheduleTick();
    ImagePtr cameraFrame(double now);

    struct Segment;
    bool running_ = false;
    double sceneStart_ = 0; // kit::Clock seconds: the stand-in camera's scene counts from its start
    bool recording_ = false;
    std::weak_ptr<View> preview_;
    std::shared_ptr<RecordSession> session_;
    std::shared_ptr<Segment> segment_;
    uint64_t tickTimer_ = 0;
    int64_t segmentFrames_ = 0;
    int segmentSerial_ = 0;
    struct CameraVideo;
    std::unique_ptr<CameraVideo> cameraVideo_;
    std::unique_ptr<media::AudioInput> microphone_; // while running, when a real one can be used
};

} // namespace kit
