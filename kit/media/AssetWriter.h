#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"
#include "kit/media/MediaError.h"

// The platform's asset writer: QuickTime or MPEG-4 movie files with H.264 video (the picture scaled
// to fill the asked size, cropped to keep its aspect) and AAC sound (2 channels, 44.1 kHz,
// 64 kbit/s). Samples are encoded on a background queue; an input is ready for more while fewer
// than a few of its samples wait there. The file is written under a temporary name and renamed
// into place when finishing succeeds. Main thread only; completions come on the main loop.
namespace kit {

namespace media {
class MovieEncoder;
}

enum class MediaType { video, audio };

// One timed sample: a picture for video, interleaved float samples for sound.
struct SampleBuffer {
    MediaType type = MediaType::video;
    double presentationTime = 0; // seconds
    double duration = 0;         // seconds (sound: samples / rate when 0)
    bool dataReady = true;       // false: not ready yet; refused
    ImagePtr image;
    std::vector<float> samples; // interleaved
    int channels = 2;
    int sampleRate = 44100;
    int frameCount() const { return channels > 0 ? int(samples.size()) / channels : 0; }
};

struct VideoSettings {
    int width = 640;
    int height = 640;
    bool aspectFill = true; // the platform's resize-aspect-fill scaling mode; false: aspect fit
};

class AssetWriterInput final {
public:
    static std::shared_ptr<AssetWriterInput> videoInput(VideoSettings settings);
    // AAC, 2 channels, 44.1 kHz, 64 kbit/s (the only format written).
    static std::shared_ptr<AssetWriterInput> audioInput();

    MediaType mediaType() const { return type_; }
    const VideoSettings& videoSettings() const { return video_; }
    bool expectsMediaDataInRealTime = false;

    // Whether another sample may be appended now.
    bool isReadyForMoreMediaData() const;
    // Queues the sample for encoding; false when not ready, not of this input's kind, its data is
    // not ready, or the writer is not writing.
    bool appendSampleBuffer(const SampleBuffer& sample);

    AssetWriterInput(MediaType type, VideoSettings video) : type_(type), video_(video) {}

private:
    friend class AssetWriter;
    MediaType type_;
    VideoSettings video_;
    std::weak_ptr<class AssetWriter> writer_;
    std::shared_ptr<int> pending_ = std::make_shared<int>(0);
};

enum class AssetWriterStatus { unknown, writing, completed, failed, cancelled };

class AssetWriter final : public std::enable_shared_from_this<AssetWriter> {
public:
    // `fileType`: "mov" (QuickTime, the default) or "mp4". Nothing is written until startWriting.
    static std::shared_ptr<AssetWriter> create(const std::string& path, const std::string& fileType = "mov");
    ~AssetWriter();

    const std::string& outputPath() const { return path_; }
    bool canAddInput(const std::shared_ptr<AssetWriterInput>& input) const;
    void addInput(std::shared_ptr<AssetWriterInput> input);

    // Opens the file; false (status failed, error set) when it cannot be written.
    bool startWriting();
    // Samples before `seconds` are dropped; the file's time 0 is this time.
    void startSessionAtSourceTime(double seconds);
    // Samples after `seconds` are dropped.
    void endSessionAtSourceTime(double seconds);
    // Encodes what is queued, finishes the file and renames it into place; then the completion.
    void finishWritingWithCompletionHandler(std::function<void()> completion);
    void cancelWriting();

    AssetWriterStatus status() const { return status_; }
    const std::optional<Error>& error() const { return error_; }

    AssetWriter(const AssetWriter&) = delete;
    AssetWriter& operator=(const AssetWriter&) = delete;

private:
    friend class AssetWriterInput;
    AssetWriter() = default;
    bool append(AssetWriterInput& input, const SampleBuffer& sample);
    void fail(const Error& error);

    struct Shared;
    std::string path_;
    std::string fileType_;
    std::vector<std::shared_ptr<AssetWriterInput>> inputs_;
    AssetWriterStatus status_ = AssetWriterStatus::unknown;
    std::optional<Error> error_;
    std::shared_ptr<Shared> shared_;
    std::optional<double> sessionStart_;
    std::optional<double> sessionEnd_;
};

} // namespace kit
