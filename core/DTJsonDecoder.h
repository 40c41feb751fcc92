#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/ClassRegistry.h"
#include "kit/base/Json.h"
#include "kit/base/Reflection.h"

// Turns parsed JSON into the API layer's result and model classes, driven only by each class's
// field list (`fields(visitor)`) and the class registry. A wrong or missing value never rejects a
// response: texts become empty, numbers keep 0, lists and dictionaries become empty and nested
// models become models of defaults (kit/base/Reflection.h gives the rule per field kind).
class DTJsonDecoder final {
public:
    // A new decoder; it keeps no state, so any thread may use its own.
    static DTJsonDecoder decoder() { return DTJsonDecoder(); }

    // A model of class T filled from `value` (anything but an object leaves the defaults).
    template <kit::reflect::Model T> T decode(const kit::Json& value) const { return kit::reflect::decode<T>(value); }
    template <kit::reflect::Model T> std::shared_ptr<T> decodeShared(const kit::Json& value) const
    {
        auto model = std::make_shared<T>();
        kit::reflect::decodeModel(*model, value);
        return model;
    }
    // A list of T from a JSON list (anything else gives an empty list).
    template <class T> std::vector<T> decodeArray(const kit::Json& value) const
    {
        std::vector<T> list;
        kit::reflect::decodeValue(list, &value);
        return list;
    }

    // By class: nothing for no class; otherwise a new instance of the class filled from `value`.
    kit::Object decodeWithClass(const kit::ClassInfo* cls, const kit::Json& value) const;
    // By name, through the class registry; nothing for a name nobody registered.
    kit::Object decodeWithClassName(std::string_view className, const kit::Json& value) const;
    // The same from a value of the JSON document being read (kit/base/ReflectionDocument.h): the
    // model decodeWithClass gives for the value's tree, without building the tree.
    kit::Object decodeDocumentWithClass(const kit::ClassInfo* cls, const kit::reflect::DocValue& value) const;

    // Parses the text first. Nothing when the class is missing or the text is empty; the error
    // "The specified string is not a valid JSON string" when it does not parse.
    struct StringResult {
        kit::Object object;
        std::optional<std::string> error;
    };
    StringResult decodeWithClassFromJSONString(const kit::ClassInfo* cls, std::string_view text) const;
};
