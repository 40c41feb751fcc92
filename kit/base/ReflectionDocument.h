#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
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

namespace doc {
class Slots;
}

// One value of the document being walked, or none (a missing key, or the fields of a value that is
// not an object). Valid only during the walk.
class DocValue {
public:
    DocValue() = default;
    bool present() const { return present_; }

private:
    friend struct DocAccess;
    friend class doc::Slots;
    alignas(8) unsigned char element_[16] = {};
    bool present_ = false;
};

namespace doc {

// The JSON keys a model class reads, gathered on its first decoding (docFieldTableOf): each
// distinct key has a slot, and an object's keys are matched to slots through a small hash table,
// one lookup per key the object holds.
struct FieldTable {
    static constexpr unsigned kMaxSlots = 64;
    static constexpr uint8_t kNoKey = 0xFE;     // a field named "id", which reads nothing
    static constexpr uint8_t kUnslotted = 0xFF; // a key beyond kMaxSlots: looked up in the object

    struct Key {
        uint64_t head = 0;         // the key's first eight bytes, zero-padded
        const char* key = nullptr; // null for an empty place
        uint32_t size = 0;
        uint32_t slot = 0;
    };
    std::vector<const char*> names; // the fields' names in the order the model lists them
    std::vector<uint8_t> slots;     // each field's slot, kNoKey or kUnslotted
    std::vector<Key> table;         // open addressing; a power of two long
    unsigned shift = 64;            // 64 - log2(table.size())
    unsigned slotCount = 0;
};
FieldTable makeFieldTable(const std::vector<const char*>& names);

// The values of one object under a model class's keys (a repeated key's last value), kept on a
// stack per thread whose blocks never move: a nested model's come after its holder's and go before
// them.
class Slots {
public:
    Slots(const DocValue& object, const FieldTable& table); // none for anything but an object
    ~Slots();
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;

    bool has(unsigned slot) const { return (present_ >> slot) & 1u; }
    // Only for a slot it has.
    DocValue operator[](unsigned slot) const
    {
        DocValue value;
        std::memcpy(value.element_, values_ + slot * sizeof(value.element_), sizeof(value.element_));
        value.present_ = true;
        return value;
    }
    // The value under the field's JSON key, read from the object itself ("intid" reads "id"; a
    // field named "id" reads nothing); the last of a repeated key.
    DocValue find(const char* fieldName) const;

private:
    DocValue object_;
    const unsigned char* values_ = nullptr; // the slots' values, one element each
    uint64_t present_ = 0;
    size_t savedBlock_ = 0, savedUsed_ = 0; // the stack's top before this object's slots
};

// The keys of one object gathered once, for lookups by name (the answer's "status" and "notice").
class Fields {
public:
    explicit Fields(const DocValue& object); // no keys for none or anything but an object
    ~Fields();
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;

    // The value under the field's JSON key ("intid" reads "id"; a field named "id" reads
    // nothing); the last of a repeated key.
    DocValue findDecodeField(const char* fieldName) const;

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
// The elements of a list in order (none when `x` is not a list).
class ListCursor {
public:
    explicit ListCursor(const DocValue& list);
    size_t size() const { return size_; }
    // The next element; called at most size() times.
    DocValue next();

private:
    alignas(8) unsigned char iterator_[16] = {};
    size_t size_ = 0;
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
// The same for text held in a string (an answer body): read where it lies, without a copy, when its
// string leaves kit::json::kReadPadding bytes after it.
ReadResult readDocumentInPlace(const std::string& text, void (*walk)(const DocValue& root, void* context),
                               void* context);

} // namespace doc

template <class T> void decodeDocValue(T& field, const DocValue& x);
template <class T> void decodeDocMissing(T& field);

struct DocDecodeVisitor {
    const doc::Slots* slots;
    const doc::FieldTable* table;
    size_t next = 0;

    // Out of line, so that a model's field list stays a short list of calls (cheap to compile).
    template <class F> [[gnu::noinline]] void operator()(const char* name, F& field)
    {
        // A model lists the same fields in the same order every time (the same texts, mostly at
        // the same address); should one not, its field is looked up by name.
        const size_t index = next++;
        if (index < table->names.size() && (table->names[index] == name || std::strcmp(table->names[index], name) == 0))
            [[likely]] {
            const unsigned slot = table->slots[index];
            if (slot < doc::FieldTable::kMaxSlots) {
                if (slots->has(slot))
                    decodeDocValue(field, (*slots)[slot]);
                else
                    decodeDocMissing(field);
                return;
            }
            if (slot == doc::FieldTable::kNoKey) {
                decodeDocMissing(field);
                return;
            }
        }
        decodeDocValue(field, slots->find(name));
    }
};

struct DocFieldNameVisitor {
    std::vector<const char*> names;
    template <class F> void operator()(const char* name, F&) { names.push_back(name); }
};

// The keys of T's fields, gathered on the first decoding of a T.
template <Model T> const doc::FieldTable& docFieldTableOf()
{
    static const doc::FieldTable table = [] {
        T probe{};
        DocFieldNameVisitor visitor;
        probe.fields(visitor);
        return doc::makeFieldTable(visitor.names);
    }();
    return table;
}

template <Model T> [[gnu::noinline]] void decodeDocModel(T& model, const DocValue& value)
{
    const doc::FieldTable& table = docFieldTableOf<T>();
    const doc::Slots slots(value, table);
    DocDecodeVisitor visitor{&slots, &table};
    model.fields(visitor);
}

struct DocMissingVisitor {
    template <class F> void operator()(const char*, F& field) { decodeDocMissing(field); }
};

// A model decoded from a missing value (or anything but an object): every field as if missing.
template <Model T> [[gnu::noinline]] void decodeDocMissingModel(T& model)
{
    DocMissingVisitor visitor;
    model.fields(visitor);
}

// decodeDocValue(field, DocValue()) without reading anything: what a missing key gives each kind
// (kit/base/Reflection.h, decodeValue).
template <class T> void decodeDocMissing(T& field)
{
    if constexpr (std::is_same_v<T, bool> || Integer<T> || std::is_floating_point_v<T>) {
        // Left as it is.
    } else if constexpr (std::is_same_v<T, std::string>) {
        field.clear();
    } else if constexpr (std::is_same_v<T, Json>) {
        field = Json();
    } else if constexpr (IsOptional<T>::value) {
        field.reset();
    } else if constexpr (IsSharedPtr<T>::value) {
        using M = typename T::element_type;
        static_assert(Model<M>, "shared_ptr fields hold models");
        auto model = std::make_shared<M>();
        decodeDocMissingModel(*model);
        field = std::move(model);
    } else if constexpr (IsVector<T>::value) {
        T().swap(field);
    } else if constexpr (IsMap<T>::value) {
        field.clear();
    } else if constexpr (Model<T>) {
        decodeDocMissingModel(field);
    } else {
        static_assert(!sizeof(T), "field kind not supported by the decoder");
    }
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
        doc::ListCursor elements(x);
        T list(elements.size());
        for (auto& element : list)
            decodeDocElementInto(element, elements.next());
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
