/*
 * Tests Image from encoded bytes to pixels and back: small pictures are drawn, filled with a
 * colour or built with libvips, passed through a codec or an operation, and then sampled at chosen
 * pixels. Pictures made directly with libvips give the decoder input that Image's own encoder did
 * not write, and libvips also serves as the reference for JPEG bytes. Lossy or resampled results
 * are sampled away from colour edges and compared with a tolerance; lossless ones are compared
 * word for word. The test of named pictures is the one that touches process-wide state, the asset
 * folders and the name cache, and it clears the cache at its end.
 */
#include <gtest/gtest.h>
#include <vips/vips8>

#include <atomic>
#include <cstdio>
#include <thread>
#include <filesystem>
#include <fstream>

#include "GraphicsTestSupport.h"
#include "kit/base/Crypto.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/GraphicsPrivate.h"
#include "kit/graphics/Image.h"

using namespace kit;

namespace {

// A 4 x 2 picture: left half red, right half blue, at scale 1.
ImagePtr twoColourImage()
{
    ImageContext context({4, 2}, false, 1);
    context.canvas().fillRect({0, 0, 2, 2}, Color::redColor());
    context.canvas().fillRect({2, 0, 2, 2}, Color::blueColor());
    return context.image();
}

// Encodes through libvips alone. The suffix picks the format and may carry options, as in
// ".jpg[Q=95]". libvips hands over a buffer it allocated with GLib, so the bytes are copied into
// the string before g_free releases them.
std::string encodeWithVips(const vips::VImage& image, const char* suffix)
{
    void* buffer = nullptr;
    size_t size = 0;
    image.write_to_buffer(suffix, &buffer, &size);
    std::string out(static_cast<char*>(buffer), size);
    g_free(buffer);
    return out;
}

// An RGB test picture of w x h made with libvips, red on the left half and green on the right.
vips::VImage halvesPicture(int w, int h)
{
    // Band 0 of xyz() holds each pixel's own x, so comparing it with w / 2 gives a mask that
    // selects the left half.
    vips::VImage x = vips::VImage::xyz(w, h)[0];
    vips::VImage left = x < (w / 2);
    vips::VImage r = left.ifthenelse(255, 0);
    vips::VImage g = left.ifthenelse(0, 255);
    vips::VImage b = vips::VImage::black(w, h);
    // Joining bands does not say what they mean; the sRGB tag makes the savers treat the three
    // bands as colour.
    return r.bandjoin(g)
        .bandjoin(b)
        .cast(VIPS_FORMAT_UCHAR)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// Makes a folder under the system's temporary directory and deletes it with its contents at the
// end of the scope. The name depends on the process id alone, so keep one alive at a time: a
// second would share the folder and lose it when the first goes.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        path_ = std::filesystem::temp_directory_path() / ("kit-graphics-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
    }
    ~TemporaryFolder() { std::filesystem::remove_all(path_); }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

} // namespace

TEST(Image, PngAndJpegRoundTrip)
{
    ImagePtr image = twoColourImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (Size{4, 2}));

    std::string png = image->pngData();
    ASSERT_FALSE(png.empty());
    // The second argument is the scale the decoded picture is given. It changes the size in
    // points, not the pixels: 4 x 2 pixels at scale 2 are 2 x 1 points.
    ImagePtr decoded = Image::decode(png, 2);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelVector(), image->pixelVector());
    EXPECT_EQ(decoded->size(), (Size{2, 1})) << "a 2x picture has half the pixels in points";

    // Transparency survives PNG, premultiplied on the way in and out.
    ImagePtr translucent = Image::withColor(Color::fromRGB255(200, 100, 50, 0.5), {2, 2});
    ImagePtr back = Image::decode(translucent->pngData());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->pixelColor(1, 1).isClose(Color::fromRGB255(200, 100, 50, 0.5), 3.0 / 255));

    // JPEG is lossy even for a flat colour, so the centre is compared within 6 steps of 255, and
    // the format has no alpha to bring back.
    ImagePtr big = Image::withColor(Color::fromHex(0x01C2C3), {64, 64});
    std::string high = big->jpegData(0.9), low = big->jpegData(0.1);
    ASSERT_FALSE(high.empty());
    ASSERT_FALSE(low.empty());
    ImagePtr jpeg = Image::decode(high);
    ASSERT_TRUE(jpeg);
    EXPECT_TRUE(jpeg->pixelColor(32, 32).isClose(Color::fromHex(0x01C2C3), 6.0 / 255));
    EXPECT_FALSE(jpeg->hasAlpha());

    EXPECT_FALSE(Image::decode("not a picture"));
    EXPECT_FALSE(Image::decode(""));
    // The first eight bytes are the real PNG signature, so a check of the signature alone would
    // accept this; the decoder has to fail on what follows. The length of 17 takes in the
    // literal's closing zero byte.
    EXPECT_FALSE(Image::decode(std::string("\x89PNG\r\n\x1a\n garbage", 17)));
    // A small file that claims 60000 x 60000 pixels is refused before its pixels are made.
    auto bomb = base64Decode(
        "iVBORw0KGgoAAAANSUhEUgAA6mAAAOpgCAYAAACA0nVCAAAADElEQVR4nGNgoBAAAABBAAEWiOBiAAAAAElFTkSuQmCC");
    // Makes sure the text itself decoded, so that the refusal below is about the picture and not
    // about broken base64.
    ASSERT_TRUE(bomb);
    EXPECT_FALSE(Image::decode(*bomb));
}

// Opaque pictures are written by the encoder straight from the pixel words, others flattened on
// black first: both must come back upright with their colours in place, at odd sizes too.
TEST(Image, JpegKeepsColoursInPlaceOpaqueOrNot)
{
    // On black, the half-transparent grey becomes 200 * 0.5 = 100, which is why its expected
    // colour differs from the one put in.
    struct Case {
        const char* name;
        Color left, right;
        Color expectedLeft, expectedRight;
    };
    for (const Case& c : {
             Case{"opaque", Color::fromRGB255(220, 30, 40), Color::fromRGB255(20, 60, 210),
                  Color::fromRGB255(220, 30, 40), Color::fromRGB255(20, 60, 210)},
             Case{"translucent half", Color::fromRGB255(220, 30, 40), Color::fromRGB255(200, 200, 200, 0.5),
                  Color::fromRGB255(220, 30, 40), Color::fromRGB255(100, 100, 100)},
         }) {
        SCOPED_TRACE(c.name);
        // Neither side is a multiple of 8, the JPEG block size, so the last column and row of
        // blocks are only partly filled by the picture.
        const int w = 37, h = 23;
        ImagePtr left = Image::withColor(c.left, {18, 23});
        ImagePtr right = Image::withColor(c.right, {19, 23});
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[static_cast<size_t>(y) * w + x] = x < 18 ? left->pixels()[0] : right->pixels()[0];
        // The pixels are handed over as premultiplied words, taken from the two flat pictures, so
        // both halves already have the form the encoder reads.
        ImagePtr picture = Image::fromPixels(w, h, std::move(pixels));
        for (double quality : {0.5, 0.95}) {
            ImagePtr back = Image::decode(picture->jpegData(quality));
            ASSERT_TRUE(back);
            EXPECT_EQ(back->size(), (Size{37, 23}));
            // Columns 4 and 32 lie well away from the seam at 18, where compression and shared
            // chroma samples blend the two colours.
            EXPECT_TRUE(back->pixelColor(4, 11).isClose(c.expectedLeft, 12.0 / 255)) << quality;
            EXPECT_TRUE(back->pixelColor(32, 11).isClose(c.expectedRight, 12.0 / 255)) << quality;
        }
    }
}

// A picture with translucent pixels is written as libvips writes it flattened on black: the same
// bytes, for every alpha step and colour, at qualities on both sides of the chroma switch (90).
TEST(Image, TranslucentJpegIsWhatLibvipsWritesFlattenedOnBlack)
{
    ASSERT_EQ(VIPS_INIT("kit"), 0); // the encoder no longer starts libvips
    // Builds the reference file: undo the premultiplication, let libvips flatten on black, and
    // save with the same quality number. Since the test compares bytes, the rounding here has to
    // agree with the encoder's for each alpha and colour tried.
    auto viaVips = [](const Image& picture, int q) {
        const size_t count = size_t(picture.pixelWidth()) * size_t(picture.pixelHeight());
        std::vector<unsigned char> rgba(count * 4);
        for (size_t i = 0; i < count; ++i) {
            const uint32_t p = picture.pixels()[i];
            const unsigned a = p >> 24;
            // Rounds to nearest, caps at 255 and avoids dividing by zero at alpha 0. For example,
            // stored 100 at alpha 128 gives (25500 + 64) / 128 = 199.
            auto un = [a](unsigned c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
            rgba[i * 4 + 0] = static_cast<unsigned char>(un((p >> 16) & 0xff));
            rgba[i * 4 + 1] = static_cast<unsigned char>(un((p >> 8) & 0xff));
            rgba[i * 4 + 2] = static_cast<unsigned char>(un(p & 0xff));
            rgba[i * 4 + 3] = static_cast<unsigned char>(a);
        }
        // libvips does not copy this memory, so rgba must outlive the image. It does, because the
        // file is saved before the lambda returns.
        vips::VImage image = vips::VImage::new_from_memory(rgba.data(), rgba.size(), picture.pixelWidth(),
                                                           picture.pixelHeight(), 4, VIPS_FORMAT_UCHAR);
        image = image.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        image = image.flatten(vips::VImage::option()->set("background", std::vector<double>{0, 0, 0}));
        // The saver returns a blob that the caller owns, so its bytes are copied into the string
        // before the reference is dropped.
        VipsBlob* blob = image.jpegsave_buffer(vips::VImage::option()->set("Q", q)->set("strip", true));
        size_t length = 0;
        const void* data = vips_blob_get(blob, &length);
        std::string out(static_cast<const char*>(data), length);
        vips_area_unref(VIPS_AREA(blob));
        return out;
    };
    // Every alpha and a spread of colours, premultiplied as the canvas stores them.
    const int w = 256, h = 41;
    std::vector<uint32_t> pixels(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The column is the alpha, so a width of 256 covers 0 to 255 in each row, while the
            // rows vary the colour.
            const unsigned a = unsigned(x);
            // Rounds to nearest and never exceeds the alpha: at c = 255 the result is exactly a,
            // so the words are valid premultiplied pixels.
            auto pre = [a](unsigned c) { return (c * a + 127) / 255; };
            // Red and green wrap at 256 through the mask. Blue depends on the row alone and falls
            // from 255 to 255 - 40 * 5 = 55, without going below zero.
            const unsigned r = (y * 37 + x) & 0xff, g = (y * 91 + 3 * x) & 0xff, b = (255 - y * 5) & 0xff;
            pixels[size_t(y) * w + x] = (a << 24) | (pre(r) << 16) | (pre(g) << 8) | pre(b);
        }
    ImagePtr ramp = Image::fromPixels(w, h, std::move(pixels));
    // Smoothed corners give partial alpha only near the arcs, between fully clear and fully opaque
    // areas, and the sides of 61 and 47 are odd.
    ImagePtr rounded = Image::withColor(Color::fromRGB255(200, 120, 40), {61, 47}, 1)->withRoundedCorners(12);
    struct Case {
        const char* name;
        ImagePtr picture;
    };
    for (const Case& c : {Case{"every alpha", ramp}, Case{"rounded corners", rounded}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.picture);
        for (double quality : {0.5, 0.89, 0.9, 1.0}) {
            SCOPED_TRACE(quality);
            const std::string written = c.picture->jpegData(quality);
            // Rounded, not truncated, so that a product a hair below a whole number, as floating
            // point can give, still asks libvips for that quality.
            const std::string expected = viaVips(*c.picture, int(std::lround(quality * 100)));
            ASSERT_FALSE(written.empty());
            // Compared as a bool so that a failure prints the two sizes instead of the binary
            // contents of both files.
            EXPECT_TRUE(written == expected) << written.size() << " bytes against " << expected.size();
        }
    }
}

// The encoder's buffer grows as the file does; a file that cannot have the room it needs fails
// cleanly wherever that happens (at the start, at the first buffer's end, after it grew), leaves
// the output as it was, and frees what it wrote once (under the address sanitizer a buffer freed
// twice fails here; one lost shows only with its leak check on). With the room the file is the
// same bytes.
TEST(Image, AJpegFileWithoutRoomFailsCleanlyWhereverItStops)
{
    // Noise compresses badly: the file is several times the encoder's first buffer.
    const int w = 400, h = 300;
    std::vector<uint32_t> pixels(size_t(w) * h);
    // A fixed start makes the noise, and so the file's size, the same on each run. The
    // multiplication wraps at 32 bits, and the shift drops the lowest bits, which repeat soonest
    // in such a generator; the top byte is then set to opaque.
    uint32_t state = 12345;
    for (uint32_t& p : pixels) {
        state = state * 1664525u + 1013904223u;
        p = 0xff000000u | (state >> 8);
    }
    ImagePtr noise = Image::fromPixels(w, h, std::move(pixels));
    ASSERT_TRUE(noise);
    std::string whole;
    // SIZE_MAX stands for no limit in practice. The resulting file is the reference for the limits
    // below, and it must match what jpegData() gives for the same quality.
    ASSERT_TRUE(graphics_detail::encodeJpegWithin(*noise, 90, SIZE_MAX, whole));
    // More than 196608 bytes, so the fixed limits below, the largest being 98304, are sure to be
    // too small.
    ASSERT_GT(whole.size(), 3u * 64 * 1024);
    EXPECT_TRUE(whole == noise->jpegData(0.9));
    struct Case {
        size_t limit;
        bool fits;
    };
    // The limits run from no room at all through 64 KiB and 96 KiB to one byte short of the file,
    // and then to sizes that hold it.
    for (const Case& c : {Case{0, false}, Case{1000, false}, Case{64 * 1024, false}, Case{96 * 1024, false},
                          Case{whole.size() - 1, false}, Case{whole.size() + 1, true}, Case{2 * whole.size(), true}}) {
        SCOPED_TRACE(c.limit);
        // A marker value: after a failure it must still be there, which shows that no partial file
        // was written into the output.
        std::string out = "kept";
        EXPECT_EQ(graphics_detail::encodeJpegWithin(*noise, 90, c.limit, out), c.fits);
        EXPECT_TRUE(out == (c.fits ? whole : std::string("kept")));
    }
}

TEST(Image, DecodesGreyAlphaAndDeepPictures)
{
    ASSERT_TRUE(Image::withColor(Color::redColor()));
    // Adding a constant turns the bands into floating point, so they are cast back to 8 bits
    // before being tagged as grey.
    vips::VImage grey = (vips::VImage::black(4, 4) + 128)
                            .cast(VIPS_FORMAT_UCHAR)
                            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_B_W));
    // The added constant band is the alpha: 64 of 255, about a quarter opaque.
    vips::VImage greyAlpha = grey.bandjoin_const({64});
    // Full scale in 16 bits is 65535, which must come down to 255 and not be cut or wrapped when
    // reduced to 8 bits.
    vips::VImage deep = (vips::VImage::black(4, 4, vips::VImage::option()->set("bands", 3)) + 65535)
                            .cast(VIPS_FORMAT_USHORT)
                            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16));
    struct Case {
        const char* name;
        vips::VImage picture;
        Color expected;
    };
    const Case cases[] = {
        {"grey", grey, Color::fromWhite(128 / 255.0)},
        {"grey with alpha", greyAlpha, Color::fromWhite(128 / 255.0, 64 / 255.0)},
        {"16-bit RGB", deep, Color::whiteColor()},
    };
    for (const Case& c : cases) {
        // PNG can store all three layouts without loss, so any difference comes from the decoder's
        // conversion.
        ImagePtr image = Image::decode(encodeWithVips(c.picture, ".png"));
        ASSERT_TRUE(image) << c.name;
        // At alpha 64 one step of a stored premultiplied value is worth 255 / 64, about 4 steps of
        // the colour, which is why the tolerance is 4 / 255.
        EXPECT_TRUE(image->pixelColor(1, 1).isClose(c.expected, 4.0 / 255))
            << c.name << ": " << image->pixelColor(1, 1).hexString();
    }
}

TEST(Image, DecodingAndMeasuringRunOnAnyThread)
{
    std::string png = Image::withColor(Color::blueColor(), {16, 16})->pngData();
    std::vector<std::thread> threads;
    std::atomic<int> decoded{0};
    for (int t = 0; t < 4; ++t) {
        // The threads share png, which they only read, and the atomic counter. Successes are
        // counted here and checked once after the join: 4 threads times 10 rounds make 40.
        threads.emplace_back([&] {
            for (int i = 0; i < 10; ++i) {
                ImagePtr image = Image::decode(png);
                if (image && image->pixelColor(3, 3) == Color::blueColor() && image->resized({8, 8}, 1))
                    ++decoded;
            }
        });
    }
    // Joined before the test ends, since the threads use its local variables by reference.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(decoded.load(), 40);
}

TEST(Image, JpegExifOrientationIsApplied)
{
    ASSERT_TRUE(Image::withColor(Color::redColor()));
    // 40 x 20 stored, orientation 6 ("turn 90 degrees clockwise to show"): shown 20 x 40.
    vips::VImage picture = halvesPicture(40, 20).copy();
    picture.set("orientation", 6);
    std::string jpeg = encodeWithVips(picture, ".jpg[Q=95]");
    ImagePtr image = Image::decode(jpeg);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 20);
    EXPECT_EQ(image->pixelHeight(), 40);
    // The turn is already in the pixels, so the mark must be back to up; otherwise the picture
    // would be turned a second time when drawn.
    EXPECT_EQ(image->orientation(), ImageOrientation::up);
    // The stored left (red) half is now on top.
    EXPECT_GT(image->pixelColor(10, 5).red, 0.8);
    EXPECT_GT(image->pixelColor(10, 35).green, 0.8);
}

TEST(Image, AnimatedGifKeepsEveryFrameAndDelay)
{
    ASSERT_TRUE(Image::withColor(Color::redColor()));
    // Three 8 x 8 frames stacked: red, green, blue.
    vips::VImage frames = halvesPicture(8, 24);
    // Band 1 of xyz() is the row number, so the masks below colour rows 0 to 7, 8 to 15 and 16 to
    // 23.
    vips::VImage y = vips::VImage::xyz(8, 24)[1];
    vips::VImage r = (y < 8).ifthenelse(255, 0), g = ((y >= 8) & (y < 16)).ifthenelse(255, 0),
                 b = (y >= 16).ifthenelse(255, 0);
    frames = r.bandjoin(g)
                 .bandjoin(b)
                 .cast(VIPS_FORMAT_UCHAR)
                 .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    // libvips keeps an animation as one tall picture; a page height of 8 makes the 24 rows into 24
    // / 8 = 3 frames.
    frames.set("page-height", 8);
    // Milliseconds, one entry per frame; the decoded delays are in seconds, so 100 becomes 0.1.
    frames.set("delay", std::vector<int>{100, 200, 0});
    frames.set("loop", 0);
    std::string gif = encodeWithVips(frames, ".gif");
    ImagePtr image = Image::decode(gif);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->frames().size(), 3u);
    EXPECT_TRUE(image->isAnimated());
    EXPECT_EQ(image->pixelWidth(), 8);
    EXPECT_EQ(image->pixelHeight(), 8);
    ASSERT_EQ(image->frameDelays().size(), 3u);
    EXPECT_DOUBLE_EQ(image->frameDelays()[0], 0.1);
    EXPECT_DOUBLE_EQ(image->frameDelays()[1], 0.2);
    EXPECT_DOUBLE_EQ(image->frameDelays()[2], 0.1) << "a zero delay plays at 0.1 s";
    // The replaced zero delay counts too: 0.1 + 0.2 + 0.1 = 0.4.
    EXPECT_NEAR(image->duration(), 0.4, 1e-9);
    // Row 4 of the second frame is row 12 of the tall picture, in the green band, so this also
    // shows that the frames were cut in the right places.
    EXPECT_GT(image->frames()[1]->pixelColor(4, 4).green, 0.8);
    EXPECT_GT(image->frames()[2]->pixelColor(4, 4).blue, 0.8);

    ImagePtr made = Image::animated({Image::withColor(Color::redColor()), Image::withColor(Color::blueColor())}, 1.0);
    ASSERT_TRUE(made);
    // The total duration is shared evenly: 1.0 s over two frames is 0.5 s each.
    EXPECT_EQ(made->frameDelays(), (std::vector<double>{0.5, 0.5}));
}

TEST(Image, DecodesWebp)
{
    // A 1 x 1 lossless WebP.
    auto data = base64Decode("UklGRhoAAABXRUJQVlA4TA0AAAAvAAAAEAcQERGIiP4HAA==");
    ASSERT_TRUE(data);
    ImagePtr image = Image::decode(*data);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 1);
    EXPECT_EQ(image->pixelHeight(), 1);
}

TEST(Image, GeometricOperations)
{
    ImagePtr image = twoColourImage(); // red | blue, 4 x 2
    // A quarter turn swaps the sides, 4 x 2 to 2 x 4, and the source's column x becomes row x, so
    // red column 0 is on top and blue column 3 at the bottom.
    ImagePtr turned = image->rotated(90);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->pixelWidth(), 2);
    EXPECT_EQ(turned->pixelHeight(), 4);
    EXPECT_EQ(turned->pixelColor(0, 0), Color::redColor()) << "turned clockwise, the left side is on top";
    EXPECT_EQ(turned->pixelColor(0, 3), Color::blueColor());

    ImagePtr back = image->rotated(-90);
    EXPECT_EQ(back->pixelColor(0, 0), Color::blueColor()) << "turned anticlockwise, the right side is on top";
    EXPECT_EQ(back->pixelColor(1, 3), Color::redColor());
    EXPECT_EQ(image->rotated(180)->pixelColor(0, 0), Color::blueColor());
    // A full turn must give back identical words, with no softening from resampling.
    EXPECT_EQ(image->rotated(360)->pixelVector(), image->pixelVector());

    ImagePtr mirrored = image->flipped(true, false);
    EXPECT_EQ(mirrored->pixelColor(0, 0), Color::blueColor());

    // The crop takes columns 1 and 2, one on each side of the colour change, so an offset wrong by
    // one would show.
    ImagePtr crop = image->cropped({1, 0, 2, 2});
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->pixelWidth(), 2);
    EXPECT_EQ(crop->pixelColor(0, 0), Color::redColor());
    EXPECT_EQ(crop->pixelColor(1, 0), Color::blueColor());
    // A crop reaching past the picture is cut to what exists: from (3, 1) only one pixel of the 4
    // x 2 is left. One wholly outside gives nullptr.
    ImagePtr clipped = image->cropped({3, 1, 10, 10});
    ASSERT_TRUE(clipped);
    EXPECT_EQ(clipped->pixelWidth(), 1);
    EXPECT_EQ(clipped->pixelHeight(), 1);
    EXPECT_FALSE(image->cropped({10, 10, 2, 2}));

    // The size is in points and the second argument is the scale, so 40 x 20 at scale 2 makes 80 x
    // 40 pixels.
    ImagePtr bigger = image->resized({40, 20}, 2);
    ASSERT_TRUE(bigger);
    EXPECT_EQ(bigger->pixelWidth(), 80);
    EXPECT_EQ(bigger->pixelHeight(), 40);
    EXPECT_EQ(bigger->size(), (Size{40, 20}));
    // The colour change now lies near column 40; columns 5 and 75 are far enough away not to be
    // blended by the enlargement.
    EXPECT_TRUE(bigger->pixelColor(5, 20).isClose(Color::redColor(), 0.05));
    EXPECT_TRUE(bigger->pixelColor(75, 20).isClose(Color::blueColor(), 0.05));

    // Orientation metadata: a picture marked "right" is drawn turned.
    ImagePtr marked = image->withOrientation(ImageOrientation::right);
    // The size already follows the mark, 4 x 2 shown as 2 x 4, while upright() is what makes
    // pixels in that order and resets the mark.
    EXPECT_EQ(marked->size(), (Size{2, 4}));
    ImagePtr upright = marked->upright();
    EXPECT_EQ(upright->pixelWidth(), 2);
    EXPECT_EQ(upright->orientation(), ImageOrientation::up);
    ImagePtr reread = Image::decode(marked->pngData());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->pixelVector(), upright->pixelVector()) << "a turned picture is written as shown";
}

TEST(Image, EffectsRoundingTintAndBlur)
{
    ImagePtr square = Image::withColor(Color::redColor(), {20, 20}, 2);
    ImagePtr rounded = square->withRoundedCorners(6);
    ASSERT_TRUE(rounded);
    EXPECT_EQ(rounded->scale(), 2);
    // The corner arc is centred at (6, 6) with radius 6. The point (0.5, 0.5) is about 7.8 away
    // from it and so outside the shape, while (10, 0.5) lies on the straight part of the top edge.
    EXPECT_TRUE(test::colorAtPoint(*rounded, 0.5, 0.5).isClear()) << "corner cut away";
    EXPECT_EQ(test::colorAtPoint(*rounded, 10, 10), Color::redColor());
    EXPECT_EQ(test::colorAtPoint(*rounded, 10, 0.5), Color::redColor()) << "edge middle kept";

    // A template shape filled with a tint keeps the shape's transparency.
    ImagePtr tinted = rounded->tinted(Color::fromHex(0x01C2C3));
    EXPECT_EQ(test::colorAtPoint(*tinted, 10, 10), Color::fromHex(0x01C2C3));
    EXPECT_TRUE(test::colorAtPoint(*tinted, 0.5, 0.5).isClear());

    // Blur softens a hard edge; the tint lies over everything; saturation 0 gives grey.
    ImageContext context({40, 20}, true, 1);
    // Only the left half is filled; the rest of the opaque context stays black, which puts a hard
    // edge at x = 20.
    context.canvas().fillRect({0, 0, 20, 20}, Color::whiteColor());
    ImagePtr edge = context.image();
    // No tint and a saturation of 1 leave the blur as the only effect. At the edge white and black
    // mix, while columns 2 and 38 are 18 pixels away and almost unchanged.
    ImagePtr blurred = edge->applyBlur(5, std::nullopt, 1.0);
    ASSERT_TRUE(blurred);
    double atEdge = blurred->pixelColor(20, 10).red;
    EXPECT_GT(atEdge, 0.2);
    EXPECT_LT(atEdge, 0.8);
    EXPECT_GT(blurred->pixelColor(2, 10).red, 0.9);
    EXPECT_LT(blurred->pixelColor(38, 10).red, 0.1);

    ImagePtr dark = edge->applyDarkEffect();
    EXPECT_LT(dark->pixelColor(2, 10).red, 0.5) << "the dark look darkens white";
    ImagePtr light = edge->applyLightEffect();
    EXPECT_GT(light->pixelColor(38, 10).red, 0.25) << "the light look lightens black";

    ImagePtr grey = Image::withColor(Color::redColor(), {4, 4})->applyBlur(0, std::nullopt, 0.0);
    Color g = grey->pixelColor(2, 2);
    EXPECT_NEAR(g.red, g.green, 0.02);
    // With the colour removed, pure red keeps just its share of the brightness, 0.2126, the Rec.
    // 709 weight for red.
    EXPECT_NEAR(g.red, 0.2126, 0.02);

    // Without a size the picture is one pixel at scale 1.
    ImagePtr one = Image::withColor(Color::fromRGB255(235, 235, 240));
    EXPECT_EQ(one->pixelWidth(), 1);
    EXPECT_EQ(one->scale(), 1);
    EXPECT_EQ(one->pixelColor(0, 0), Color::fromRGB255(235, 235, 240));
}

TEST(Image, NamedAssetsAndPlaceholders)
{
    TemporaryFolder folder;
    std::filesystem::create_directories(folder.path() + "/group.bundle");
    // 3 x 2 points at scale 2 are 6 x 4 pixels. The same picture is written under two names, so
    // differences in size below come from the file name's suffix.
    ImagePtr red = Image::withColor(Color::redColor(), {3, 2}, 2);
    ASSERT_TRUE(red->writePNG(folder.path() + "/kit_test_badge@2x.png"));
    ASSERT_TRUE(red->writePNG(folder.path() + "/group.bundle/kit_test_flag@3x.png"));
    Image::addAssetFolder(folder.path());

    ImagePtr badge = Image::named("kit_test_badge");
    ASSERT_TRUE(badge);
    EXPECT_FALSE(badge->isPlaceholder());
    EXPECT_EQ(badge->scale(), 2);
    EXPECT_EQ(badge->size(), (Size{3, 2}));
    EXPECT_EQ(Image::named("kit_test_badge"), badge) << "cached by name";

    ImagePtr flag = Image::named("group.bundle/kit_test_flag");
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->scale(), 3);
    // The @3x suffix makes the 6 x 4 pixels measure 6 / 3 = 2 by 4 / 3 points.
    EXPECT_EQ(flag->size(), (Size{2, 4.0 / 3.0}));

    // Missing pictures give a marked placeholder, never a crash or nullptr.
    for (const char* name : {"kit_test_missing", "../etc/passwd", "/etc/passwd", "a/../../b"}) {
        ImagePtr missing = Image::named(name);
        ASSERT_TRUE(missing) << name;
        EXPECT_TRUE(missing->isPlaceholder()) << name;
        EXPECT_FALSE(Image::assetExists(name)) << name;
        EXPECT_FALSE(Image::namedIfExists(name)) << name;
        EXPECT_EQ(missing->pixelColor(missing->pixelWidth() / 2 + 5, missing->pixelHeight() / 2 - 10),
                  Color::magentaColor());
    }
    // An empty name is the exception: it gives nullptr and not a placeholder.
    EXPECT_FALSE(Image::named(""));
    EXPECT_TRUE(Image::assetExists("kit_test_badge"));
    // Named pictures stay cached for the process, so they are dropped here; otherwise a later test
    // could still be given pictures whose files are deleted along with the folder.
    Image::clearNamedCache();
}
