#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kit {

// A JSON value. Objects keep their keys in insertion order, as the server and the platform writer
// see them.
//
// The interface is the familiar one of the JSON library it is built on (construction from
// initializer lists, `j["key"] = value`, `get<T>()`, `items()`, `dump()`, `parse(...)`), with the
// same rules, results and exceptions. Every operation is compiled once, in kit/base/Json.cpp: this
// header stays light, so that the hundreds of units that pass JSON around do not each compile the
// library (kit/base/JsonNative.h gives the library's own value to the few units that need it).
class Json final {
public:
    enum class value_t : std::uint8_t {
        null,
        object,
        array,
        string,
        boolean,
        number_integer,
        number_unsigned,
        number_float,
        binary,
        discarded
    };
    // What dump() does with text that is not UTF-8: throw, write U+FFFD, or leave the bytes out.
    enum class error_handler_t { strict, replace, ignore };

    using value_type = Json;
    using reference = Json&;
    using const_reference = const Json&;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;

    template <bool Const> class basic_iterator;
    using iterator = basic_iterator<false>;
    using const_iterator = basic_iterator<true>;
    template <bool Const> class item_iterator;
    template <bool Const> class items_range;

    // --- Construction -----------------------------------------------------------------------------
    Json() noexcept;
    Json(std::nullptr_t) noexcept; // NOLINT: implicit, like every scalar below
    Json(value_t type);            // NOLINT: an empty value of that type
    Json(bool value);              // NOLINT
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) Json(T value) : Json()
    { // NOLINT
        if constexpr (std::is_signed_v<T>)
            setInteger(static_cast<std::int64_t>(value));
        else
            setUnsigned(static_cast<std::uint64_t>(value));
    }
    template <class T>
    requires std::is_floating_point_v<T> Json(T value) : Json()
    { // NOLINT
        setFloat(static_cast<double>(value));
    }
    // Enumerations are written as their number.
    template <class E>
    requires(std::is_enum_v<E> && !std::is_same_v<E, value_t>) Json(E value)
        : Json(static_cast<std::underlying_type_t<E>>(value))
    {}                             // NOLINT
    Json(const char* text);        // NOLINT
    Json(const std::string& text); // NOLINT
    Json(std::string&& text);      // NOLINT
    Json(std::string_view text);   // NOLINT
    // A list of values; when every element is a two-element list that starts with a text, an
    // object of those key/value pairs instead (the first of a repeated key stays).
    Json(std::initializer_list<Json> init); // NOLINT
    template <class T>
    requires std::is_constructible_v<Json, const T&> Json(const std::vector<T>& list) : Json(value_t::array)
    { // NOLINT
        for (const auto& element : list)
            push_back(Json(element));
    }
    template <class T>
    requires std::is_constructible_v<Json, const T&> Json(const std::map<std::string, T>& map) : Json(value_t::object)
    { // NOLINT
        for (const auto& [key, element] : map)
            emplace(key, Json(element));
    }

    Json(const Json& other);
    Json(Json&& other) noexcept;
    Json& operator=(const Json& other);
    Json& operator=(Json&& other) noexcept;
    ~Json();

    static Json array(std::initializer_list<Json> init = {});
    // Throws a type error when `init` is not a list of key/value pairs.
    static Json object(std::initializer_list<Json> init = {});

    // Reads JSON text. With allow_exceptions, text that is not JSON throws a parse error; without,
    // it gives a discarded value (is_discarded()).
    static Json parse(std::string_view text, std::nullptr_t callback = nullptr, bool allow_exceptions = true,
                      bool ignore_comments = false);
    template <class It>
    requires std::contiguous_iterator<It>
    static Json parse(It first, It last, std::nullptr_t callback = nullptr, bool allow_exceptions = true,
                      bool ignore_comments = false)
    {
        std::string_view text;
        if (first != last)
            text = std::string_view(&*first, static_cast<std::size_t>(last - first));
        return parse(text, callback, allow_exceptions, ignore_comments);
    }

    // --- Type -------------------------------------------------------------------------------------
    value_t type() const noexcept;
    const char* type_name() const noexcept;
    bool is_null() const noexcept { return type() == value_t::null; }
    bool is_object() const noexcept { return type() == value_t::object; }
    bool is_array() const noexcept { return type() == value_t::array; }
    bool is_string() const noexcept { return type() == value_t::string; }
    bool is_boolean() const noexcept { return type() == value_t::boolean; }
    bool is_number_integer() const noexcept
    {
        return type() == value_t::number_integer || type() == value_t::number_unsigned;
    }
    bool is_number_unsigned() const noexcept { return type() == value_t::number_unsigned; }
    bool is_number_float() const noexcept { return type() == value_t::number_float; }
    bool is_number() const noexcept { return is_number_integer() || is_number_float(); }
    bool is_binary() const noexcept { return type() == value_t::binary; }
    bool is_discarded() const noexcept { return type() == value_t::discarded; }
    bool is_primitive() const noexcept
    {
        return is_null() || is_string() || is_boolean() || is_number() || is_binary();
    }
    bool is_structured() const noexcept { return is_array() || is_object(); }

    // --- Reading ----------------------------------------------------------------------------------
    // The value as T: bool, a number kind, std::string, Json, or a std::vector / std::map of these.
    // A value of another type throws a type error (numbers convert between their kinds).
    template <class T> T get() const;
    template <class T> void get_to(T& out) const { out = get<T>(); }
    // The text held; a type error for any other type.
    template <class T> T get_ref() const
    {
        static_assert(std::is_same_v<T, const std::string&>, "get_ref reads texts");
        return stringRef();
    }
    template <class T> T get_ref()
    {
        static_assert(std::is_same_v<T, const std::string&> || std::is_same_v<T, std::string&>, "get_ref reads texts");
        return stringRef();
    }

    // The value under `key` as T, or `fallback` when the key is missing. A type error when this is
    // not an object, or when the value held is of another type.
    template <class T> T value(std::string_view key, const T& fallback) const
    {
        if (const Json* found = valueLookup(key))
            return found->template get<T>();
        return fallback;
    }
    std::string value(std::string_view key, const char* fallback) const;

    // --- Element access ---------------------------------------------------------------------------
    // Non-const: a null value becomes an object (a list for an index); a missing key is added as
    // null; a list grows to the index. Const: the key must exist.
    Json& operator[](std::string_view key);
    const Json& operator[](std::string_view key) const;
    Json& operator[](size_type index);
    const Json& operator[](size_type index) const;
    // Checked access: an out-of-range error for a missing key or index.
    Json& at(std::string_view key);
    const Json& at(std::string_view key) const;
    Json& at(size_type index);
    const Json& at(size_type index) const;
    Json& front();
    const Json& front() const;
    Json& back();
    const Json& back() const;

    iterator find(std::string_view key);
    const_iterator find(std::string_view key) const;
    bool contains(std::string_view key) const;
    size_type count(std::string_view key) const;

    size_type size() const noexcept;
    bool empty() const noexcept;

    // --- Changes ----------------------------------------------------------------------------------
    void clear() noexcept;
    void push_back(const Json& value);
    void push_back(Json&& value);
    // On an object, a {key, value} pair adds that key (an existing key stays); otherwise the list
    // made of `init` is appended.
    void push_back(std::initializer_list<Json> init);
    Json& operator+=(const Json& value)
    {
        push_back(value);
        return *this;
    }
    Json& operator+=(Json&& value)
    {
        push_back(std::move(value));
        return *this;
    }
    template <class... Args> Json& emplace_back(Args&&... args)
    {
        push_back(Json(std::forward<Args>(args)...));
        return back();
    }
    // Adds the key unless it exists; the iterator points at the key's value either way.
    std::pair<iterator, bool> emplace(std::string key, Json value);
    iterator insert(const_iterator position, const Json& value);
    iterator insert(const_iterator position, Json&& value);
    iterator insert(const_iterator position, const_iterator first, const_iterator last);
    // Copies every key of `other` (an object) into this object, replacing existing keys.
    void update(const Json& other, bool merge_objects = false);
    size_type erase(std::string_view key);
    void erase(size_type index);
    iterator erase(iterator position);
    const_iterator erase(const_iterator position);
    void swap(Json& other) noexcept;
    friend void swap(Json& a, Json& b) noexcept { a.swap(b); }

    // --- Iteration --------------------------------------------------------------------------------
    // Elements of a list, values of an object (in key order of insertion), or the value itself.
    iterator begin() noexcept;
    const_iterator begin() const noexcept;
    const_iterator cbegin() const noexcept;
    iterator end() noexcept;
    const_iterator end() const noexcept;
    const_iterator cend() const noexcept;
    // Key/value pairs: `for (const auto& [key, value] : json.items())`. A list's keys are its
    // indexes as text.
    items_range<false> items() noexcept;
    items_range<true> items() const noexcept;

    // --- Writing ----------------------------------------------------------------------------------
    // The library's writer: compact with indent -1, else that many indent_char per level. Its output
    // is not the platform's (see kit::json::compact for the form that enters signatures).
    std::string dump(int indent = -1, char indent_char = ' ', bool ensure_ascii = false,
                     error_handler_t error_handler = error_handler_t::strict) const;

    friend bool operator==(const Json& a, const Json& b) noexcept { return equal(a, b); }
    friend bool operator<(const Json& a, const Json& b) noexcept { return less(a, b); }
    friend bool operator>(const Json& a, const Json& b) noexcept { return less(b, a); }
    friend bool operator<=(const Json& a, const Json& b) noexcept { return !less(b, a); }
    friend bool operator>=(const Json& a, const Json& b) noexcept { return !less(a, b); }
    // The dump() form; a stream width gives the indent.
    friend std::ostream& operator<<(std::ostream& out, const Json& value);

private:
    friend struct JsonAccess;

    template <class T> struct IsVector : std::false_type {};
    template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
    template <class T> struct IsStringMap : std::false_type {};
    template <class T, class C, class A> struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

    void setInteger(std::int64_t value) noexcept;
    void setUnsigned(std::uint64_t value) noexcept;
    void setFloat(double value) noexcept;
    template <class T> T getScalar() const;
    const std::string& stringRef() const;
    std::string& stringRef();
    void requireArrayForGet() const;
    void requireObjectForGet() const;
    const Json* valueLookup(std::string_view key) const;
    static bool equal(const Json& a, const Json& b) noexcept;
    static bool less(const Json& a, const Json& b) noexcept;

    // The library's value lives here (kit/base/JsonNative.h).
    alignas(8) unsigned char storage_[16];
};

// An iterator over a list's elements or an object's values.
template <bool Const> class Json::basic_iterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Json;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<Const, const Json*, Json*>;
    using reference = std::conditional_t<Const, const Json&, Json&>;

    basic_iterator() noexcept;
    // An iterator converts to a const_iterator.
    template <bool C>
    requires(Const && !C) basic_iterator(const basic_iterator<C>& other)
    noexcept
    { // NOLINT
        assignFrom(other);
    }
    basic_iterator(const basic_iterator& other) noexcept;
    basic_iterator& operator=(const basic_iterator& other) noexcept;
    ~basic_iterator();

    reference operator*() const;
    pointer operator->() const { return &**this; }
    basic_iterator& operator++();
    basic_iterator operator++(int)
    {
        basic_iterator before = *this;
        ++*this;
        return before;
    }
    basic_iterator& operator--();
    basic_iterator operator--(int)
    {
        basic_iterator before = *this;
        --*this;
        return before;
    }
    basic_iterator& operator+=(difference_type n);
    basic_iterator& operator-=(difference_type n) { return *this += -n; }
    friend basic_iterator operator+(basic_iterator it, difference_type n) { return it += n; }
    friend basic_iterator operator+(difference_type n, basic_iterator it) { return it += n; }
    friend basic_iterator operator-(basic_iterator it, difference_type n) { return it += -n; }
    difference_type operator-(const basic_iterator& other) const;
    reference operator[](difference_type n) const { return *(*this + n); }
    bool operator==(const basic_iterator& other) const;
    bool operator<(const basic_iterator& other) const;
    bool operator>(const basic_iterator& other) const { return other < *this; }
    bool operator<=(const basic_iterator& other) const { return !(other < *this); }
    bool operator>=(const basic_iterator& other) const { return !(*this < other); }

    // The key of the object entry (an error on a list's iterator), and the value.
    const std::string& key() const;
    reference value() const { return **this; }

private:
    friend struct JsonAccess;
    friend class basic_iterator<true>;
    void assignFrom(const basic_iterator<false>& other) noexcept;
    alignas(8) unsigned char storage_[32];
};

// One entry of items(): key() and value(), or `auto& [key, value]`.
template <bool Const> class Json::item_iterator {
public:
    using reference_type = std::conditional_t<Const, const Json&, Json&>;

    item_iterator(basic_iterator<Const> it, value_t container) noexcept : it_(it), container_(container) {}
    item_iterator& operator*() noexcept { return *this; }
    const item_iterator& operator*() const noexcept { return *this; }
    item_iterator& operator++()
    {
        ++it_;
        ++index_;
        return *this;
    }
    bool operator==(const item_iterator& other) const { return it_ == other.it_; }

    const std::string& key() const;
    reference_type value() const { return *it_; }
    template <std::size_t N> decltype(auto) get() const
    {
        if constexpr (N == 0)
            return key();
        else
            return value();
    }

private:
    basic_iterator<Const> it_;
    value_t container_;
    std::size_t index_ = 0;
    mutable std::string indexText_;
};

template <bool Const> class Json::items_range {
public:
    items_range(basic_iterator<Const> first, basic_iterator<Const> last, value_t container) noexcept
        : first_(first), last_(last), container_(container)
    {}
    item_iterator<Const> begin() const noexcept { return {first_, container_}; }
    item_iterator<Const> end() const noexcept { return {last_, container_}; }

private:
    basic_iterator<Const> first_, last_;
    value_t container_;
};

inline Json::items_range<false> Json::items() noexcept
{
    return {begin(), end(), type()};
}
inline Json::items_range<true> Json::items() const noexcept
{
    return {begin(), end(), type()};
}
#ifndef __clang__
template <class T> T Json::get() const
{
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, Json>) {
        return *this;
    } else if constexpr (IsVector<U>::value) {
        requireArrayForGet();
        U out;
        out.reserve(size());
        for (const auto& element : *this)
            out.push_back(element.template get<typename U::value_type>());
        return out;
    } else if constexpr (IsStringMap<U>::value) {
        requireObjectForGet();
        U out;
        for (const auto& [key, element] : items())
            out.emplace(key, element.template get<typename U::mapped_type>());
        return out;
    } else {
        return getScalar<U>();
    }
}
#endif
namespace json {

// Tolerant reader: accepts any JSON text, bare values included ("12", "\"a\"", "null").
// Returns nullopt (never throws) on text that is not JSON, and on nesting deeper than 512 levels.
std::optional<Json> parse(std::string_view text);

// Bytes a text held in a string keeps free after its end so that the reader reads it where it lies:
// simdjson reads whole blocks and may look that far past the text; text without them is first
// copied into the reading thread's parser, which keeps that copy. Answer bodies are grown so
// (appendPadded, kit/net/HttpSession.cpp).
inline constexpr std::size_t kReadPadding = 64;
// Whether `text`'s string leaves kReadPadding bytes after it (its capacity; the bytes' values do not
// matter).
inline bool hasReadPadding(const std::string& text)
{
    return text.capacity() - text.size() >= kReadPadding;
}
// Appends `bytes` to `text`, growing its capacity (geometrically, as append would) so that
// kReadPadding bytes stay free after it.
void appendPadded(std::string& text, std::string_view bytes);
// As parse, for text held in a string: read where it lies, without a copy, when it has the padding.
std::optional<Json> parseInPlace(const std::string& text);
// Lets go of the buffers the reader keeps for every thread (a memory warning): each thread's next
// read allocates what it needs, as its first did. Any thread.
void releaseReaderBuffers();

// Compact writer byte for byte as the platform's JSON writer: no spaces, "/" written as "\/",
// non-ASCII as UTF-8, integers plain, doubles in shortest form, true/false/null.
// Its output enters request signatures.
std::string compact(const Json& value);

// Indented writer for logs and debugging.
std::string pretty(const Json& value);

// Lenient typed reads by key, with the defaults the decoder uses: a missing key, null, or a value of
// another type gives the default. Numbers read as text give their decimal text; text read as a
// number gives its leading-number reading.
std::string text(const Json& object, std::string_view key, std::string fallback = {});
int64_t integer(const Json& object, std::string_view key, int64_t fallback = 0);
double number(const Json& object, std::string_view key, double fallback = 0);
bool boolean(const Json& object, std::string_view key, bool fallback = false);
Json list(const Json& object, std::string_view key);       // an array, or an empty array
Json dictionary(const Json& object, std::string_view key); // an object, or an empty object

// The value under `key`, or nullptr when the key is missing, holds null, or `object` is not an
// object.
const Json* find(const Json& object, std::string_view key);

// The same lenient readings of one value. asText gives a text as it is, a number in the platform's
// number-to-text form (integers without a point, doubles in shortest form, booleans as "1"/"0"),
// and the fallback for null, lists and objects. asInteger of a double truncates toward zero and
// clamps; asBoolean of a text is its boolValue reading.
std::string asText(const Json& value, std::string fallback = {});
int64_t asInteger(const Json& value, int64_t fallback = 0);
double asNumber(const Json& value, double fallback = 0);
bool asBoolean(const Json& value, bool fallback = false);

} // namespace json
} // namespace kit

template <bool Const> struct std::tuple_size<kit::Json::item_iterator<Const>> : std::integral_constant<std::size_t, 2> {
};
template <std::size_t N, bool Const> struct std::tuple_element<N, kit::Json::item_iterator<Const>> {
    using type = decltype(std::declval<const kit::Json::item_iterator<Const>&>().template get<N>());
};

#ifdef __clang__
// clang decomposes `auto& [key, element]` over items() where the template is defined, so there the
// definition follows the tuple protocol of item_iterator above; gcc keeps it in its first place.
// FIXME: one definition here for both compilers, with the next change that rebuilds everything.
namespace kit {

template <class T> T Json::get() const
{
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, Json>) {
        return *this;
    } else if constexpr (IsVector<U>::value) {
        requireArrayForGet();
        U out;
        out.reserve(size());
        for (const auto& element : *this)
            out.push_back(element.template get<typename U::value_type>());
        return out;
    } else if constexpr (IsStringMap<U>::value) {
        requireObjectForGet();
        U out;
        for (const auto& [key, element] : items())
            out.emplace(key, element.template get<typename U::mapped_type>());
        return out;
    } else {
        return getScalar<U>();
    }
}

} // namespace kit
#endif
