#include "kit/base/LazyLibrary.h"

#include <dlfcn.h>

#include <SDL.h>

#include <cmath>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

bool lazyTestIsMapped(const char* soname)
{
    void* handle = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// A group's slots as a generated unit lays them out: each first holds its way to the resolver (here
// two marks), resolving points it at the function, letting go points it back.
char gLazyTestStubMarks[2];
void* const gLazyTestStubs[] = {&gLazyTestStubMarks[0], &gLazyTestStubMarks[1]};
void* gLazyTestSlots[] = {gLazyTestStubs[0], gLazyTestStubs[1]};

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

    // Let go, the library is unmapped; the next call maps it again through the resolver.
    EXPECT_TRUE(kit::lazy::release("SDL2"));
    EXPECT_FALSE(kit::lazy::isLoaded("SDL2"));
    EXPECT_FALSE(lazyTestIsMapped("libSDL2-2.0.so.0"));
    EXPECT_DOUBLE_EQ(SDL_sqrt(6.25), 2.5);
    EXPECT_TRUE(lazyTestIsMapped("libSDL2-2.0.so.0"));
    EXPECT_EQ(kit::lazy::openCount("SDL2"), 2u);
}
#endif

TEST(LazyLibrary, ResolvesFunctionsOfAGroupInLibraryOrderAndLetsGoOnlyWithoutHolds)
{
    static const char* const libraries[] = {"libm.so.6", "libc.so.6", nullptr};
    static const char* const functions[] = {"cos", "strlen"};
    static kit::lazy::Group group{"lazy-test-math", libraries, functions, 2, gLazyTestSlots, gLazyTestStubs};
    static const bool enrolled = kit::lazy::enroll(group);
    ASSERT_TRUE(enrolled);
    EXPECT_FALSE(kit::lazy::isLoaded("lazy-test-math"));
    EXPECT_FALSE(kit::lazy::release("lazy-test-math")); // nothing to let go
    auto cosine = reinterpret_cast<double (*)(double)>(kit::lazy::resolve(group, 0));
    auto length = reinterpret_cast<size_t (*)(const char*)>(kit::lazy::resolve(group, 1));
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(length("seven!!"), 7u);
    EXPECT_TRUE(kit::lazy::isLoaded("lazy-test-math"));
    EXPECT_EQ(gLazyTestSlots[0], reinterpret_cast<void*>(cosine));
    EXPECT_EQ(gLazyTestSlots[1], reinterpret_cast<void*>(length));

    {
        kit::lazy::Hold hold("lazy-test-math");
        kit::lazy::Hold moved = std::move(hold);
        EXPECT_FALSE(kit::lazy::release("lazy-test-math"));
        EXPECT_TRUE(kit::lazy::isLoaded("lazy-test-math"));
        EXPECT_EQ(gLazyTestSlots[0], reinterpret_cast<void*>(cosine));
    }
    EXPECT_TRUE(kit::lazy::release("lazy-test-math"));
    EXPECT_FALSE(kit::lazy::isLoaded("lazy-test-math"));
    EXPECT_EQ(gLazyTestSlots[0], gLazyTestStubs[0]);
    EXPECT_EQ(gLazyTestSlots[1], gLazyTestStubs[1]);
    EXPECT_EQ(kit::lazy::openCount("lazy-test-math"), 1u);

    EXPECT_EQ(kit::lazy::resolve(group, 1), reinterpret_cast<void*>(length));
    EXPECT_TRUE(kit::lazy::isLoaded("lazy-test-math"));
    EXPECT_EQ(kit::lazy::openCount("lazy-test-math"), 2u);
    // A name no unit stands in for: holds and letting go do nothing.
    kit::lazy::Hold none("lazy-test-unknown");
    EXPECT_FALSE(kit::lazy::release("lazy-test-unknown"));
    EXPECT_EQ(kit::lazy::openCount("lazy-test-unknown"), 0u);
}

TEST(LazyLibraryDeathTest, AMissingLibraryOrFunctionStopsWithItsName)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static const char* const missing[] = {"libkiv-no-such-library.so.7", nullptr};
    static const char* const present[] = {"libm.so.6", nullptr};
    static const char* const functions[] = {"kiv_no_such_function"};
    static void* const stubs[] = {nullptr};
    static void* slots[] = {nullptr};
    static kit::lazy::Group noLibrary{"lazy-test-missing", missing, functions, 1, slots, stubs};
    static kit::lazy::Group noFunction{"lazy-test-nofunction", present, functions, 1, slots, stubs};

    EXPECT_FALSE(kit::lazy::open(noLibrary));
    EXPECT_NE(noLibrary.error.find("cannot load libkiv-no-such-library.so.7"), std::string::npos);
    EXPECT_DEATH(kit::lazy::resolve(noLibrary, 0), "libkiv-no-such-library.so.7");
    EXPECT_DEATH(kit::lazy::resolve(noFunction, 0), "lack the function kiv_no_such_function");
    EXPECT_DEATH(kit::lazy::resolve(noFunction, 3), "no function in slot 3");
}
