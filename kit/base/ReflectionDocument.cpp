#include "kit/base/ReflectionDocument.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <memory>
#include <unordered_map>

#include "kit/base/JsonFastReader.h"
#include "kit/base/JsonNative.h"
#include "kit/base/JsonSimd.h"
#include "kit/base/NumberReading.h"
#include "kit/base/Numbers.h"
#include "kit/base/Text.h"

namespace kit::reflect {

namespace dom = simdjson::dom;

struct DocAccess {
    static_assert(std::is_trivially_copyable_v<dom::element> && sizeof(dom::element) <= sizeof(DocValue::element_),
                  "a document value holds simdjson's element");

    static DocValue wrap(dom::element element)
    {
        DocValue value;
        set(value, element);
        return value;
    }
    // Written in place: a value built on the stack and copied would be read back whole right after
    // being written in parts, which the processor cannot forward.
    static void set(DocValue& value, dom::element element)
    {
        std::memcpy(value.element_, &element, sizeof(element));
        value.present_ = true;
    }
    // Only for a present value.
    static dom::element element(const DocValue& value)
    {
        dom::element element;
        std::memcpy(&element, value.element_, sizeof(element));
        return element;
    }
};

namespace {

// A number of the document as the tree holds it: an integer not below zero is unsigned.
enum class DocKind { missing, null, boolean, unsignedInteger, signedInteger, floating, text, list, object };

struct DocScalar {
    DocKind kind = DocKind::missing;
    bool boolean = false;
    uint64_t u = 0;
    int64_t i = 0;
    double d = 0;
    std::string_view text;
};

// Inlined into each leaf, which then keeps only the parts it reads.
[[gnu::always_inline]] inline DocScalar docRead(const DocValue& x)
{
    DocScalar s;
    if (!x.present())
        return s;
    const dom::element e = DocAccess::element(x);
    switch (e.type()) {
    case dom::element_type::NULL_VALUE: s.kind = DocKind::null; break;
    case dom::element_type::BOOL:
        s.kind = DocKind::boolean;
        s.boolean = e.get_bool().value_unsafe();
        break;
    case dom::element_type::INT64: {
        const int64_t v = e.get_int64().value_unsafe();
        if (v >= 0) {
            s.kind = DocKind::unsignedInteger;
            s.u = static_cast<uint64_t>(v);
        } else {
            s.kind = DocKind::signedInteger;
            s.i = v;
        }
        break;
    }
    case dom::element_type::UINT64:
        s.kind = DocKind::unsignedInteger;
        s.u = e.get_uint64().value_unsafe();
        break;
    case dom::element_type::DOUBLE:
        s.kind = DocKind::floating;
        s.d = e.get_double().value_unsafe();
        break;
    case dom::element_type::STRING:
        s.kind = DocKind::text;
        s.text = e.get_string().value_unsafe();
        break;
    case dom::element_type::ARRAY: s.kind = DocKind::list; break;
    case dom::element_type::OBJECT: s.kind = DocKind::object; break;
    }
    return s;
}

// A number field (widened to `T`, `width` bits wide) from any value: a missing one leaves it; a
// list, an object or null leaves it and answers no change.
template <numbers::Widened T> void docDecodeNumber(T& out, bool& changed, const DocValue& x, int width)
{
    const DocScalar s = docRead(x);
    if (s.kind == DocKind::missing)
        return;
    changed = true;
    switch (s.kind) {
    case DocKind::boolean: out = s.boolean ? 1 : 0; break;
    case DocKind::unsignedInteger: out = numbers::fromInteger<T>(s.u, width); break;
    case DocKind::signedInteger: out = numbers::fromInteger<T>(s.i, width); break;
    case DocKind::floating: out = numbers::fromFloating<T>(s.d, width); break;
    case DocKind::text: out = numbers::fromText<T>(s.text, width); break;
    default: changed = false; break;
    }
}

// The keys of the objects whose fields are being decoded, innermost last (doc::Fields).
struct DocFieldEntry {
    const char* key;
    uint32_t size;
    uint64_t head; // the key's first eight bytes, zero-padded
    DocValue value;
};
thread_local std::vector<DocFieldEntry> docFieldStack;

// The slots of the objects whose models are being decoded, innermost last (doc::Slots), in blocks
// that never move, so that a model's slots stay where they are while its nested models push theirs.
// Only the slots an object holds are written, and only those are read, so nothing is cleared.
struct DocSlot {
    alignas(8) unsigned char element[sizeof(dom::element)];
};
struct DocSlotStack {
    static constexpr size_t kBlock = 4096; // slots; a model has at most FieldTable::kMaxSlots
    std::vector<std::unique_ptr<DocSlot[]>> blocks;
    size_t block = 0, used = 0;

    DocSlot* push(size_t count)
    {
        if (blocks.empty())
            blocks.emplace_back(new DocSlot[kBlock]);
        if (used + count > kBlock) {
            if (++block == blocks.size())
                blocks.emplace_back(new DocSlot[kBlock]);
            used = 0;
        }
        DocSlot* slots = blocks[block].get() + used;
        used += count;
        return slots;
    }
};
thread_local DocSlotStack docSlotStack;

// A key's place in a field table's hash.
size_t docKeyPlace(uint64_t head, uint32_t size, unsigned shift)
{
    return shift >= 64 ? 0 : static_cast<size_t>(((head + size) * 0x9E3779B97F4A7C15ull) >> shift);
}

// A key's bit in Fields' summary of the keys it holds, from the key's first two bytes.
uint64_t docHeadBit(char first, char second)
{
    const unsigned mix = static_cast<unsigned char>(first) * 31u + static_cast<unsigned char>(second);
    return uint64_t(1) << (mix & 63u);
}

// The first eight bytes of a key, zero-padded.
uint64_t docKeyHead(const char* key, size_t size)
{
    uint64_t head = 0;
    std::memcpy(&head, key, size < 8 ? size : 8);
    return head;
}

// The same for a key in the document's string buffer, read as one word: simdjson pads that buffer
// (SIMDJSON_PADDING bytes after its last text), so eight bytes from any key's start stay inside it.
uint64_t docDocumentKeyHead(const char* key, size_t size)
{
    uint64_t word;
    std::memcpy(&word, key, sizeof(word));
    if (size >= 8)
        return word;
    const uint64_t low = (uint64_t(1) << (size * 8)) - 1; // the first `size` bytes in memory
    if constexpr (std::endian::native == std::endian::little)
        return word & low;
    else
        return word & ~(~uint64_t(0) >> (size * 8));
}

// Whether `key` is the text `name` ends at its terminator (read no further than the first
// difference, so that the name's length need not be counted first).
bool docSameKey(std::string_view key, const char* name)
{
    size_t i = 0;
    for (; i < key.size(); ++i) {
        if (name[i] != key[i] || name[i] == '\0')
            return false;
    }
    return name[i] == '\0';
}

Json docTree(const DocValue& x)
{
    Json out;
    // The whole document was read by simdjson, so every value converts.
    (void)json_detail::convertElement(DocAccess::element(x), out);
    return out;
}

} // namespace

namespace doc {

bool isObject(const DocValue& x)
{
    return x.present() && DocAccess::element(x).type() == dom::element_type::OBJECT;
}

bool isList(const DocValue& x)
{
    return x.present() && DocAccess::element(x).type() == dom::element_type::ARRAY;
}

bool isNullOrMissing(const DocValue& x)
{
    return !x.present() || DocAccess::element(x).type() == dom::element_type::NULL_VALUE;
}

Fields::Fields(const DocValue& object)
{
    auto& stack = docFieldStack;
    begin_ = end_ = stack.size();
    if (!isObject(object))
        return;
    const dom::object fields = DocAccess::element(object).get_object().value_unsafe();
    if (stack.capacity() == 0)
        stack.reserve(256);
    for (dom::key_value_pair field : fields) {
        const std::string_view key = field.key;
        DocFieldEntry& entry = stack.emplace_back();
        entry.key = key.data();
        entry.size = static_cast<uint32_t>(key.size());
        entry.head = docDocumentKeyHead(key.data(), key.size());
        DocAccess::set(entry.value, field.value);
        heads_ |= docHeadBit(key.empty() ? '\0' : key[0], key.size() > 1 ? key[1] : '\0');
    }
    end_ = stack.size();
}

Fields::~Fields()
{
    docFieldStack.resize(begin_);
}

DocValue Fields::findDecodeField(const char* fieldName) const
{
    // "id" belongs to `intid`; a field that is itself named "id" is never filled from it.
    if (docSameKey("id", fieldName))
        return {};
    const char* key = docSameKey("intid", fieldName) ? "id" : fieldName;
    if (!(heads_ & docHeadBit(key[0], key[0] ? key[1] : '\0')))
        return {};
    const auto& stack = docFieldStack;
    // From the last key back: a repeated key gives its last value.
    for (size_t i = end_; i-- > begin_;) {
        if (docSameKey(std::string_view(stack[i].key, stack[i].size), key))
            return stack[i].value;
    }
    return {};
}

FieldTable makeFieldTable(const std::vector<const char*>& names)
{
    FieldTable out;
    out.names = names;
    out.slots.reserve(names.size());
    std::vector<const char*> keys; // by slot
    for (const char* name : names) {
        if (docSameKey("id", name)) {
            out.slots.push_back(FieldTable::kNoKey);
            continue;
        }
        const char* key = docSameKey("intid", name) ? "id" : name;
        auto same = std::find_if(keys.begin(), keys.end(), [&](const char* k) { return std::strcmp(k, key) == 0; });
        if (same != keys.end()) {
            out.slots.push_back(static_cast<uint8_t>(same - keys.begin()));
        } else if (keys.size() < FieldTable::kMaxSlots) {
            out.slots.push_back(static_cast<uint8_t>(keys.size()));
            keys.push_back(key);
        } else {
            out.slots.push_back(FieldTable::kUnslotted);
        }
    }
    // At least four places a key, so that a key the class lacks mostly meets an empty place first.
    size_t places = 16;
    unsigned bits = 4;
    while (places < keys.size() * 4) {
        places *= 2;
        ++bits;
    }
    out.table.resize(places);
    out.shift = 64 - bits;
    out.slotCount = static_cast<unsigned>(keys.size());
    for (size_t slot = 0; slot < keys.size(); ++slot) {
        FieldTable::Key entry;
        entry.key = keys[slot];
        entry.size = static_cast<uint32_t>(std::strlen(entry.key));
        entry.head = docKeyHead(entry.key, entry.size);
        entry.slot = static_cast<uint32_t>(slot);
        size_t place = docKeyPlace(entry.head, entry.size, out.shift);
        while (out.table[place].key)
            place = (place + 1) & (places - 1);
        out.table[place] = entry;
    }
    return out;
}

[[gnu::flatten]] Slots::Slots(const DocValue& object, const FieldTable& table) : object_(object)
{
    static_assert(sizeof(DocSlot) == sizeof(DocValue::element_), "a slot holds a document value's element");
    auto& stack = docSlotStack;
    savedBlock_ = stack.block;
    savedUsed_ = stack.used;
    if (!isObject(object))
        return;
    const dom::object fields = DocAccess::element(object).get_object().value_unsafe();
    DocSlot* slots = stack.push(table.slotCount);
    values_ = slots->element;
    const FieldTable::Key* places = table.table.data();
    const size_t mask = table.table.size() - 1;
    // In the object's order, so that a repeated key leaves its last value.
    for (auto it = fields.begin(), end = fields.end(); it != end; ++it) {
        const uint32_t size = it.key_length();
        const char* key = it.key_c_str();
        const uint64_t head = docDocumentKeyHead(key, size);
        for (size_t place = docKeyPlace(head, size, table.shift);; place = (place + 1) & mask) {
            const FieldTable::Key& entry = places[place];
            if (!entry.key)
                break;
            if (entry.head == head && entry.size == size &&
                (size <= 8 || std::memcmp(entry.key + 8, key + 8, size - 8) == 0)) {
                const dom::element value = it.value();
                std::memcpy(slots[entry.slot].element, &value, sizeof(value));
                present_ |= uint64_t(1) << entry.slot;
                break;
            }
        }
    }
}

Slots::~Slots()
{
    docSlotStack.block = savedBlock_;
    docSlotStack.used = savedUsed_;
}

DocValue Slots::find(const char* fieldName) const
{
    // "id" belongs to `intid`; a field that is itself named "id" is never filled from it.
    if (docSameKey("id", fieldName) || !isObject(object_))
        return {};
    const char* key = docSameKey("intid", fieldName) ? "id" : fieldName;
    DocValue found;
    const dom::object fields = DocAccess::element(object_).get_object().value_unsafe();
    for (dom::key_value_pair field : fields) {
        if (docSameKey(field.key, key))
            DocAccess::set(found, field.value); // a repeated key gives its last value
    }
    return found;
}

[[gnu::flatten]] void decodeSigned(int64_t& out, bool& changed, const DocValue& x, int width)
{
    docDecodeNumber(out, changed, x, width);
}

[[gnu::flatten]] void decodeUnsigned(uint64_t& out, bool& changed, const DocValue& x, int width)
{
    docDecodeNumber(out, changed, x, width);
}

[[gnu::flatten]] void decodeBool(bool& out, const DocValue& x)
{
    const DocScalar s = docRead(x);
    switch (s.kind) {
    case DocKind::boolean: out = s.boolean; break;
    case DocKind::unsignedInteger: out = s.u != 0; break;
    case DocKind::signedInteger: out = s.i != 0; break;
    case DocKind::floating: out = s.d != 0.0; break;
    default: break;
    }
}

[[gnu::flatten]] void decodeDouble(double& out, bool& changed, const DocValue& x)
{
    docDecodeNumber(out, changed, x, 64);
}

// Every value but a text (decodeString).
[[gnu::noinline]] static void docDecodeStringOther(std::string& out, const DocValue& x)
{
    const DocScalar s = docRead(x);
    switch (s.kind) {
    case DocKind::missing:
    case DocKind::null: out.clear(); break;
    case DocKind::text: out.assign(s.text.data(), s.text.size()); break;
    case DocKind::boolean: out = s.boolean ? "1" : "0"; break;
    case DocKind::unsignedInteger: out = kit::unsignedText(s.u); break;
    case DocKind::signedInteger: out = kit::integerText(s.i); break;
    case DocKind::floating: out = kit::doubleText(s.d); break;
    case DocKind::list:
    case DocKind::object: out = kit::json::compact(docTree(x)); break;
    }
}

[[gnu::flatten]] void decodeString(std::string& out, const DocValue& x)
{
    if (x.present()) {
        const dom::element e = DocAccess::element(x);
        if (e.type() == dom::element_type::STRING) {
            const std::string_view text = e.get_string().value_unsafe();
            out.assign(text.data(), text.size());
            return;
        }
    }
    docDecodeStringOther(out, x);
}

void decodeRaw(Json& out, const DocValue& x)
{
    out = x.present() ? docTree(x) : Json();
}

[[gnu::flatten]] void decodeStringElement(std::string& out, const DocValue& x)
{
    const DocScalar s = docRead(x);
    if (s.kind == DocKind::text)
        out.assign(s.text.data(), s.text.size());
    else
        out.clear();
}

ListCursor::ListCursor(const DocValue& list)
{
    static_assert(std::is_trivially_copyable_v<dom::array::iterator> &&
                      sizeof(dom::array::iterator) <= sizeof(iterator_),
                  "a list cursor holds simdjson's iterator");
    if (!isList(list))
        return;
    const dom::array array = DocAccess::element(list).get_array().value_unsafe();
    size_ = array.size();
    if (size_ >= 0xFFFFFF) {
        // The tape counts up to 2^24 - 1 elements; longer lists are counted.
        size_ = 0;
        for (dom::element child : array) {
            (void)child;
            ++size_;
        }
    }
    const dom::array::iterator first = array.begin();
    std::memcpy(iterator_, &first, sizeof(first));
}

[[gnu::flatten]] DocValue ListCursor::next()
{
    dom::array::iterator it;
    std::memcpy(&it, iterator_, sizeof(it));
    DocValue value;
    DocAccess::set(value, *it);
    ++it;
    std::memcpy(iterator_, &it, sizeof(it));
    return value;
}

Json outline(const DocValue& x, int depth)
{
    if (!x.present())
        return Json();
    const dom::element e = DocAccess::element(x);
    switch (e.type()) {
    case dom::element_type::ARRAY: {
        Json out = Json::array();
        if (depth > 0) {
            const dom::array array = e.get_array().value_unsafe();
            auto& items = JsonAccess::native(out).get_ref<NativeJson::array_t&>();
            items.reserve(array.size());
            for (dom::element child : array) {
                Json value = outline(DocAccess::wrap(child), depth - 1);
                items.push_back(std::move(JsonAccess::native(value)));
            }
        }
        return out;
    }
    case dom::element_type::OBJECT: {
        Json out = Json::object();
        if (depth > 0) {
            // As the tree: a repeated key keeps its first place and takes the last value.
            const dom::object object = e.get_object().value_unsafe();
            for (dom::key_value_pair field : object)
                out[field.key] = outline(DocAccess::wrap(field.value), depth - 1);
        }
        return out;
    }
    default: return docTree(x);
    }
}

std::vector<std::pair<std::string, DocValue>> objectEntries(const DocValue& x)
{
    std::vector<std::pair<std::string, DocValue>> entries;
    if (!isObject(x))
        return entries;
    const dom::object object = DocAccess::element(x).get_object().value_unsafe();
    entries.reserve(object.size());
    // A repeated key is one entry with the last value, as in the tree. Long objects find their
    // keys through an index.
    std::unordered_map<std::string_view, size_t> index;
    const bool indexed = object.size() > 16;
    for (dom::key_value_pair field : object) {
        const DocValue value = DocAccess::wrap(field.value);
        if (indexed) {
            auto [it, added] = index.emplace(field.key, entries.size());
            if (!added) {
                entries[it->second].second = value;
                continue;
            }
        } else {
            auto repeated = std::find_if(entries.begin(), entries.end(),
                                         [&](const auto& entry) { return entry.first == field.key; });
            if (repeated != entries.end()) {
                repeated->second = value;
                continue;
            }
        }
        entries.emplace_back(std::string(field.key), value);
    }
    return entries;
}

namespace {

ReadResult readPadded(std::string_view text, std::size_t padding, void (*walk)(const DocValue& root, void* context),
                      void* context)
{
    json_detail::cutByteOrderMark(text);
    json_detail::DocumentLease lease;
    dom::element root;
    switch (json_detail::readDocument(text, padding, lease.parser(), root)) {
    case json_detail::FastRead::value: break;
    case json_detail::FastRead::notJson: return ReadResult::notJson;
    case json_detail::FastRead::useTree: return ReadResult::useTree;
    }
    walk(DocAccess::wrap(root), context);
    return ReadResult::decoded;
}

} // namespace

ReadResult readDocument(std::string_view text, void (*walk)(const DocValue& root, void* context), void* context)
{
    return readPadded(text, 0, walk, context);
}

ReadResult readDocumentInPlace(const std::string& text, void (*walk)(const DocValue& root, void* context),
                               void* context)
{
    return readPadded(text, text.capacity() - text.size(), walk, context);
}

} // namespace doc

} // namespace kit::reflect
