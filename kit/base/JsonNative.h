#pragma once

// The JSON library's own value behind kit::Json, for the few units that hand values to the library
// directly. Everything else includes kit/base/Json.h only: this header costs every unit that
// includes it the compile time of the whole library.

#include <new>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "kit/base/Json.h"

namespace kit {

using NativeJson = nlohmann::ordered_json;

// A kit::Json is the library's value in place: its storage holds one, and a value inside a list or
// an object (which the library stores as its own type) is seen as a kit::Json at the same address.
struct JsonAccess {
    static NativeJson& native(Json& value) noexcept
    {
        return *std::launder(reinterpret_cast<NativeJson*>(value.storage_));
    }
    static const NativeJson& native(const Json& value) noexcept
    {
        return *std::launder(reinterpret_cast<const NativeJson*>(value.storage_));
    }
    static Json& wrap(NativeJson& value) noexcept { return *reinterpret_cast<Json*>(&value); }
    static const Json& wrap(const NativeJson& value) noexcept { return *reinterpret_cast<const Json*>(&value); }

    template <bool Const>
    using NativeIterator = std::conditional_t<Const, NativeJson::const_iterator, NativeJson::iterator>;
    template <bool Const> static NativeIterator<Const>& native(Json::basic_iterator<Const>& it) noexcept
    {
        return *std::launder(reinterpret_cast<NativeIterator<Const>*>(it.storage_));
    }
    template <bool Const> static const NativeIterator<Const>& native(const Json::basic_iterator<Const>& it) noexcept
    {
        return *std::launder(reinterpret_cast<const NativeIterator<Const>*>(it.storage_));
    }
    template <bool Const> static Json::basic_iterator<Const> wrap(const NativeIterator<Const>& it) noexcept
    {
        Json::basic_iterator<Const> out;
        native(out) = it;
        return out;
    }
};

inline NativeJson& native(Json& value) noexcept
{
    return JsonAccess::native(value);
}
inline const NativeJson& native(const Json& value) noexcept
{
    return JsonAccess::native(value);
}

// A kit::Json holding (a copy of, or what is moved out of) the library's value.
inline Json fromNative(NativeJson value)
{
    Json out;
    JsonAccess::native(out) = std::move(value);
    return out;
}

} // namespace kit
