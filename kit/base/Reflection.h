#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "kit/base/Json.h"
#include "kit/base/Text.h"

// Model reflection without macros.
//
// A model is a plain struct that lists its fields once, in declaration order:
//
//     struct ATTagModel {
//         static constexpr const char* className = "ATTagModel";
//         int32_t tagId = 0;
//         std::string tagName;
//         double x = 0, y = 0;
//         template <class Visitor> void fields(Visitor& v) {
//             v("tagId", tagId); v("tagName", tagName); v("x", x); v("y", y);
//         }
//     };
//
// The name given to the visitor is the JSON key (except `intid`, which reads the key "id"). A model
// derived from another lists the base's fields first by calling `Base::fields(v)`.
//
// Field kinds the visitors understand:
//   integers of every width (signed and unsigned), bool, float, double, std::string,
//   kit::Json (a raw value kept as it came), nested models, std::shared_ptr<Model> (a model held by
//   pointer; never null after decoding), std::vector<T> and std::map<std::string, T> of any of these,
//   std::optional<T> of any of these (for fields where "none" differs from the default).
//
// Three walks are defined here:
//   decode    — the tolerant JSON-to-model rules: a missing or mismatched value degrades to a
//               default, nothing is ever rejected (see decodeValue for each kind);
//   archive   — a lossless JSON form of a model for on-disk caches;
//   unarchive — reads an archive back; damaged parts fall back to defaults.
namespace kit::reflect {

namespace detail {
struct ProbeVisitor {
    template <class F> void operator()(const char*, F&) {}
};
} // namespace detail

// A type that lists its fields.
template <class T>
concept Model = std::is_class_v<T> && requires(T& t, detail::ProbeVisitor& v) { t.fields(v); };

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsMap : std::false_type {};
template <class T, class C, class A> struct IsMap<std::map<std::string, T, C, A>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class T>
concept Integer = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// The JSON key that a field reads.
inline std::string_view jsonKey(const char* fieldName) {
    std::string_view name(fieldName);
    return name == "intid" ? std::string_view("id") : name;
}

// ---------------------------------------------------------------------------------------------
// Decoding
// ---------------------------------------------------------------------------------------------

// Converts a double to an integer kind, truncating toward zero and holding at the kind's limits
// (not-a-number gives 0), so that no server value can cause undefined behaviour.
template <Integer T> T clampedFromDouble(double d) {
    if (std::isnan(d)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (d <= lo) return std::numeric_limits<T>::min();
    if (d >= hi) return std::numeric_limits<T>::max();
    return static_cast<T>(d);
}

// A text read into an integer kind: the leading decimal number as the platform reads it. The
// 8- and 16-bit kinds keep the low bits of the 32-bit reading; 32-bit signed holds at its limits;
// the wider and the unsigned 32-bit kinds take the 64-bit reading's low bits.
template <Integer T> T integerFromText(std::string_view text) {
    if constexpr (sizeof(T) < 4)
        return static_cast<T>(kit::intValue(text));
    else if constexpr (sizeof(T) == 4 && std::is_signed_v<T>)
        return static_cast<T>(kit::intValue(text));
    else
        return static_cast<T>(kit::longLongValue(text));
}

template <class T> void decodeValue(T& field, const Json* x);

// A model filled from a JSON value; anything but an object leaves every field at its default.
template <Model T> void decodeModel(T& model, const Json& value);

struct DecodeVisitor {
    const Json* object; // always an object

    template <class F> void operator()(const char* name, F& field) {
        auto it = object->find(jsonKey(name));
        decodeValue(field, it == object->end() ? nullptr : &*it);
    }
};

template <Model T> void decodeModel(T& model, const Json& value) {
    static const Json empty = Json::object();
    DecodeVisitor visitor{value.is_object() ? &value : &empty};
    model.fields(visitor);
}

// An element of a list or dictionary: decoded "by class" rather than as a property. A text element
// is the text itself or the empty text; a nested list decodes empty (a list of lists carries no
// element class); models are filled from whatever the element is.
template <class T> T decodeElement(const Json& x) {
    T value{};
    if constexpr (std::is_same_v<T, std::string>) {
        if (x.is_string()) value = x.get<std::string>();
    } else if constexpr (IsVector<T>::value || IsMap<T>::value) {
        // Left empty.
    } else {
        decodeValue(value, &x);
    }
    return value;
}

// Decodes one field from the value under its key (`x` is null when the key is missing).
//   integers, bool, float, double: missing or null leaves the field; a number is converted to the
//     kind (truncating toward zero; true/false give 1/0); a text gives its leading number (bool:
//     left unchanged); lists and objects leave the field.
//   std::string: missing or null gives ""; a text as is; a number as its decimal text (booleans
//     "1"/"0"); a list or an object as its compact JSON text.
//   kit::Json: the value as it came (null when missing).
//   model: filled from the value; never left out (missing gives a model of defaults).
//   std::shared_ptr<model>: always a new filled model.
//   std::vector / std::map: missing, null or the wrong kind gives an empty container.
//   std::optional<T>: missing or null gives none; anything else is decoded as T.
template <class T> void decodeValue(T& field, const Json* x) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!x) return;
        if (x->is_boolean()) field = x->get<bool>();
        else if (x->is_number_integer()) field = x->get<int64_t>() != 0;
        else if (x->is_number_unsigned()) field = x->get<uint64_t>() != 0;
        else if (x->is_number_float()) field = x->get<double>() != 0.0;
    } else if constexpr (Integer<T>) {
        if (!x) return;
        if (x->is_boolean()) field = x->get<bool>() ? 1 : 0;
        else if (x->is_number_unsigned()) field = static_cast<T>(x->get<uint64_t>());
        else if (x->is_number_integer()) field = static_cast<T>(x->get<int64_t>());
        else if (x->is_number_float()) field = clampedFromDouble<T>(x->get<double>());
        else if (x->is_string()) field = integerFromText<T>(x->get_ref<const std::string&>());
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!x) return;
        if (x->is_boolean()) field = x->get<bool>() ? 1 : 0;
        else if (x->is_number()) field = static_cast<T>(x->get<double>());
        else if (x->is_string()) field = static_cast<T>(kit::doubleValue(x->get_ref<const std::string&>()));
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!x || x->is_null()) field.clear();
        else if (x->is_string()) field = x->get<std::string>();
        else if (x->is_boolean()) field = x->get<bool>() ? "1" : "0";
        else if (x->is_number_unsigned()) field = kit::unsignedText(x->get<uint64_t>());
        else if (x->is_number_integer()) field = kit::integerText(x->get<int64_t>());
        else if (x->is_number_float()) field = kit::doubleText(x->get<double>());
        else field = kit::json::compact(*x);
    } else if constexpr (std::is_same_v<T, Json>) {
        field = x ? *x : Json();
    } else if constexpr (IsOptional<T>::value) {
        if (!x || x->is_null()) {
            field.reset();
            return;
        }
        typename T::value_type value{};
        decodeValue(value, x);
        field = std::move(value);
    } else if constexpr (IsSharedPtr<T>::value) {
        using M = typename T::element_type;
        static_assert(Model<M>, "shared_ptr fields hold models");
        auto model = std::make_shared<M>();
        decodeModel(*model, x ? *x : Json());
        field = std::move(model);
    } else if constexpr (IsVector<T>::value) {
        field.clear();
        if (!x || !x->is_array()) return;
        field.reserve(x->size());
        for (const auto& element : *x)
            field.push_back(decodeElement<typename T::value_type>(element));
    } else if constexpr (IsMap<T>::value) {
        field.clear();
        if (!x || !x->is_object()) return;
        for (auto it = x->begin(); it != x->end(); ++it)
            field.emplace(it.key(), decodeElement<typename T::mapped_type>(it.value()));
    } else if constexpr (Model<T>) {
        field = T{};
        decodeModel(field, x ? *x : Json());
    } else {
        static_assert(!sizeof(T), "field kind not supported by the decoder");
    }
}

// A new model of class T decoded from `value`.
template <Model T> T decode(const Json& value) {
    T model{};
    decodeModel(model, value);
    return model;
}

// ---------------------------------------------------------------------------------------------
// Archiving
// ---------------------------------------------------------------------------------------------

template <class T> Json archiveValue(const T& field);
template <class T> void unarchiveValue(T& field, const Json& x);

struct ArchiveVisitor {
    Json* object;
    template <class F> void operator()(const char* name, F& field) {
        if constexpr (IsOptional<F>::value) {
            if (!field) return; // absent key = none
        }
        (*object)[name] = archiveValue(field);
    }
};

struct UnarchiveVisitor {
    const Json* object;
    template <class F> void operator()(const char* name, F& field) {
        auto it = object->find(name);
        if (it == object->end()) {
            if constexpr (IsOptional<F>::value) field.reset();
            return;
        }
        unarchiveValue(field, *it);
    }
};

// The archive of a model: an object of its fields under their own names (not the JSON keys).
template <Model T> Json archive(const T& model) {
    Json object = Json::object();
    ArchiveVisitor visitor{&object};
    const_cast<T&>(model).fields(visitor);
    return object;
}

template <Model T> void unarchiveModel(T& model, const Json& archived) {
    if (!archived.is_object()) return;
    UnarchiveVisitor visitor{&archived};
    model.fields(visitor);
}

template <Model T> T unarchive(const Json& archived) {
    T model{};
    unarchiveModel(model, archived);
    return model;
}

inline Json archiveDouble(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    return d;
}

inline double unarchiveDouble(const Json& x) {
    if (x.is_number()) return x.get<double>();
    if (x.is_string()) {
        const auto& s = x.get_ref<const std::string&>();
        if (s == "nan") return std::numeric_limits<double>::quiet_NaN();
        if (s == "inf") return std::numeric_limits<double>::infinity();
        if (s == "-inf") return -std::numeric_limits<double>::infinity();
    }
    return 0;
}

template <class T> Json archiveValue(const T& field) {
    if constexpr (std::is_same_v<T, bool>) {
        return field;
    } else if constexpr (Integer<T>) {
        if constexpr (std::is_signed_v<T>) return static_cast<int64_t>(field);
        else return static_cast<uint64_t>(field);
    } else if constexpr (std::is_floating_point_v<T>) {
        return archiveDouble(static_cast<double>(field));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return field;
    } else if constexpr (std::is_same_v<T, Json>) {
        return field;
    } else if constexpr (IsOptional<T>::value) {
        return field ? archiveValue(*field) : Json();
    } else if constexpr (IsSharedPtr<T>::value) {
        return field ? archive(*field) : Json();
    } else if constexpr (IsVector<T>::value) {
        Json list = Json::array();
        for (const auto& element : field) list.push_back(archiveValue(element));
        return list;
    } else if constexpr (IsMap<T>::value) {
        Json object = Json::object();
        for (const auto& [key, element] : field) object[key] = archiveValue(element);
        return object;
    } else if constexpr (Model<T>) {
        return archive(field);
    } else {
        static_assert(!sizeof(T), "field kind not supported by the archiver");
    }
}

// Reads a value written by archiveValue. A value of the wrong kind (a damaged or older archive)
// leaves the field at its default.
template <class T> void unarchiveValue(T& field, const Json& x) {
    if constexpr (std::is_same_v<T, bool>) {
        if (x.is_boolean()) field = x.get<bool>();
    } else if constexpr (Integer<T>) {
        if (x.is_number_unsigned()) field = static_cast<T>(x.get<uint64_t>());
        else if (x.is_number_integer()) field = static_cast<T>(x.get<int64_t>());
    } else if constexpr (std::is_floating_point_v<T>) {
        field = static_cast<T>(unarchiveDouble(x));
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (x.is_string()) field = x.get<std::string>();
    } else if constexpr (std::is_same_v<T, Json>) {
        field = x;
    } else if constexpr (IsOptional<T>::value) {
        if (x.is_null() && !std::is_same_v<typename T::value_type, Json>) {
            field.reset();
            return;
        }
        typename T::value_type value{};
        unarchiveValue(value, x);
        field = std::move(value);
    } else if constexpr (IsSharedPtr<T>::value) {
        if (x.is_null()) {
            field.reset();
            return;
        }
        auto model = std::make_shared<typename T::element_type>();
        unarchiveModel(*model, x);
        field = std::move(model);
    } else if constexpr (IsVector<T>::value) {
        field.clear();
        if (!x.is_array()) return;
        field.reserve(x.size());
        for (const auto& element : x) {
            typename T::value_type value{};
            unarchiveValue(value, element);
            field.push_back(std::move(value));
        }
    } else if constexpr (IsMap<T>::value) {
        field.clear();
        if (!x.is_object()) return;
        for (auto it = x.begin(); it != x.end(); ++it) {
            typename T::mapped_type value{};
            unarchiveValue(value, it.value());
            field.emplace(it.key(), std::move(value));
        }
    } else if constexpr (Model<T>) {
        field = T{};
        unarchiveModel(field, x);
    } else {
        static_assert(!sizeof(T), "field kind not supported by the archiver");
    }
}

// Field-by-field equality through the archive form (tests and debugging).
template <Model T> bool equal(const T& a, const T& b) { return archive(a) == archive(b); }

// An indented description of a model's fields, for logs and the debugger.
template <Model T> std::string describe(const T& model) { return kit::json::pretty(archive(model)); }

} // namespace kit::reflect
