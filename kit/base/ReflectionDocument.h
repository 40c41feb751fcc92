#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/base/Reflection.h"

// Models decoded straight from JSON text, without building a kit::Json tree first.
//
// kit::reflect::decodeText<T>(text) gives the model that decode<T>(*kit::json::parse(text)) gives,
// by the same tolerant rules (kit/base/Reflection.h, decodeValue), and nothing where
// kit::json::parse gives nothing. The text is read by simdjson into the thread's document, and the
// field walk reads that document: numbers, texts and containers are taken from it as the tree
// would hold them (an integer not below zero as unsigned, a repeated key's last value). Text the
// fast reader cannot promise the same values for (text simdjson refuses, integers beyond 64 bits, a
// negative zero integer) goes through the tree.
//
// Only the units that decode from text include this header; the leaves are in
// kit/base/ReflectionDocument.cpp.
namespace kit::reflect {

// One value of the document being walked, or none (a missing key, or the fields of a value that is
// not an object). Valid only during the walk.
class DocValue {
public:
    DocValue() = default;
    bool present() const { return present_; }

private:
    friend struct DocAccess;
    alignas(8) unsigned char element_[16] = {};
    bool present_ = false;
};

namespace doc {

// The JSON key a model's field reads, gathered once per class (FieldKeys): its length, its first
// eight bytes (zero-padded) and its bit in Fields' summary, so a lookup compares whole words first.
struct FieldKey {
    const char* name = nullptr; // the field's name as the model lists it
    const char* key = nullptr;  // the JSON key; null for a field named "id", which reads nothing
    uint32_t size = 0;
    uint64_t head = 0;
    uint64_t bit = 0;
};
// A model class's field keys in the order its `fields` lists them.
struct FieldKeys {
    std::vector<FieldKey> keys;
};
FieldKeys makeFieldKeys(const std::vector<const char*>& names);

// The keys of one object, gathered once for the lookups of one model's fields. They are kept on a
// stack per thread: a nested model's keys come after its holder's and go before them.
class Fields {
public:
    explicit Fields(const DocValue& object); // no keys for none or anything but an object
    ~Fields();
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;

    // The value under the field's JSON key ("intid" reads "id"; a field named "id" reads
    // nothing); the last of a repeated key.
    DocValue findDecodeField(const char* fieldName) const;
    // The same for a field whose key was gathered before.
    DocValue findDecodeField(const FieldKey& field) const;

private:
    size_t begin_ = 0, end_ = 0;
    uint64_t heads_ = 0; // a bit per key's first two bytes: most fields the object lacks stop here
};

bool isObject(const DocValue& x);
bool isList(const DocValue& x);
bool isNullOrMissing(const DocValue& x);

// The leaves of kit/base/Reflection.h, read from the document.
void decodeSigned(int64_t& out, bool& changed, const DocValue& x, int width);
void decodeUnsigned(uint64_t& out, bool& changed, const DocValue& x, int width);
void decodeBool(bool& out, const DocValue& x);
void decodeDouble(double& out, bool& changed, const DocValue& x);
void decodeString(std::string& out, const DocValue& x);
void decodeRaw(Json& out, const DocValue& x);
void decodeStringElement(std::string& out, const DocValue& x);
// The elements of a list (none when `x` is not a list), kept on a stack per thread as Fields.
class Elements {
public:
    explicit Elements(const DocValue& list);
    ~Elements();
    Elements(const Elements&) = delete;
    Elements& operator=(const Elements&) = delete;

    size_t size() const { return end_ - begin_; }
    DocValue operator[](size_t index) const;

private:
    size_t begin_ = 0, end_ = 0;
};
// The value's outline as a tree: values down to `depth` levels below it as kit::json::parse builds
// them, the lists and objects further down given empty (kit::LazyJson::outline).
Json outline(const DocValue& x, int depth);
// The entries of an object, each key once with its last value (none when `x` is not an object).
std::vector<std::pair<std::string, DocValue>> objectEntries(const DocValue& x);

enum class ReadResult { decoded, notJson, useTree };
// Reads `text` into the thread's document and hands its root to `walk`. notJson where
// kit::json::parse gives nothing for a reason the fast reader is sure of (nesting beyond the limit);
// useTree where only the tree reader can decide.
ReadResult readDocument(std::string_view text, void (*walk)(const DocValue& root, void* context), void* context);

} // namespace doc

template <class T> void decodeDocValue(T& field, const DocValue& x);

struct DocDecodeVisitor {
    const doc::Fields* fields;
    const doc::FieldKey* keys; // the class's keys, in the order its fields are listed
    size_t count;
    size_t next = 0;

    template <class F> [[gnu::noinline]] void operator()(const char* name, F& field)
    {
        // A model lists the same fields in the same order every time (the same texts, mostly at
        // the same address); should one not, its field is looked up by name.
        const size_t index = next++;
        if (index < count && (keys[index].name == name || std::strcmp(keys[index].name, name) == 0))
            decodeDocValue(field, fields->findDecodeField(keys[index]));
        else
            decodeDocValue(field, fields->findDecodeField(name));
    }
};

struct DocFieldNameVisitor {
    std::vector<const char*> names;
    template <class F> void operator()(const char* name, F&) { names.push_back(name); }
};

// The keys of T's fields, gathered on the first decoding of a T.
template <Model T> const doc::FieldKeys& docFieldKeysOf()
{
    static const doc::FieldKeys keys = [] {
        T probe{};
        DocFieldNameVisitor visitor;
        probe.fields(visitor);
        return doc::makeFieldKeys(visitor.names);
    }();
    return keys;
}

template <Model T> [[gnu::noinline]] void decodeDocModel(T& model, const DocValue& value)
{
    const doc::FieldKeys& keys = docFieldKeysOf<T>();
    const doc::Fields fields(value);
    DocDecodeVisitor visitor{&fields, keys.keys.data(), keys.keys.size()};
    model.fields(visitor);
}

// As decodeElementInto in kit/base/Reflection.h.
template <class T> void decodeDocElementInto(T& value, const DocValue& x)
{
    if constexpr (std::is_same_v<T, std::string>) {
        doc::decodeStringElement(value, x);
    } else if constexpr (IsVector<T>::value || IsMap<T>::value) {
        // Left empty.
    } else {
        decodeDocValue(value, x);
    }
}

// As decodeValue in kit/base/Reflection.h, kind for kind.
template <class T> void decodeDocValue(T& field, const DocValue& x)
{
    if constexpr (std::is_same_v<T, bool>) {
        doc::decodeBool(field, x);
    } else if constexpr (Integer<T>) {
        bool changed = false;
        if constexpr (std::is_signed_v<T>) {
            int64_t v = 0;
            doc::decodeSigned(v, changed, x, static_cast<int>(sizeof(T) * 8));
            if (changed)
                field = static_cast<T>(v);
        } else {
            uint64_t v = 0;
            doc::decodeUnsigned(v, changed, x, static_cast<int>(sizeof(T) * 8));
            if (changed)
                field = static_cast<T>(v);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        bool changed = false;
        double v = 0;
        doc::decodeDouble(v, changed, x);
        if (changed)
            field = static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        doc::decodeString(field, x);
    } else if constexpr (std::is_same_v<T, Json>) {
        doc::decodeRaw(field, x);
    } else if constexpr (IsOptional<T>::value) {
        if (doc::isNullOrMissing(x)) {
            field.reset();
            return;
        }
        typename T::value_type value{};
        decodeDocValue(value, x);
        field = std::move(value);
    } else if constexpr (IsSharedPtr<T>::value) {
        using M = typename T::element_type;
        static_assert(Model<M>, "shared_ptr fields hold models");
        auto model = std::make_shared<M>();
        decodeDocModel(*model, x);
        field = std::move(model);
    } else if constexpr (IsVector<T>::value) {
        const doc::Elements elements(x);
        T list(elements.size());
        for (size_t i = 0; i < list.size(); ++i)
            decodeDocElementInto(list[i], elements[i]);
        field.swap(list);
    } else if constexpr (IsMap<T>::value) {
        field.clear();
        for (const auto& [key, value] : doc::objectEntries(x))
            decodeDocElementInto(field[key], value);
    } else if constexpr (Model<T>) {
        decodeDocModel(field, x);
    } else {
        static_assert(!sizeof(T), "field kind not supported by the decoder");
    }
}

// A model of class T decoded from JSON text; nothing when the text is not JSON (as
// kit::json::parse). Anything but an object leaves every field at its default.
template <Model T> std::optional<T> decodeText(std::string_view text)
{
    std::optional<T> out;
    auto walk = [](const DocValue& root, void* context) {
        auto& model = *static_cast<std::optional<T>*>(context);
        model.emplace();
        decodeDocModel(*model, root);
    };
    switch (doc::readDocument(text, walk, &out)) {
    case doc::ReadResult::decoded: return out;
    case doc::ReadResult::notJson: return std::nullopt;
    case doc::ReadResult::useTree: break;
    }
    std::optional<Json> json = json::parse(text);
    if (!json)
        return std::nullopt;
    return decode<T>(*json);
}

} // namespace kit::reflect
