#pragma once

#include <memory>
#include <string>

#include "kit/graphics/Image.h"
#include "kit/media/MediaError.h"
#include "kit/media/MovieSettings.h"

namespace kit::media {

class MovieEncoder;

// Writes a movie file or a live HLS stream (MovieSettings) from pictures and sound, synchronously on
// the calling thread: for programs that draw their own movies on threads of their own, such as the
// local server's live rooms and replays. H.264 video, AAC sound. One thread at a time.
class MovieWriter final {
public:
    static std::unique_ptr<MovieWriter> create(const std::string& path, const MovieSettings& settings, Error* error);
    ~MovieWriter(); // drops an unfinished movie file (a stream keeps what it wrote)

    const MovieSettings& settings() const;
    // A picture scaled to fill the movie's size, shown at `seconds`; pictures not later than the
    // one before are dropped.
    bool addImage(const Image& image, double seconds, Error* error);
    // Interleaved float samples (`samples` per channel), the first one at `seconds`.
    bool addAudio(const float* interleaved, int samples, double seconds, Error* error);
    // Flushes and closes the movie (into place) or the stream's last segment.
    bool finish(Error* error);

    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

private:
    explicit MovieWriter(std::unique_ptr<MovieEncoder> encoder);
    std::unique_ptr<MovieEncoder> encoder_;
};

} // namespace kit::media
