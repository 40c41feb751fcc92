/*
 * Implements the plain functions that the model-walking templates call for each field: lookups,
 * tolerant decoding from JSON, and writing and reading archives. Decoding converts between
 * booleans, numbers and text, and the number decoders report through `changed` whether the caller
 * should store the result. The archive readers don't convert between text, booleans and integers;
 * they answer false on a mismatch, except the double reader, which gives 0.
 */
#include "kit/base/Reflection.h"

#include "kit/base/NumberReading.h"
#include "kit/base/Text.h"

namespace kit::reflect {

namespace {

// A number field (widened to `T`, `width` bits wide) from any value: a missing one leaves it; a
// list, an object or null leaves it and answers no change.
template <numbers::Widened T> void jsonDecodeNumber(T& out, bool& changed, const Json* x, int width)
{
    // `changed` isn't touched here, so the caller must start it at false.
    if (!x)
        return;
    // Taken back in the last branch. The unsigned test must precede the integer one, which also
    // accepts unsigned values. For an unsigned 8-bit field, the integer 300 keeps its low bits and
    // gives 44, while 300.7 is clamped to 255.
    changed = true;
    if (x->is_boolean())
        out = x->get<bool>() ? 1 : 0;
    else if (x->is_number_unsigned())
        out = numbers::fromInteger<T>(x->get<uint64_t>(), width);
    else if (x->is_number_integer())
        out = numbers::fromInteger<T>(x->get<int64_t>(), width);
    else if (x->is_number_float())
        out = numbers::fromFloating<T>(x->get<double>(), width);
    else if (x->is_string())
        out = numbers::fromText<T>(x->get_ref<const std::string&>(), width);
    else
        changed = false;
}

} // namespace

const Json& emptyObject()
{
    // One shared object that lives until exit, so a visitor can keep a pointer to it.
    static const Json empty = Json::object();
    return empty;
}

const Json* findField(const Json& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    // The answer points into `object` and is valid only while that value lives unchanged.
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const Json* findDecodeField(const Json& object, const char* fieldName)
{
    // "id" belongs to `intid`; a field that is itself named "id" is never filled from it.
    if (std::string_view(fieldName) == "id")
        return nullptr;
    return findField(object, jsonKey(fieldName));
}

bool isNullOrMissing(const Json* x)
{
    return !x || x->is_null();
}
bool isNull(const Json& x)
{
    return x.is_null();
}
bool isObject(const Json& x)
{
    return x.is_object();
}

void decodeSigned(int64_t& out, bool& changed, const Json* x, int width)
{
    jsonDecodeNumber(out, changed, x, width);
}

void decodeUnsigned(uint64_t& out, bool& changed, const Json* x, int width)
{
    jsonDecodeNumber(out, changed, x, width);
}

void decodeBool(bool& out, const Json* x)
{
    // Writes `out` directly, with no flag: null, texts, lists and objects match no branch and
    // leave it alone. Fractions are compared with zero, not truncated, so 0.5 gives true.
    if (!x)
        return;
    if (x->is_boolean())
        out = x->get<bool>();
    else if (x->is_number_unsigned())
        out = x->get<uint64_t>() != 0;
    else if (x->is_number_integer())
        out = x->get<int64_t>() != 0;
    else if (x->is_number_float())
        out = x->get<double>() != 0.0;
}

void decodeDouble(double& out, bool& changed, const Json* x)
{
    // The width has no effect on a double.
    jsonDecodeNumber(out, changed, x, 64);
}

void decodeString(std::string& out, const Json* x)
{
    // Unlike the number decoders, a missing value or null clears the field.
    if (!x || x->is_null())
        out.clear();
    else if (x->is_string())
        out = x->get<std::string>();
    else if (x->is_boolean())
        out = x->get<bool>() ? "1" : "0";
    else if (x->is_number_unsigned())
        out = kit::unsignedText(x->get<uint64_t>());
    else if (x->is_number_integer())
        out = kit::integerText(x->get<int64_t>());
    else if (x->is_number_float())
        out = kit::doubleText(x->get<double>());
    else
        out = kit::json::compact(*x);
}

void decodeRaw(Json& out, const Json* x)
{
    out = x ? *x : Json();
}

void decodeStringElement(std::string& out, const Json& x)
{
    // No conversion here: the number 5 gives the empty text, where decodeString would give "5".
    if (x.is_string())
        out = x.get<std::string>();
    else
        out.clear();
}

size_t arraySize(const Json* x)
{
    return x && x->is_array() ? x->size() : 0;
}

const Json& arrayAt(const Json& array, size_t index)
{
    // Unchecked: `index` must be below arraySize.
    return array[index];
}

std::vector<std::pair<std::string, const Json*>> objectEntries(const Json* x)
{
    // Keys are copied, but the values point into `x`, which must outlive the list.
    std::vector<std::pair<std::string, const Json*>> entries;
    if (!x || !x->is_object())
        return entries;
    entries.reserve(x->size());
    for (auto it = x->begin(); it != x->end(); ++it)
        entries.emplace_back(it.key(), &it.value());
    return entries;
}

Json archiveSigned(int64_t value)
{
    return value;
}
Json archiveUnsigned(uint64_t value)
{
    return value;
}
Json archiveBool(bool value)
{
    return value;
}

Json archiveDouble(double d)
{
    // JSON has no notation for NaN or the infinities, so they are stored as texts that
    // unarchiveDouble turns back.
    if (std::isnan(d))
        return "nan";
    if (std::isinf(d))
        return d > 0 ? "inf" : "-inf";
    return d;
}

Json archiveString(const std::string& value)
{
    return value;
}
Json newArray()
{
    return Json::array();
}
Json newObject()
{
    return Json::object();
}
void arrayAppend(Json& array, Json value)
{
    array.push_back(std::move(value));
}
void objectSet(Json& object, const char* name, Json value)
{
    object[name] = std::move(value);
}
void objectSet(Json& object, const std::string& name, Json value)
{
    object[name] = std::move(value);
}

bool unarchiveSigned(int64_t& out, const Json& x)
{
    // A non-negative number parsed from text is held as unsigned even if it was archived as
    // signed, so both kinds are accepted.
    if (x.is_number_unsigned())
        out = static_cast<int64_t>(x.get<uint64_t>());
    else if (x.is_number_integer())
        out = x.get<int64_t>();
    else
        return false;
    return true;
}

bool unarchiveUnsigned(uint64_t& out, const Json& x)
{
    // The cast in the signed branch restores the same 64 bits, so -1 becomes the largest uint64_t.
    if (x.is_number_unsigned())
        out = x.get<uint64_t>();
    else if (x.is_number_integer())
        out = static_cast<uint64_t>(x.get<int64_t>());
    else
        return false;
    return true;
}

bool unarchiveBool(bool& out, const Json& x)
{
    // On a mismatch `out` keeps its value, which is how a damaged field stays at its default.
    if (!x.is_boolean())
        return false;
    out = x.get<bool>();
    return true;
}

double unarchiveDouble(const Json& x)
{
    // Integers count too, so a whole number such as 3 reads as 3.0.
    if (x.is_number())
        return x.get<double>();
    if (x.is_string()) {
        const auto& s = x.get_ref<const std::string&>();
        if (s == "nan")
            return std::numeric_limits<double>::quiet_NaN();
        if (s == "inf")
            return std::numeric_limits<double>::infinity();
        if (s == "-inf")
            return -std::numeric_limits<double>::infinity();
    }
    // There is no failure flag, so the caller stores this 0 over the field's own default.
    return 0;
}

bool unarchiveString(std::string& out, const Json& x)
{
    if (!x.is_string())
        return false;
    out = x.get<std::string>();
    return true;
}

} // namespace kit::reflect
