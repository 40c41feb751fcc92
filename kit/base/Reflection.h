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
#include <utility>
#include <vector>

#include "kit/base/Json.h"
#include "kit/base/Numbers.h"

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
concept Model = std::is_class_v<T> && requires(T& t, detail::ProbeVisitor& v)
{
    t.fields(v);
};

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
inline std::string_view jsonKey(const char* fieldName)
{
    std::string_view name(fieldName);
    return name == "intid" ? std::string_view("id") : name;
}

// ---------------------------------------------------------------------------------------------
// Leaf operations, out of line (kit/base/Reflection.cpp): the templates below only dispatch on
// the field's kind, so a model's walk compiles to a list of plain calls.
// ---------------------------------------------------------------------------------------------

// The value under `key` of an object (null when missing or when `object` is not an object).
const Json* findField(const Json& object, std::string_view key);
// The value under the field's JSON key ("intid" reads "id").
const Json* findDecodeField(const Json& object, const char* fieldName);

// Decoding leaves. Each leaves `out` unchanged where the rules say so.
void decodeSigned(int64_t& out, bool& changed, const Json* x, int width);
void decodeUnsigned(uint64_t& out, bool& changed, const Json* x, int width);
void decodeBool(bool& out, const Json* x);
void decodeDouble(double& out, bool& changed, const Json* x);
void decodeString(std::string& out, const Json* x);
void decodeRaw(Json& out, const Json* x);
// A text element of a list: the text itself, or the empty text.
void decodeStringElement(std::string& out, const Json& x);
const Json& emptyObject();
bool isNullOrMissing(const Json* x);
// Array and object access.
size_t arraySize(const Json* x); // 0 when not an array
const Json& arrayAt(const Json& array, size_t index);
std::vector<std::pair<std::string, const Json*>> objectEntries(const Json* x); // empty when not an object

// Archiving leaves.
Json archiveSigned(int64_t value);
Json archiveUnsigned(uint64_t value);
Json archiveBool(bool value);
Json archiveDouble(double value);
Json archiveString(const std::string& value);
Json newArray();
Json newObject();
void arrayAppend(Json& array, Json value);
void objectSet(Json& object, const char* name, Json value);
void objectSet(Json& object, const std::string& name, Json value);
bool unarchiveSigned(int64_t& out, const Json& x);
bool unarchiveUnsigned(uint64_t& out, const Json& x);
bool unarchiveBool(bool& out, const Json& x);
double unarchiveDouble(const Json& x);
bool unarchiveString(std::string& out, const Json& x);
bool isNull(const Json& x);
bool isObject(const Json& x);

// ---------------------------------------------------------------------------------------------
// Decoding
// ---------------------------------------------------------------------------------------------

template <class T> void decodeValue(T& field, const Json* x);

// A model filled from a JSON value; anything but an object leaves every field at its default.
template <Model T> void decodeModel(T& model, const Json& value);

struct DecodeVisitor {
    const Json* object; // always an object

    // Out of line, so that a model's field list stays a short list of calls (cheap to compile).
    template <class F> [[gnu::noinline]] void operator()(const char* name, F& field)
    {
        decodeValue(field, findDecodeField(*object, name));
    }
};

// Kept out of line: one body per model class, called from every place that holds one.
template <Model T> [[gnu::noinline]] void decodeModel(T& model, const Json& value)
{
    DecodeVisitor visitor{isObject(value) ? &value : &emptyObject()};
    model.fields(visitor);
}

// An element of a list or dictionary: decoded "by class" rather than as a property. A text element
// is the text itself or the empty text; a nested list decodes empty (a list of lists carries no
// element class); models are filled from whatever the element is.
template <class T> void decodeElementInto(T& value, const Json& x)
{
    if constexpr (std::is_same_v<T, std::string>) {
        decodeStringElement(value, x);
    } else if constexpr (IsVector<T>::value || IsMap<T>::value) {
        // Left empty.
    } else {
        decodeValue(value, &x);
    }
}

// Decodes one field from the value under its key (`x` is null when the key is missing).
//   integers, bool, float, double: missing or null leaves the field; a number is converted to the
//     kind (truncating toward zero and holding at the kind's limits for fractions; true/false give
//     1/0); a text gives its leading number (8/16-bit kinds the low bits of the 32-bit reading,
//     32-bit signed held at its limits, wider and unsigned 32-bit kinds the 64-bit reading's low
//     bits; bool is left unchanged by a text); lists and objects leave the field.
//   std::string: missing or null gives ""; a text as is; a number as its decimal text (booleans
//     "1"/"0"); a list or an object as its compact JSON text.
//   kit::Json: the value as it came (null when missing).
//   model: filled from the value; never left out (missing gives a model of defaults).
//   std::shared_ptr<model>: always a new filled model.
//   std::vector / std::map: missing, null or the wrong kind gives an empty container.
//   std::optional<T>: missing or null gives none; anything else is decoded as T.
template <class T> void decodeValue(T& field, const Json* x)
{
    if constexpr (std::is_same_v<T, bool>) {
        decodeBool(field, x);
    } else if constexpr (Integer<T>) {
        bool changed = false;
        if constexpr (std::is_signed_v<T>) {
            int64_t v = 0;
            decodeSigned(v, changed, x, static_cast<int>(sizeof(T) * 8));
            if (changed)
                field = static_cast<T>(v);
        } else {
            uint64_t v = 0;
            decodeUnsigned(v, changed, x, static_cast<int>(sizeof(T) * 8));
            if (changed)
                field = static_cast<T>(v);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        bool changed = false;
        double v = 0;
        decodeDouble(v, changed, x);
        if (changed)
            field = static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        decodeString(field, x);
    } else if constexpr (std::is_same_v<T, Json>) {
        decodeRaw(field, x);
    } else if constexpr (IsOptional<T>::value) {
        if (isNullOrMissing(x)) {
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
        decodeModel(*model, x ? *x : emptyObject());
        field = std::move(model);
    } else if constexpr (IsVector<T>::value) {
        // Sized once and filled in place: no reallocation code for (large) model elements.
        T list(arraySize(x));
        for (size_t i = 0; i < list.size(); ++i)
            decodeElementInto(list[i], arrayAt(*x, i));
        field.swap(list);
    } else if constexpr (IsMap<T>::value) {
        field.clear();
        for (const auto& [key, value] : objectEntries(x))
            decodeElementInto(field[key], *value);
    } else if constexpr (Model<T>) {
        // Decoding always fills fresh instances, so the nested model starts at its defaults.
        decodeModel(field, x ? *x : emptyObject());
    } else {
        static_assert(!sizeof(T), "field kind not supported by the decoder");
    }
}

// A new model of class T decoded from `value`.
template <Model T> T decode(const Json& value)
{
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
    template <class F> [[gnu::noinline]] void operator()(const char* name, F& field)
    {
        if constexpr (IsOptional<F>::value) {
            if (!field)
                return; // absent key = none
        }
        objectSet(*object, name, archiveValue(field));
    }
};

struct UnarchiveVisitor {
    const Json* object;
    template <class F> [[gnu::noinline]] void operator()(const char* name, F& field)
    {
        const Json* x = findField(*object, name);
        if (!x) {
            if constexpr (IsOptional<F>::value)
                field.reset();
            return;
        }
        unarchiveValue(field, *x);
    }
};

// The archive of a model: an object of its fields under their own names (not the JSON keys).
template <Model T> [[gnu::noinline]] Json archive(const T& model)
{
    Json object = newObject();
    ArchiveVisitor visitor{&object};
    const_cast<T&>(model).fields(visitor);
    return object;
}

template <Model T> [[gnu::noinline]] void unarchiveModel(T& model, const Json& archived)
{
    if (!isObject(archived))
        return;
    UnarchiveVisitor visitor{&archived};
    model.fields(visitor);
}

template <Model T> T unarchive(const Json& archived)
{
    T model{};
    unarchiveModel(model, archived);
    return model;
}

template <class T> Json archiveValue(const T& field)
{
    if constexpr (std::is_same_v<T, bool>) {
        return archiveBool(field);
    } else if constexpr (Integer<T>) {
        if constexpr (std::is_signed_v<T>)
            return archiveSigned(static_cast<int64_t>(field));
        else
            return archiveUnsigned(static_cast<uint64_t>(field));
    } else if constexpr (std::is_floating_point_v<T>) {
        return archiveDouble(static_cast<double>(field));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return archiveString(field);
    } else if constexpr (std::is_same_v<T, Json>) {
        return field;
    } else if constexpr (IsOptional<T>::value) {
        return field ? archiveValue(*field) : Json();
    } else if constexpr (IsSharedPtr<T>::value) {
        return field ? archive(*field) : Json();
    } else if constexpr (IsVector<T>::value) {
        Json list = newArray();
        for (const auto& element : field)
            arrayAppend(list, archiveValue(element));
        return list;
    } else if constexpr (IsMap<T>::value) {
        Json object = newObject();
        for (const auto& [key, element] : field)
            objectSet(object, key, archiveValue(element));
        return object;
    } else if constexpr (Model<T>) {
        return archive(field);
    } else {
        static_assert(!sizeof(T), "field kind not supported by the archiver");
    }
}

// Reads a value written by archiveValue. A value of the wrong kind (a damaged or older archive)
// leaves the field at its default.
template <class T> void unarchiveValue(T& field, const Json& x)
{
    if constexpr (std::is_same_v<T, bool>) {
        unarchiveBool(field, x);
    } else if constexpr (Integer<T>) {
        if constexpr (std::is_signed_v<T>) {
            int64_t v = 0;
            if (unarchiveSigned(v, x))
                field = static_cast<T>(v);
        } else {
            uint64_t v = 0;
            if (unarchiveUnsigned(v, x))
                field = static_cast<T>(v);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        field = static_cast<T>(unarchiveDouble(x));
    } else if constexpr (std::is_same_v<T, std::string>) {
        unarchiveString(field, x);
    } else if constexpr (std::is_same_v<T, Json>) {
        field = x;
    } else if constexpr (IsOptional<T>::value) {
        if (isNull(x) && !std::is_same_v<typename T::value_type, Json>) {
            field.reset();
            return;
        }
        typename T::value_type value{};
        unarchiveValue(value, x);
        field = std::move(value);
    } else if constexpr (IsSharedPtr<T>::value) {
        if (isNull(x)) {
            field.reset();
            return;
        }
        auto model = std::make_shared<typename T::element_type>();
        unarchiveModel(*model, x);
        field = std::move(model);
    } else if constexpr (IsVector<T>::value) {
        T list(arraySize(&x));
        for (size_t i = 0; i < list.size(); ++i)
            unarchiveValue(list[i], arrayAt(x, i));
        field.swap(list);
    } else if constexpr (IsMap<T>::value) {
        field.clear();
        for (const auto& [key, element] : objectEntries(&x))
            unarchiveValue(field[key], *element);
    } else if constexpr (Model<T>) {
        unarchiveModel(field, x); // unarchiving, too, fills fresh instances
    } else {
        static_assert(!sizeof(T), "field kind not supported by the archiver");
    }
}

// Field-by-field equality through the archive form (tests and debugging).
template <Model T> bool equal(const T& a, const T& b)
{
    return archive(a) == archive(b);
}

// An indented description of a model's fields, for logs and the debugger.
template <Model T> std::string describe(const T& model)
{
    return kit::json::pretty(archive(model));
}

} // namespace kit::reflect
