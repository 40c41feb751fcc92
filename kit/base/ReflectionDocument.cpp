#include "kit/base/ReflectionDocument.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <unordered_map>

#include "kit/base/JsonFastReader.h"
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

DocScalar docRead(const DocValue& x)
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
// The elements of the lists being decoded, innermost last (doc::Elements).
thread_local std::vector<DocValue> docElementStack;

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

DocValue Fields::findDecodeField(const FieldKey& field) const
{
    if (!field.key || !(heads_ & field.bit))
        return {};
    const DocFieldEntry* entries = docFieldStack.data();
    // From the last key back: a repeated key gives its last value.
    for (size_t i = end_; i-- > begin_;) {
        const DocFieldEntry& entry = entries[i];
        if (entry.head == field.head && entry.size == field.size &&
            (field.size <= 8 || std::memcmp(entry.key + 8, field.key + 8, field.size - 8) == 0))
            return entry.value;
    }
    return {};
}

FieldKeys makeFieldKeys(const std::vector<const char*>& names)
{
    FieldKeys out;
    out.keys.reserve(names.size());
    for (const char* name : names) {
        FieldKey field;
        field.name = name;
        if (!docSameKey("id", name)) {
            field.key = docSameKey("intid", name) ? "id" : name;
            field.size = static_cast<uint32_t>(std::strlen(field.key));
            field.head = docKeyHead(field.key, field.size);
            field.bit = docHeadBit(field.key[0], field.key[0] ? field.key[1] : '\0');
        }
        out.keys.push_back(field);
    }
    return out;
}

void decodeSigned(int64_t& out, bool& changed, const DocValue& x, int width)
{
    docDecodeNumber(out, changed, x, width);
}

void decodeUnsigned(uint64_t& out, bool& changed, const DocValue& x, int width)
{
    docDecodeNumber(out, changed, x, width);
}

void decodeBool(bool& out, const DocValue& x)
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

void decodeDouble(double& out, bool& changed, const DocValue& x)
{
    docDecodeNumber(out, changed, x, 64);
}

void decodeString(std::string& out, const DocValue& x)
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

void decodeRaw(Json& out, const DocValue& x)
{
    out = x.present() ? docTree(x) : Json();
}

void decodeStringElement(std::string& out, const DocValue& x)
{
    const DocScalar s = docRead(x);
    if (s.kind == DocKind::text)
        out.assign(s.text.data(), s.text.size());
    else
        out.clear();
}

Elements::Elements(const DocValue& list)
{
    auto& stack = docElementStack;
    begin_ = end_ = stack.size();
    if (!list.present())
        return;
    const dom::element e = DocAccess::element(list);
    if (e.type() != dom::element_type::ARRAY)
        return;
    const dom::array array = e.get_array().value_unsafe();
    for (dom::element child : array)
        DocAccess::set(stack.emplace_back(), child);
    end_ = stack.size();
}

Elements::~Elements()
{
    docElementStack.resize(begin_);
}

DocValue Elements::operator[](size_t index) const
{
    return docElementStack[begin_ + index];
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
            for (dom::element child : array)
                out.push_back(outline(DocAccess::wrap(child), depth - 1));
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

ReadResult readDocument(std::string_view text, void (*walk)(const DocValue& root, void* context), void* context)
{
    json_detail::cutByteOrderMark(text);
    json_detail::DocumentLease lease;
    dom::element root;
    switch (json_detail::readDocument(text, lease.parser(), root)) {
    case json_detail::FastRead::value: break;
    case json_detail::FastRead::notJson: return ReadResult::notJson;
    case json_detail::FastRead::useTree: return ReadResult::useTree;
    }
    walk(DocAccess::wrap(root), context);
    return ReadResult::decoded;
}

} // namespace doc

} // namespace kit::reflect
