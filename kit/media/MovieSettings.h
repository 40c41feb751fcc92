#pragma once

#include <cstdint>
#include <string>

namespace kit::media {

// What a movie or a live stream is written as (MovieEncoder inside kit/media, MovieWriter outside).
struct MovieSettings {
    // FFmpeg's muxer: "mov" (QuickTime), "mp4" or "hls" (below).
    std::string container = "mov";
    bool hasVideo = true;
    int width = 640; // even numbers; odd ones are rounded down
    int height = 640;
    double frameRate = 30;   // a hint for rate control; frames keep their own times
    int crf = 23;            // H.264 constant quality (lower is better)
    int maxVideoBitRate = 0; // bit/s; 0: no cap
    std::string preset = "veryfast";
    int keyFrameInterval = 30;
    bool hasAudio = true;
    int sampleRate = 44100;
    int channels = 2;
    int audioBitRate = 64000;
    // Moves the index to the front so the file plays while it downloads.
    bool fastStart = false;

    // A live HLS stream (container "hls"): the path is the playlist, and the segments, MPEG-TS of
    // `segmentSeconds` each starting on a key frame, are named `segmentPrefix` + number + ".ts"
    // beside it, the first one `firstSegmentNumber`. The playlist lists the latest
    // `segmentListSize` segments; older ones are deleted. Segments and playlist are written under
    // temporary names and renamed into place, so a reader never sees half of one; the playlist
    // carries no end mark (finishing adds the last segment only).
    double segmentSeconds = 2;
    int segmentListSize = 5;
    int64_t firstSegmentNumber = 0;
    std::string segmentPrefix = "segment";
};

} // namespace kit::media
