/*
 * Passes each call on to a MovieEncoder that the writer owns, so callers need no FFmpeg types.
 * create() makes a writer only around an encoder that opened, which is why the other methods use
 * it without a null check.
 */
#include "kit/media/MovieWriter.h"

#include "kit/media/MovieEncoder.h"

namespace kit::media {

std::unique_ptr<MovieWriter> MovieWriter::create(const std::string& path, const MovieSettings& settings, Error* error)
{
    auto encoder = MovieEncoder::create(path, settings, error);
    if (!encoder)
        return nullptr;
    return std::unique_ptr<MovieWriter>(new MovieWriter(std::move(encoder)));
}

MovieWriter::MovieWriter(std::unique_ptr<MovieEncoder> encoder) : encoder_(std::move(encoder)) {}

// Defined here, where MovieEncoder is a complete type, as unique_ptr needs to delete it.
MovieWriter::~MovieWriter() = default;

const MovieSettings& MovieWriter::settings() const
{
    return encoder_->settings();
}

bool MovieWriter::addImage(const Image& image, double seconds, Error* error)
{
    return encoder_->addImage(image, seconds, FrameFit::fill, error);
}

bool MovieWriter::addAudio(const float* interleaved, int samples, double seconds, Error* error)
{
    return encoder_->addAudio(interleaved, samples, seconds, error);
}

bool MovieWriter::finish(Error* error)
{
    return encoder_->finish(error);
}

} // namespace kit::media
