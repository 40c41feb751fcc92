#pragma once

// Comparing JSON values whatever order their objects' keys were written in: kit::Json keeps an
// object's keys in insertion order, and its == compares them in that order.

#include <map>
#include <string>

#include "kit/base/Json.h"

namespace kiv_test {

// `value` with the keys of every object in it (at any depth) in sorted order; arrays keep theirs.
inline kit::Json keysSorted(const kit::Json& value)
{
    if (value.is_object()) {
        std::map<std::string, kit::Json> sorted;
        const auto entries = value.items();
        for (auto it = entries.begin(); it != entries.end(); ++it)
            sorted.emplace(it.key(), keysSorted(it.value()));
        kit::Json out = kit::Json::object();
        for (const auto& [key, element] : sorted)
            out[key] = element;
        return out;
    }
    if (value.is_array()) {
        kit::Json out = kit::Json::array();
        for (const auto& element : value)
            out.push_back(keysSorted(element));
        return out;
    }
    return value;
}

} // namespace kiv_test
