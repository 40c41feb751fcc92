#include "kit/base/LazyLibrary.h"

#include <dlfcn.h>

#include <SDL.h>

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace {

bool lazyTestIsMapped(const char* soname)
{
    void* handle = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

} // namespace

#if KIV_LAZY_LIBS_ON
// SDL2 is linked through its stand-in (Kiv::SDL2): nothing maps it until the first call, which goes
// through the resolver with every argument register as the caller set it, variadic calls included.
TEST(LazyLibrary, MapsTheLibraryOnTheFirstCallAndPassesArgumentsThrough)
{
    ASSERT_FALSE(lazyTestIsMapped("libSDL2-2.0.so.0"));
    ASSERT_FALSE(kit::lazy::isLoaded("SDL2"));

    char text[96];
    // Integers, a text, doubles (in vector registers, counted in %al) and a 64-bit value.
    SDL_snprintf(text, sizeof text, "%d|%s|%.3f|%.1f|%lld|%c", -42, "kit", 3.25, -0.5, 1LL << 40, 'z');
    EXPECT_EQ(std::string(text), "-42|kit|3.250|-0.5|1099511627776|z");
    EXPECT_TRUE(lazyTestIsMapped("libSDL2-2.0.so.0"));
    EXPECT_TRUE(kit::lazy::isLoaded("SDL2"));

    SDL_version version{};
    SDL_GetVersion(&version);
    EXPECT_EQ(version.major, 2);
    // Later calls go straight through the slot; doubles come back in xmm0.
    EXPECT_DOUBLE_EQ(SDL_sqrt(2.25), 1.5);
    EXPECT_DOUBLE_EQ(SDL_pow(2.0, 10.0), 1024.0);
}
#endif

TEST(LazyLibrary, ResolvesFunctionsOfAGroupInLibraryOrder)
{
    static const char* const libraries[] = {"libm.so.6", "libc.so.6", nullptr};
    static const char* const functions[] = {"cos", "strlen"};
    static kit::lazy::Group group{"lazy-test-math", libraries, functions, 2};
    EXPECT_FALSE(kit::lazy::isLoaded("lazy-test-math"));
    auto cosine = reinterpret_cast<double (*)(double)>(kit::lazy::resolve(group, 0));
    auto length = reinterpret_cast<size_t (*)(const char*)>(kit::lazy::resolve(group, 1));
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(length("seven!!"), 7u);
    EXPECT_TRUE(kit::lazy::isLoaded("lazy-test-math"));
}

TEST(LazyLibraryDeathTest, AMissingLibraryOrFunctionStopsWithItsName)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static const char* const missing[] = {"libkiv-no-such-library.so.7", nullptr};
    static const char* const present[] = {"libm.so.6", nullptr};
    static const char* const functions[] = {"kiv_no_such_function"};
    static kit::lazy::Group noLibrary{"lazy-test-missing", missing, functions, 1};
    static kit::lazy::Group noFunction{"lazy-test-nofunction", present, functions, 1};

    EXPECT_FALSE(kit::lazy::open(noLibrary));
    EXPECT_NE(noLibrary.error.find("cannot load libkiv-no-such-library.so.7"), std::string::npos);
    EXPECT_DEATH(kit::lazy::resolve(noLibrary, 0), "libkiv-no-such-library.so.7");
    EXPECT_DEATH(kit::lazy::resolve(noFunction, 0), "lack the function kiv_no_such_function");
    EXPECT_DEATH(kit::lazy::resolve(noFunction, 3), "no function in slot 3");
}
