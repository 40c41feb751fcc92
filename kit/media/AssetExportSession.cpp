/*
 * Re-encodes an asset's segments into one movie file on a background task and reports the outcome
 * on the main loop. exportAsynchronously copies its settings into the task, which opens a reader,
 * sizes an encoder from what the reader found, then passes pictures through the look and sound
 * through the resampler until the end, an error or a cancel. The caller's thread and the task
 * share the Job: the task stores progress there, and cancelling goes through its read control. The
 * task itself never touches status or error; they change when an export starts and in the block
 * posted to the main loop.
 */
#include "kit/media/AssetExportSession.h"

#include <algorithm>
#include <atomic>
#include <cmath>

extern "C" {
#include <libavutil/frame.h>
}

#include "kit/base/Dispatch.h"
#include "kit/media/FrameConvert.h"
#include "kit/media/LookFilter.h"
#include "kit/media/MediaAsset.h"
#include "kit/media/MediaReader.h"
#include "kit/media/MovieEncoder.h"

namespace kit {

namespace {

constexpr int kMediumMaxSide = 640;

// Rounds to the nearest even number, at least 2, because 4:2:0 video needs even sides: 405 halves
// to 202.5, rounds to 203 and gives 406, while 0.4 gives 2.
int evenRound(double v)
{
    return std::max(2, int(std::lround(v / 2)) * 2);
}

} // namespace

// Each export gets its own, held by both the session and the background task.
struct AssetExportSession::Job {
    std::shared_ptr<media::ReadControl> control = std::make_shared<media::ReadControl>();
    std::atomic<float> progress{0};
};

std::shared_ptr<AssetExportSession> AssetExportSession::create(std::shared_ptr<MediaAsset> asset,
                                                               std::string presetName)
{
    return std::make_shared<AssetExportSession>(std::move(asset), std::move(presetName));
}

AssetExportSession::AssetExportSession(std::shared_ptr<MediaAsset> asset, std::string preset)
    : asset_(std::move(asset)), preset_(std::move(preset))
{}

AssetExportSession::~AssetExportSession()
{
    if (job_)
        job_->control->cancel();
}

// 0 before the first export; afterwards the latest job's value, which stays where it stopped if
// that export failed.
float AssetExportSession::progress() const
{
    return job_ ? job_->progress.load() : 0.f;
}

// Only passes on the request: the status stays exporting until the task has wound down and its
// main-loop block has run.
void AssetExportSession::cancelExport()
{
    if (job_ && status_ == AssetExportStatus::exporting)
        job_->control->cancel();
}

void AssetExportSession::exportAsynchronously(std::function<void()> completion)
{
    // A call during an export is dropped together with its completion, which will not run.
    if (status_ == AssetExportStatus::exporting)
        return;
    status_ = AssetExportStatus::exporting;
    error_.reset();
    // A new control comes with it, so an earlier cancel cannot stop this export.
    job_ = std::make_shared<Job>();
    auto job = job_;
    // Keeps the session alive until the main-loop block has run, even if the caller lets go of it.
    auto self = shared_from_this();
    // Copied here with the settings below, so later changes to the session's fields do not reach a
    // running export.
    std::vector<std::string> urls = asset_ ? asset_->urls() : std::vector<std::string>{};
    std::string output = outputPath;
    std::string fileType = outputFileType == "mov" ? "mov" : "mp4";
    bool medium = preset_ == kAssetExportPresetMediumQuality;
    bool fastStart = shouldOptimizeForNetworkUse;
    PhotoLook look = this->look;
    dispatch::async([self, job, urls, output, fileType, medium, fastStart, look, completion] {
        auto ffmpeg = media::useFFmpeg(); // first: the frames and contexts below are FFmpeg's
        Error error;
        bool ok = false;
        // Runs once; a break at any step leads to the shared ending below with ok still false.
        do {
            if (urls.empty() || output.empty()) {
                error = media::mediaError(media::kMediaErrorInvalidArgument, "no asset or no output path");
                break;
            }
            media::MediaReader::Options options;
            options.control = job->control;
            auto reader = media::MediaReader::openSegments(urls, options, &error);
            if (!reader)
                break;
            const auto& info = reader->info();
            if (!info.hasVideo) {
                error = media::mediaError(media::kMediaErrorNoVideoTrack, "the asset has no video track");
                break;
            }
            if (info.live) {
                error = media::mediaError(media::kMediaErrorInvalidArgument, "a live stream cannot be exported");
                break;
            }
            double w = info.displayWidth(), h = info.displayHeight();
            // 1920 x 1080 at medium gives 640 / 1920, so 640 x 360; the cap of 1 keeps smaller
            // pictures from being enlarged.
            double scale = medium ? std::min(1.0, kMediumMaxSide / std::max(w, h)) : 1.0;
            media::MovieSettings settings;
            settings.container = fileType;
            settings.width = evenRound(w * scale);
            settings.height = evenRound(h * scale);
            // A lower value means better quality and a larger file.
            settings.crf = medium ? 26 : 20;
            settings.frameRate = info.frameRate > 0 ? info.frameRate : 30;
            settings.hasAudio = info.hasAudio;
            settings.fastStart = fastStart;
            auto encoder = media::MovieEncoder::create(output, settings, &error);
            if (!encoder)
                break;
            media::FramePtr frame = media::makeFrame();
            media::LookFilter lookFilter;
            media::FrameScaler rotator;
            media::AudioResampler resampler(44100, 2, AV_SAMPLE_FMT_FLT);
            bool failed = false;
            for (;;) {
                media::ReadResult result = reader->read(frame.get(), &error);
                if (result == media::ReadResult::end)
                    break;
                if (result == media::ReadResult::error) {
                    failed = true;
                    break;
                }
                double time = reader->frameTime(frame.get(), result);
                // Without a known duration, progress stays 0 until the export succeeds. The cap
                // covers frames timed past the stated duration.
                if (info.duration > 0)
                    job->progress.store(float(std::min(1.0, time / info.duration)));
                if (result == media::ReadResult::video) {
                    const AVFrame* source = frame.get();
                    // Declared outside the condition because source may point to its frame until
                    // the encoder call below returns. If the look yields no picture, the
                    // unfiltered one is encoded.
                    media::FramePtr filtered;
                    if (!look.isEmpty() && (filtered = lookFilter.apply(source, look, AV_PIX_FMT_YUV420P)))
                        source = filtered.get();
                    if (info.rotation) {
                        // Turned pictures go through a kit picture to be turned upright.
                        auto image = rotator.toImage(source, info.rotation);
                        failed = !image || !encoder->addImage(*image, time, media::FrameFit::aspectFill, &error);
                    } else {
                        failed = !encoder->addAnyVideoFrame(source, time, media::FrameFit::aspectFill, &error);
                    }
                } else {
                    int samples = 0;
                    auto pcm = resampler.convert(frame.get(), &samples);
                    if (samples > 0)
                        failed = !encoder->addAudio(reinterpret_cast<const float*>(pcm.data()), samples, time, &error);
                }
                if (failed)
                    break;
            }
            if (failed) {
                encoder->cancel();
                break;
            }
            ok = encoder->finish(&error);
        } while (false);
        // A cancel that comes too late to stop a successful finish leaves ok true, and ok is
        // tested first below, so the export counts as completed.
        bool cancelled = job->control->cancelled.load();
        job->progress.store(ok ? 1.f : job->progress.load());
        dispatch::main([self, job, ok, cancelled, error, completion] {
            if (self->job_ != job)
                return;
            if (ok) {
                self->status_ = AssetExportStatus::completed;
            } else if (cancelled) {
                self->status_ = AssetExportStatus::cancelled;
                self->error_ = media::mediaError(media::kMediaErrorOperationCancelled, "the export was cancelled");
            } else {
                self->status_ = AssetExportStatus::failed;
                self->error_ = error;
            }
            if (completion)
                completion();
        });
    });
}

} // namespace kit
