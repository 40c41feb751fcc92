#pragma once

// A new option set for a libvips operation, as vips::VImage::option() makes it. That function is
// inline and builds a vips::VOption, whose class table lives in libvips-cpp only; since libvips is
// mapped on its first use (kit/base/LazyLibrary.h), kit calls the copy libvips-cpp exports instead
// of compiling the body here, so nothing of the program refers to libvips' data before it is mapped.

#include <mutex>

#include <vips/vips8>

#if KIV_LAZY_VIPS
extern "C" vips::VOption* kit_vips_option();
#endif

namespace kit {

inline vips::VOption* vipsOption()
{
#if KIV_LAZY_VIPS
    return kit_vips_option();
#else
    return vips::VImage::option();
#endif
}

// Held over every libvips pipeline here that compiles vector programs (the shrinks of thumbnails:
// libvips' reducev), from its building to the release of its last image. The run-time compiler
// libvips hands those programs to frees their code without its own lock (liborc 0.4.33), so two
// pipelines ending at once, or one ending while another is built, can corrupt its list of code
// blocks: such a pipeline once freed a pointer that was never allocated, in the sandbox's storage.
std::unique_lock<std::mutex> lockVipsPrograms();

} // namespace kit
