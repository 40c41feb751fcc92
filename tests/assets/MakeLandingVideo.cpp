// Writes assets/video/loginAnimation.mp4, the quick login landing's opening video: 3 s at 30
// frames a second, 750 x 916 pixels (the landing's 375 x 457.5 point area at 2x), H.264. On the
// landing's dark background the brand's logo comes in, grows and settles while light teal and red
// bands sweep across and the slogan fades in under it. Run it by hand after changing the drawing and
// commit the file:
//
//     cmake --build build/test --target make_landing_video && build/test/tests/assets/make_landing_video
#include <algorithm>
#include "kiv/SourceDir.h"
#include <cmath>
#include <cstdio>
#include <string>

#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Image.h"
#include "kit/media/AssetWriter.h"

namespace {

constexpr double kWidth = 375, kHeight = 457.5; // points; W x 1.22 W of a 375-point screen
constexpr double kScale = 2;
constexpr int kFrames = 90;
constexpr double kRate = 30;
constexpr kit::Color kBackground = kit::Color::fromRGB255(33, 35, 43);
constexpr kit::Color kTeal = kit::Color::fromHex(0x01C2C3);
constexpr kit::Color kRed = kit::Color::fromHex(0xFF4455);

double ease(double t)
{
    return t <= 0 ? 0 : t >= 1 ? 1 : t * t * (3 - 2 * t);
}

kit::ImagePtr frame(int index)
{
    const double t = index / kRate; // seconds
    kit::ImageContext context({kWidth, kHeight}, true, kScale);
    auto& c = context.canvas();
    c.fillRect({0, 0, kWidth, kHeight}, kBackground);
    // Two bands sweep diagonally across, one after the other.
    for (int band = 0; band < 2; ++band) {
        double start = 0.2 + band * 0.5;
        double p = ease((t - start) / 1.6);
        if (p <= 0 || p >= 1)
            continue;
        c.save();
        c.translate(-kWidth + p * 2.2 * kWidth, 0);
        c.rotate(-0.35);
        c.fillRect({0, -kHeight, 46 - band * 18, kHeight * 3}, (band == 0 ? kTeal : kRed).withAlpha(0.35 * (1 - p)));
        c.restore();
    }
    // The logo: in from small and transparent, a little overshoot, then still.
    auto logo = kit::Image::named("applogo1");
    double grow = ease((t - 0.3) / 0.9);
    double size = 60 + 110 * grow + 12 * std::sin(std::clamp((t - 0.9) / 0.6, 0.0, 1.0) * M_PI);
    double alpha = ease((t - 0.2) / 0.5);
    if (logo && alpha > 0) {
        double h = size * 150 / 158;
        c.drawImage(*logo, {(kWidth - size) / 2, kHeight * 0.42 - h / 2, size, h}, kit::BlendMode::normal, alpha);
    }
    // The slogan fades in under the logo.
    auto slogan = kit::Image::named("slogan");
    double sloganAlpha = ease((t - 1.6) / 0.8);
    if (slogan && sloganAlpha > 0)
        c.drawImage(*slogan, {(kWidth - 246) / 2, kHeight * 0.42 + 95, 246, 15}, kit::BlendMode::normal, sloganAlpha);
    return context.takeImage();
}

} // namespace

int main()
{
    const std::string folder = std::string(KIV_SOURCE_DIR) + "/assets/video";
    const std::string path = folder + "/loginAnimation.mp4";
    kit::files::makeFolders(folder, 0755);
    kit::files::remove(path);
    auto writer = kit::AssetWriter::create(path, "mp4");
    auto input = kit::AssetWriterInput::videoInput({int(kWidth * kScale), int(kHeight * kScale) + 1, true});
    writer->addInput(input);
    if (!writer->startWriting()) {
        std::fprintf(stderr, "make_landing_video: cannot write %s\n", path.c_str());
        return 1;
    }
    writer->startSessionAtSourceTime(0);
    for (int i = 0; i < kFrames; ++i) {
        kit::SampleBuffer sample;
        sample.type = kit::MediaType::video;
        sample.presentationTime = i / kRate;
        sample.duration = 1 / kRate;
        sample.image = frame(i);
        while (!input->isReadyForMoreMediaData())
            kit::RunLoop::main().runUntil([&] { return input->isReadyForMoreMediaData(); }, 1);
        input->appendSampleBuffer(sample);
    }
    writer->endSessionAtSourceTime(kFrames / kRate);
    bool done = false;
    writer->finishWritingWithCompletionHandler([&] { done = true; });
    kit::RunLoop::main().runUntil([&] { return done; }, 180);
    if (writer->status() != kit::AssetWriterStatus::completed) {
        std::fprintf(stderr, "make_landing_video: the writer failed\n");
        return 1;
    }
    std::printf("wrote %s\n", path.c_str());
    return 0;
}
