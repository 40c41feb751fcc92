#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/media/MediaError.h"
#include "kit/media/PhotoLook.h"

// The platform's export session: re-encodes an asset (a file or a recording's joined segments) into
// a QuickTime or MPEG-4 file at a preset quality, optionally with a photo look on every frame. The
// work runs off the main thread; the completion runs on the main loop with the outcome in status()
// and error(). The output is written under a temporary name and renamed over the output path only on
// success, so an export may write over its own input (a draft exported back to its own file).
namespace kit {

class MediaAsset;

inline constexpr const char* kAssetExportPresetMediumQuality = "AVAssetExportPresetMediumQuality";
inline constexpr const char* kAssetExportPresetHighestQuality = "AVAssetExportPresetHighestQuality";

enum class AssetExportStatus { unknown, exporting, completed, failed, cancelled };

class AssetExportSession final : public std::enable_shared_from_this<AssetExportSession> {
public:
    // The medium preset fits the picture within 640 x 640 pixels (H.264 at constant quality 26, AAC
    // 64 kbit/s); the highest keeps the size (quality 20).
    static std::shared_ptr<AssetExportSession> create(std::shared_ptr<MediaAsset> asset,
                                                      std::string presetName = kAssetExportPresetMediumQuality);

    std::string outputPath;
    // "mp4" or "mov".
    std::string outputFileType = "mp4";
    // Applied to every frame; the empty look exports the picture as it is.
    PhotoLook look;
    // Moves the file's index to the front so it plays while downloading.
    bool shouldOptimizeForNetworkUse = true;

    void exportAsynchronously(std::function<void()> completion);
    void cancelExport();

    AssetExportStatus status() const { return status_; }
    const std::optional<Error>& error() const { return error_; }
    // 0 to 1 while exporting (read on the main thread).
    float progress() const;

    AssetExportSession(std::shared_ptr<MediaAsset> asset, std::string preset);
    ~AssetExportSession();

private:
    struct Job;
    std::shared_ptr<MediaAsset> asset_;
    std::string preset_;
    AssetExportStatus status_ = AssetExportStatus::unknown;
    std::optional<Error> error_;
    std::shared_ptr<Job> job_;
};

} // namespace kit
