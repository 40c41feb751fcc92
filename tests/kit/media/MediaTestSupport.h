/*
 * Makes small movies whose frames tell their own time, and reads that time back out of pictures.
 * writeMovie draws one flat picture per colour and encodes it over the frames of each second, with
 * a tone beside it if asked. On the reading side, secondShown averages a picture with meanColor
 * and matches the result to the same four colours. The colours come round again after four
 * seconds, so a picture gives its second only modulo four.
 */
#pragma once

#include <sys/stat.h>

#include <cmath>
#include <string>

extern "C" {
#include <libavutil/frame.h>
}

#include <gtest/gtest.h>

#include "kit/base/Files.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/media/MovieEncoder.h"

// Movies made for the tests: each second has its own colour (red, green, blue, white, then again),
// so a frame tells the time it belongs to; the sound is a 440 Hz tone.
namespace media_test {

inline kit::Color colorOfSecond(int second)
{
    static const kit::Color colors[] = {kit::Color(1, 0, 0, 1), kit::Color(0, 1, 0, 1), kit::Color(0, 0, 1, 1),
                                        kit::Color(1, 1, 1, 1)};
    return colors[second % 4];
}

inline kit::ImagePtr pictureOfTime(int width, int height, double seconds)
{
    kit::ImageContext context({double(width), double(height)}, true, 1);
    // The small addition puts a time that rounding left just below a whole second into the second
    // it was meant for: 1.9999999 counts as 2, blue.
    context.canvas().fill(colorOfSecond(int(seconds + 1e-6)));
    return context.takeImage();
}

struct MovieSpec {
    double seconds = 4;
    int width = 160;
    int height = 120;
    double fps = 30;
    bool audio = true;
    std::string container = "mp4";
};

inline std::string writeMovie(const std::string& name, const MovieSpec& spec = {})
{
    std::string path = kit::files::join(kit::files::temporaryFolder(), name);
    kit::media::MovieSettings settings;
    settings.container = spec.container;
    settings.width = spec.width;
    settings.height = spec.height;
    settings.frameRate = spec.fps;
    settings.hasAudio = spec.audio;
    settings.preset = "ultrafast";
    settings.fastStart = spec.container == "mp4";
    kit::Error error;
    auto encoder = kit::media::MovieEncoder::create(path, settings, &error);
    // The ASSERT macros work only in functions that return void, so the failure is recorded here
    // and the early return is written out.
    EXPECT_TRUE(encoder) << error.description;
    if (!encoder)
        return path;
    // Rounding to the nearest frame keeps a product that falls a hair short of a whole number from
    // losing a frame; 4 s at 30 fps give 120.
    int frames = int(std::lround(spec.seconds * spec.fps));
    std::vector<kit::ImagePtr> pictures;
    for (int s = 0; s < 4; ++s)
        pictures.push_back(pictureOfTime(spec.width, spec.height, s));
    for (int i = 0; i < frames; ++i) {
        double t = i / spec.fps;
        // Frame 45 at 30 fps has t = 1.5 and takes picture 1, green.
        EXPECT_TRUE(encoder->addImage(*pictures[int(t + 1e-6) % 4], t, kit::media::FrameFit::fill, &error));
    }
    if (spec.audio) {
        int rate = 44100;
        int total = int(spec.seconds * rate);
        std::vector<float> samples;
        for (int start = 0; start < total; start += 4410) {
            // The sound goes in blocks of a tenth of a second; the last block takes what is left.
            int n = std::min(4410, total - start);
            samples.assign(size_t(n) * 2, 0);
            // The phase counts from the start of the movie, not of the block, so the tone runs on
            // without a jump. Both channels get the same value.
            for (int i = 0; i < n; ++i)
                samples[size_t(i) * 2] = samples[size_t(i) * 2 + 1] = float(
                    0.3 * std::sin(2 * M_PI * 440 * (start + i) / rate));
            EXPECT_TRUE(encoder->addAudio(samples.data(), n, double(start) / rate, &error));
        }
    }
    EXPECT_TRUE(encoder->finish(&error)) << error.description;
    return path;
}

// The permission bits of a file (0 when it cannot be read).
inline unsigned modeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}

// The average straight colour of a picture's pixels (0..255 per channel).
struct MeanColor {
    double r = 0, g = 0, b = 0;
};

inline MeanColor meanColor(const kit::Image& image)
{
    MeanColor m;
    // An image without pixels makes the averages 0/0, which is not a number; secondShown then
    // answers -1, as its comparisons all fail.
    size_t n = size_t(image.pixelWidth()) * image.pixelHeight();
    const uint32_t* px = image.pixels();
    for (size_t i = 0; i < n; ++i) {
        m.r += (px[i] >> 16) & 0xff;
        m.g += (px[i] >> 8) & 0xff;
        m.b += px[i] & 0xff;
    }
    m.r /= double(n);
    m.g /= double(n);
    m.b /= double(n);
    return m;
}

// Which of the four test colours a picture shows (0 red, 1 green, 2 blue, 3 white), -1 for none.
inline int secondShown(const kit::Image& image)
{
    MeanColor m = meanColor(image);
    // The gap between 85 and 170 leaves room for the changes lossy coding makes, while a middle
    // grey or black matches no colour.
    auto high = [](double v) { return v > 170; };
    auto low = [](double v) { return v < 85; };
    if (high(m.r) && low(m.g) && low(m.b))
        return 0;
    if (low(m.r) && high(m.g) && low(m.b))
        return 1;
    if (low(m.r) && low(m.g) && high(m.b))
        return 2;
    if (high(m.r) && high(m.g) && high(m.b))
        return 3;
    return -1;
}

} // namespace media_test
