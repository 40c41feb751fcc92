/*
 * Turns main-thread calls into tasks on one serial queue that feeds a movie encoder. Inputs are
 * added first, startWriting builds the encoder from them, each append shifts a sample's time to
 * the session start and queues it, and finishing or cancelling is queued behind the samples
 * already waiting. The encoder, its first error and the inputs' pending counts are shared with the
 * queue under one mutex, while status and error belong to the main thread. A failure while
 * encoding therefore reaches the status only at the next append or when finishing.
 */
#include "kit/media/AssetWriter.h"

#include <mutex>

#include "kit/base/Dispatch.h"
#include "kit/media/MovieEncoder.h"

namespace kit {

namespace {

// One queue encodes for every writer, in order; it lives as long as the process.
dispatch::SerialQueue& encodingQueue()
{
    // Never deleted, so no destructor runs at process exit while a task may still be using the
    // queue.
    static auto* queue = new dispatch::SerialQueue("kit.media.writer");
    return *queue;
}

// Samples of one input that may wait for the encoder before the input reports not ready.
constexpr int kMaxPendingSamples = 8;

} // namespace

// What the main thread and the encoding queue share; outlives the writer while work is queued.
struct AssetWriter::Shared {
    // Guards the two fields below and the inputs' pending counts. A task holds it while it
    // encodes, so a main-thread call may wait for one sample.
    std::mutex mutex;
    std::unique_ptr<media::MovieEncoder> encoder;
    std::optional<Error> error;
};

std::shared_ptr<AssetWriterInput> AssetWriterInput::videoInput(VideoSettings settings)
{
    return std::make_shared<AssetWriterInput>(MediaType::video, settings);
}

std::shared_ptr<AssetWriterInput> AssetWriterInput::audioInput()
{
    return std::make_shared<AssetWriterInput>(MediaType::audio, VideoSettings{});
}

// False before startWriting, after the writer has ended or gone, and while 8 samples of this input
// are waiting.
bool AssetWriterInput::isReadyForMoreMediaData() const
{
    auto writer = writer_.lock();
    if (!writer || writer->status() != AssetWriterStatus::writing)
        return false;
    std::lock_guard lock(writer->shared_->mutex);
    return *pending_ < kMaxPendingSamples;
}

// The input holds its writer weakly, so a sample appended after the writer is gone is refused.
bool AssetWriterInput::appendSampleBuffer(const SampleBuffer& sample)
{
    auto writer = writer_.lock();
    return writer && writer->append(*this, sample);
}

std::shared_ptr<AssetWriter> AssetWriter::create(const std::string& path, const std::string& fileType)
{
    // The constructor is private, which std::make_shared cannot reach, hence the plain new.
    std::shared_ptr<AssetWriter> writer(new AssetWriter());
    writer->path_ = path;
    writer->fileType_ = fileType == "mp4" ? "mp4" : "mov";
    writer->shared_ = std::make_shared<Shared>();
    return writer;
}

// Dropping a writer midway abandons its file. The queued cancel holds the shared state, not the
// writer, so it can run after this destructor.
AssetWriter::~AssetWriter()
{
    if (status_ == AssetWriterStatus::writing)
        cancelWriting();
}

// Inputs can join only before writing starts, at most one of each media type, and not while they
// belong to another living writer.
bool AssetWriter::canAddInput(const std::shared_ptr<AssetWriterInput>& input) const
{
    if (!input || status_ != AssetWriterStatus::unknown || input->writer_.lock())
        return false;
    for (const auto& existing : inputs_)
        if (existing->mediaType() == input->mediaType())
            return false;
    return true;
}

// An input that cannot be added is ignored without an error; callers learn that from canAddInput
// beforehand.
void AssetWriter::addInput(std::shared_ptr<AssetWriterInput> input)
{
    if (!canAddInput(input))
        return;
    input->writer_ = weak_from_this();
    inputs_.push_back(std::move(input));
}

void AssetWriter::fail(const Error& error)
{
    status_ = AssetWriterStatus::failed;
    error_ = error;
}

bool AssetWriter::startWriting()
{
    // The status never returns to unknown, so a writer can be started once, even if that start
    // failed.
    if (status_ != AssetWriterStatus::unknown)
        return false;
    media::MovieSettings settings;
    settings.container = fileType_;
    // Both start out false so that the file gets tracks only for the inputs that were added.
    settings.hasVideo = false;
    settings.hasAudio = false;
    for (const auto& input : inputs_) {
        if (input->mediaType() == MediaType::video) {
            settings.hasVideo = true;
            settings.width = input->videoSettings().width;
            settings.height = input->videoSettings().height;
        } else {
            settings.hasAudio = true;
        }
    }
    Error error;
    auto encoder = media::MovieEncoder::create(path_, settings, &error);
    if (!encoder) {
        fail(error);
        return false;
    }
    shared_->encoder = std::move(encoder);
    status_ = AssetWriterStatus::writing;
    return true;
}

// The first start wins. The first accepted sample also fixes it, so a call after that has no
// effect.
void AssetWriter::startSessionAtSourceTime(double seconds)
{
    if (!sessionStart_)
        sessionStart_ = seconds;
}

// The latest call wins, but it applies only to samples appended after it, since append works out
// the limit for each sample.
void AssetWriter::endSessionAtSourceTime(double seconds)
{
    sessionEnd_ = seconds;
}

bool AssetWriter::append(AssetWriterInput& input, const SampleBuffer& sample)
{
    if (status_ != AssetWriterStatus::writing || !sample.dataReady || sample.type != input.mediaType())
        return false;
    {
        std::lock_guard lock(shared_->mutex);
        // An error from an earlier sample surfaces here and turns the writer to failed.
        if (shared_->error) {
            fail(*shared_->error);
            return false;
        }
        if (*input.pending_ >= kMaxPendingSamples)
            return false;
        // Counted before queueing, under the same lock as the check, so the limit holds.
        ++*input.pending_;
    }
    double start = sessionStart_.value_or(sample.presentationTime);
    if (!sessionStart_)
        sessionStart_ = start;
    // Times in the file count from the session start: with start 5 and end 8, a sample at 5.5 gets
    // time 0.5 and a limit of 3.
    double time = sample.presentationTime - start;
    std::optional<double> end = sessionEnd_ ? std::optional<double>(*sessionEnd_ - start) : std::nullopt;
    bool fill = input.videoSettings().aspectFill;
    auto shared = shared_;
    auto pending = input.pending_;
    encodingQueue().async([shared, pending, sample, time, end, fill] {
        std::lock_guard lock(shared->mutex);
        // Counted down before the checks, so dropped samples free their place too; otherwise the
        // input would stay full.
        --*pending;
        // The small tolerance keeps samples lying on a boundary despite rounding. Samples outside
        // the session are dropped without an error.
        if (!shared->encoder || shared->error || time < -1e-9 || (end && time > *end + 1e-9))
            return;
        Error error;
        bool ok = true;
        if (sample.type == MediaType::video) {
            // A video sample without a picture is passed over and does not fail the writer.
            if (sample.image)
                ok = shared->encoder->addImage(*sample.image, time,
                                               fill ? media::FrameFit::aspectFill : media::FrameFit::aspectFit, &error);
        } else if (sample.sampleRate == 44100 && sample.channels >= 1) {
            std::vector<float> stereo;
            const float* data = sample.samples.data();
            // The encoder is given two interleaved channels. Any other layout has its first
            // channel copied to both sides: with 6 channels, frame 2 reads data[12] for left and
            // right.
            if (sample.channels != 2) {
                stereo.resize(size_t(sample.frameCount()) * 2);
                for (int i = 0; i < sample.frameCount(); ++i)
                    stereo[size_t(i) * 2] = stereo[size_t(i) * 2 + 1] = data[size_t(i) * sample.channels];
                data = stereo.data();
            }
            ok = shared->encoder->addAudio(data, sample.frameCount(), time, &error);
        } else {
            ok = false;
            error = media::mediaError(media::kMediaErrorInvalidArgument, "sound must be sampled at 44.1 kHz");
        }
        // The first error sticks, because later samples return early once it is set.
        if (!ok)
            shared->error = error;
    });
    return true;
}

void AssetWriter::finishWritingWithCompletionHandler(std::function<void()> completion)
{
    // The completion still runs when there is nothing to finish, leaving status and error as they
    // were.
    if (status_ != AssetWriterStatus::writing) {
        if (completion)
            dispatch::main(completion);
        return;
    }
    auto self = shared_from_this();
    auto shared = shared_;
    encodingQueue().async([self, shared, completion] {
        std::optional<Error> failure;
        {
            std::lock_guard lock(shared->mutex);
            failure = shared->error;
            if (shared->encoder) {
                Error error;
                if (failure)
                    shared->encoder->cancel();
                else if (!shared->encoder->finish(&error))
                    failure = error;
                // Samples or a second finish queued after this find no encoder and do nothing with
                // the file.
                shared->encoder.reset();
            }
        }
        dispatch::main([self, failure, completion] {
            // A cancel may have come while the queue was finishing; its status is then kept,
            // though the completion still runs.
            if (self->status_ == AssetWriterStatus::writing) {
                if (failure)
                    self->fail(*failure);
                else
                    self->status_ = AssetWriterStatus::completed;
            }
            if (completion)
                completion();
        });
    });
}

// The status changes at once, but samples queued earlier are still encoded before the encoder is
// cancelled.
void AssetWriter::cancelWriting()
{
    if (status_ != AssetWriterStatus::writing)
        return;
    status_ = AssetWriterStatus::cancelled;
    auto shared = shared_;
    encodingQueue().async([shared] {
        std::lock_guard lock(shared->mutex);
        if (shared->encoder)
            shared->encoder->cancel();
        shared->encoder.reset();
    });
}

} // namespace kit
