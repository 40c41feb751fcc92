#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "kit/base/Numbers.h"
#include "kit/base/Text.h"

// How a decoded field of a numeric kind reads a value of another kind, shared by the two decoders
// (kit/base/Reflection.cpp over a JSON tree, kit/base/ReflectionDocument.cpp over a parsed
// document). A field's kind is widened to `T` (int64_t, uint64_t or double) with its width in bits;
// each rule answers the field's value as `T`. Inline, so each decoder's switch keeps its speed.
namespace kit::reflect::numbers {

template <class T>
concept Widened = std::is_same_v<T, int64_t> || std::is_same_v<T, uint64_t> || std::is_same_v<T, double>;

// Calls `f` with a zero of the integer kind `width` bits wide (8, 16, 32, else 64) that has the
// sign of `T`, and answers its result as `T`.
template <class T, class F>
requires std::is_integral_v<T> T withWidth(int width, F&& f)
{
    constexpr bool isSigned = std::is_signed_v<T>;
    switch (width) {
    case 8: return static_cast<T>(f(std::conditional_t<isSigned, int8_t, uint8_t>{}));
    case 16: return static_cast<T>(f(std::conditional_t<isSigned, int16_t, uint16_t>{}));
    case 32: return static_cast<T>(f(std::conditional_t<isSigned, int32_t, uint32_t>{}));
    default: return static_cast<T>(f(T{}));
    }
}

// An integer of the document: the low `width` bits, sign-extended for signed kinds, as a cast to
// the kind does; a double kind takes the value.
template <Widened T, class From> T fromInteger(From v, int width)
{
    if constexpr (std::is_floating_point_v<T>) {
        (void)width;
        return static_cast<T>(v);
    } else {
        return withWidth<T>(width, [v](auto kind) { return static_cast<decltype(kind)>(v); });
    }
}

// A floating-point number: integer kinds clamp it to their range (NaN is 0).
template <Widened T> T fromFloating(double d, int width)
{
    if constexpr (std::is_floating_point_v<T>) {
        (void)width;
        return d;
    } else {
        return withWidth<T>(width, [d](auto kind) { return kit::clampedInteger<decltype(kind)>(d); });
    }
}

// A number written as text. Signed kinds of up to 32 bits and unsigned kinds below 32 bits read the
// 32-bit (clamped) number and keep its low bits; wider ones take the 64-bit reading's low bits.
template <Widened T> T fromText(std::string_view text, int width)
{
    if constexpr (std::is_floating_point_v<T>) {
        (void)width;
        return kit::doubleValue(text);
    } else {
        const bool reads32 = std::is_signed_v<T> ? width <= 32 : width < 32;
        if (reads32)
            return fromInteger<T>(static_cast<T>(kit::intValue(text)), width);
        return fromInteger<T>(static_cast<T>(kit::longLongValue(text)), width);
    }
}

} // namespace kit::reflect::numbers
