// JPEG files written by libjpeg straight from the pixel words: opaque pictures as they are,
// translucent ones flattened on black first. libvips' saver runs the same encoder behind its tile
// pipeline, which costs a camera photo about three times the encoding itself, and its write-behind
// threads were seen to stall for good under load; the bytes of the compressed picture are the same
// (a translucent picture's file is byte for byte what libvips wrote: no JFIF marker, as it strips).

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "kit/graphics/GraphicsPrivate.h"

namespace kit::graphics_detail {

namespace {

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

// Premultiplied 0xAARRGGBB words of an opaque picture, as the bytes libjpeg reads them.
constexpr J_COLOR_SPACE kWordColorSpace = std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;

struct JpegErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrorJump*>(info->err)->jump, 1);
}

void jpegIgnoreMessage(j_common_ptr) {}

// The compressed bytes, in one buffer grown with realloc, so that there is one pointer to free
// however far the encoder got. (libjpeg's own memory destination frees its first buffer when it
// grows and leaves the caller's pointer on it until it finishes: after an error that pointer is
// gone and the current buffer is lost.) `limit`: the most bytes the file may take.
struct GrowingDestination {
    jpeg_destination_mgr manager; // first: libjpeg is handed its address
    unsigned char* buffer = nullptr;
    size_t capacity = 0;
    size_t size = 0;
    size_t limit = 0;
};

constexpr size_t kFirstBufferBytes = 64 * 1024;

[[noreturn]] void failOutOfMemory(j_compress_ptr info)
{
    info->err->msg_code = JERR_OUT_OF_MEMORY;
    info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
    std::abort(); // error_exit never returns
}

void startDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<GrowingDestination*>(info->dest);
    const size_t first = std::min(kFirstBufferBytes, destination->limit);
    if (!destination->buffer) {
        destination->buffer = static_cast<unsigned char*>(std::malloc(first));
        if (!destination->buffer || first == 0)
            failOutOfMemory(info);
        destination->capacity = first;
    }
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = destination->capacity;
}

boolean growDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<GrowingDestination*>(info->dest);
    const size_t used = destination->capacity;
    const size_t grown = std::min(used * 2, destination->limit);
    if (grown <= used)
        failOutOfMemory(info);
    auto* buffer = static_cast<unsigned char*>(std::realloc(destination->buffer, grown));
    if (!buffer)
        failOutOfMemory(info); // the old buffer stays the destination's, freed by its owner
    destination->buffer = buffer;
    destination->capacity = grown;
    destination->manager.next_output_byte = buffer + used;
    destination->manager.free_in_buffer = grown - used;
    return TRUE;
}

void finishDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<GrowingDestination*>(info->dest);
    destination->size = destination->capacity - destination->manager.free_in_buffer;
}

// libjpeg reports errors by calling error_exit, which must not return: it jumps back here. Only
// plain C state lives between setjmp and the jump (the destination's buffer is freed by its owner).
// `jfif`: with the JFIF marker libjpeg writes by default (libvips' saver, stripping, writes none).
bool compress(const uint32_t* pixels, int width, int height, int quality, bool jfif, GrowingDestination& destination)
{
    jpeg_compress_struct info;
    JpegErrorJump error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.output_message = jpegIgnoreMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    destination.manager.init_destination = startDestination;
    destination.manager.empty_output_buffer = growDestination;
    destination.manager.term_destination = finishDestination;
    info.dest = &destination.manager;
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = kWordColorSpace;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.write_JFIF_header = jfif ? TRUE : FALSE;
    // Chroma at half resolution below quality 90, full above, as libvips chooses.
    if (quality >= 90)
        for (int i = 0; i < info.num_components; ++i)
            info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto row = reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(pixels) +
                                              static_cast<size_t>(info.next_scanline) * static_cast<size_t>(width));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// The file of `pixels` in `out` (left untouched when the encoder fails).
bool encodeWords(const uint32_t* pixels, int width, int height, int quality, bool jfif, size_t limit,
                 std::string& out)
{
    GrowingDestination destination;
    destination.limit = limit;
    const bool ok = compress(pixels, width, height, quality, jfif, destination);
    const std::unique_ptr<unsigned char, decltype(&std::free)> written(destination.buffer, &std::free);
    if (ok)
        out.assign(reinterpret_cast<const char*>(written.get()), destination.size);
    return ok;
}

} // namespace

bool encodeJpeg(const Image& image, int quality, std::string& out)
{
    return encodeJpegWithin(image, quality, SIZE_MAX, out);
}

bool encodeJpegWithin(const Image& image, int quality, size_t limit, std::string& out)
{
    const uint32_t* pixels = image.pixels();
    int width = image.pixelWidth();
    int height = image.pixelHeight();
    if (!pixels || width <= 0 || height <= 0)
        return false;
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    size_t firstTranslucent = 0;
    while (firstTranslucent < count && (pixels[firstTranslucent] >> 24) == 0xff)
        ++firstTranslucent;
    // An opaque picture (a photo, nearly always) goes straight to the encoder.
    if (firstTranslucent == count)
        return encodeWords(pixels, width, height, quality, true, limit, out);
    std::vector<uint32_t> flat(pixels, pixels + count);
    for (size_t i = firstTranslucent; i < count; ++i) {
        const uint32_t p = pixels[i];
        const unsigned a = p >> 24;
        // Unpremultiplied as the picture's RGBA bytes are, then over black.
        auto over = [a](unsigned c) { return a == 0 ? 0u : unpremultiplied(c, a) * a / 255; };
        flat[i] = 0xff000000u | (over((p >> 16) & 0xff) << 16) | (over((p >> 8) & 0xff) << 8) | over(p & 0xff);
    }
    return encodeWords(flat.data(), width, height, quality, false, limit, out);
}

} // namespace kit::graphics_detail
