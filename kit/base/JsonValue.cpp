// kit::Json's operations, each handed to the JSON library's own value held in place.
#include "kit/base/JsonNative.h"

#include <ostream>

namespace kit {

namespace {

// Sizes must be equal, not merely large enough: wrap() views an element in the library's own list
// as a Json, so the two types must cover the same bytes. The alignment half is what placement new
// into storage_ needs.
static_assert(sizeof(NativeJson) == sizeof(Json) && alignof(NativeJson) <= alignof(Json),
              "kit::Json's storage holds exactly the library's value");
// For iterators "fits" is enough: they are copied into storage_ and are not viewed in place inside
// a library container.
static_assert(sizeof(JsonAccess::NativeIterator<false>) <= sizeof(Json::iterator) &&
                  sizeof(JsonAccess::NativeIterator<true>) <= sizeof(Json::const_iterator) &&
                  alignof(JsonAccess::NativeIterator<true>) <= alignof(Json::const_iterator),
              "kit::Json's iterators hold the library's iterators");

// Runs at compile time. The constructor from value_t and type() cast between the two enums by
// number, so a differing number would silently turn one type into another.
constexpr bool sameTypes()
{
    using K = Json::value_t;
    using N = NativeJson::value_t;
    constexpr std::pair<K, N> pairs[] = {
        {K::null, N::null},
        {K::object, N::object},
        {K::array, N::array},
        {K::string, N::string},
        {K::boolean, N::boolean},
        {K::number_integer, N::number_integer},
        {K::number_unsigned, N::number_unsigned},
        {K::number_float, N::number_float},
        {K::binary, N::binary},
        {K::discarded, N::discarded},
    };
    for (auto [k, n] : pairs)
        if (static_cast<int>(k) != static_cast<int>(n))
            return false;
    return true;
}
static_assert(sameTypes(), "kit::Json::value_t numbers the library's types");

// Refers to the value inside storage_, with no copy: a change made through the result changes the
// Json itself.
NativeJson& self(Json& value) noexcept
{
    return JsonAccess::native(value);
}
const NativeJson& self(const Json& value) noexcept
{
    return JsonAccess::native(value);
}
Json& wrap(NativeJson& value) noexcept
{
    return JsonAccess::wrap(value);
}
const Json& wrap(const NativeJson& value) noexcept
{
    return JsonAccess::wrap(value);
}

// Mapped by name rather than cast, so the numbering of these two enums need not agree. An
// out-of-range handler ends up strict too.
NativeJson::error_handler_t nativeHandler(Json::error_handler_t handler)
{
    switch (handler) {
    case Json::error_handler_t::replace: return NativeJson::error_handler_t::replace;
    case Json::error_handler_t::ignore: return NativeJson::error_handler_t::ignore;
    case Json::error_handler_t::strict: break;
    }
    return NativeJson::error_handler_t::strict;
}

// Makes the std::string handed to the library's keyed calls. Members whose parameter is also named
// key must write kit::key, as the parameter hides this function.
std::string key(std::string_view key)
{
    return std::string(key);
}

// The library's rule for an initializer list: an object when every element is a [text, value]
// pair (the first of a repeated key stays), a list otherwise.
bool isObjectList(std::initializer_list<Json> init)
{
    // {{"a", 1}, {"b", 2}} passes, while {{"a", 1}, {2, "b"}} fails at the second element and
    // becomes a list of lists. An empty list passes and so makes an object. The checks run in this
    // order because element[0] may only be read once the element is known to be a list of two.
    for (const Json& element : init)
        if (!element.is_array() || element.size() != 2 || !element[0].is_string())
            return false;
    return true;
}

// Expects a list that isObjectList accepted, as it reads pair[0] and pair[1] unchecked.
NativeJson objectOf(std::initializer_list<Json> init)
{
    NativeJson out = NativeJson::object();
    for (const Json& element : init) {
        const NativeJson& pair = self(element);
        // emplace leaves an existing key alone, so {{"a", 1}, {"a", 2}} gives {"a": 1}, unlike the
        // parser's last value wins. Initializer list elements are const, hence the copy of the
        // value.
        out.emplace(pair[0].get<std::string>(), NativeJson(pair[1]));
    }
    return out;
}

NativeJson arrayOf(std::initializer_list<Json> init)
{
    NativeJson out = NativeJson::array();
    // Working on the underlying vector allows the reserve, so the list is allocated once.
    auto& list = out.get_ref<NativeJson::array_t&>();
    list.reserve(init.size());
    for (const Json& element : init)
        list.push_back(self(element));
    return out;
}

} // namespace

// --- Construction ---------------------------------------------------------------------------------

Json::Json() noexcept
{
    // storage_ is raw bytes: each constructor must start a library value in it, since every other
    // member, the destructor included, assumes one is there.
    new (storage_) NativeJson();
}
Json::Json(std::nullptr_t) noexcept
{
    new (storage_) NativeJson(nullptr);
}
Json::Json(value_t type)
{
    // Gives the type's empty value: 0, false, "", [] or {}. The cast relies on sameTypes.
    new (storage_) NativeJson(static_cast<NativeJson::value_t>(type));
}
Json::Json(bool value)
{
    new (storage_) NativeJson(value);
}
Json::Json(const char* text)
{
    // text must be a null-terminated string, not null; the value keeps its own copy.
    new (storage_) NativeJson(text);
}
Json::Json(const std::string& text)
{
    new (storage_) NativeJson(text);
}
Json::Json(std::string&& text)
{
    new (storage_) NativeJson(std::move(text));
}
Json::Json(std::string_view text)
{
    new (storage_) NativeJson(std::string(text));
}
Json::Json(std::initializer_list<Json> init)
{
    new (storage_) NativeJson(isObjectList(init) ? objectOf(init) : arrayOf(init));
}
Json::Json(const Json& other)
{
    new (storage_) NativeJson(self(other));
}
Json::Json(Json&& other) noexcept
{
    // The source is left holding null, still a live value that its own destructor ends.
    new (storage_) NativeJson(std::move(self(other)));
}
Json& Json::operator=(const Json& other)
{
    if (this != &other)
        self(*this) = self(other);
    return *this;
}
Json& Json::operator=(Json&& other) noexcept
{
    // The library's assignment takes its operand by value, so an element may be moved onto the
    // value that contains it: it is taken out before the old content is freed.
    if (this != &other)
        self(*this) = std::move(self(other));
    return *this;
}
Json::~Json()
{
    // Nothing else would free the text, list or object, as the compiler sees only bytes in
    // storage_.
    self(*this).~NativeJson();
}

void Json::setInteger(std::int64_t value) noexcept
{
    // Assigns over a value that must already exist, whatever its type. The number stays of the
    // signed type even when not negative: setInteger(5) and setUnsigned(5) differ in type() yet
    // compare equal.
    self(*this) = value;
}
void Json::setUnsigned(std::uint64_t value) noexcept
{
    self(*this) = value;
}
void Json::setFloat(double value) noexcept
{
    self(*this) = value;
}

// Skips the object test, so array({{"a", 1}}) is [["a", 1]] where the constructor would make {"a":
// 1}.
Json Json::array(std::initializer_list<Json> init)
{
    return fromNative(arrayOf(init));
}

Json Json::object(std::initializer_list<Json> init)
{
    // A lone null is no [text, value] pair, so the library throws here and objectOf, which would
    // misread such elements, is not reached. An empty list passes and gives {}.
    if (!isObjectList(init)) {
        // The library's own error for this case.
        [[maybe_unused]] NativeJson never = NativeJson::object({NativeJson(nullptr)});
    }
    return fromNative(objectOf(init));
}

Json Json::parse(std::string_view text, std::nullptr_t, bool allow_exceptions, bool ignore_comments)
{
    // With allow_exceptions false, bad text yields a value of type discarded instead of a throw,
    // and the caller has to test for it.
    return fromNative(NativeJson::parse(text.begin(), text.end(), nullptr, allow_exceptions, ignore_comments));
}

// --- Type and reading -----------------------------------------------------------------------------

Json::value_t Json::type() const noexcept
{
    return static_cast<value_t>(self(*this).type());
}
const char* Json::type_name() const noexcept
{
    return self(*this).type_name();
}

// Numbers convert as by a cast, without a range check: 3.7 read as int is 3, and 300 read as
// unsigned char is 44. A type that does not fit, such as text read as int, throws.
template <class T> T Json::getScalar() const
{
    return self(*this).get<T>();
}
// The template's body is visible only in this file, so a type without a line here fails at link
// time. long and long long are both listed because they are distinct types even where their widths
// match.
template bool Json::getScalar<bool>() const;
template char Json::getScalar<char>() const;
template signed char Json::getScalar<signed char>() const;
template unsigned char Json::getScalar<unsigned char>() const;
template short Json::getScalar<short>() const;
template unsigned short Json::getScalar<unsigned short>() const;
template int Json::getScalar<int>() const;
template unsigned Json::getScalar<unsigned>() const;
template long Json::getScalar<long>() const;
template unsigned long Json::getScalar<unsigned long>() const;
template long long Json::getScalar<long long>() const;
template unsigned long long Json::getScalar<unsigned long long>() const;
template float Json::getScalar<float>() const;
template double Json::getScalar<double>() const;
template std::string Json::getScalar<std::string>() const;

const std::string& Json::stringRef() const
{
    // No copy is made; a value that is not text throws. The reference lasts only while this value
    // keeps its text.
    return self(*this).get_ref<const std::string&>();
}
std::string& Json::stringRef()
{
    return self(*this).get_ref<std::string&>();
}

void Json::requireArrayForGet() const
{
    // Testing first spares a real list the cost of being converted just to be thrown away.
    if (!is_array())
        (void)self(*this).get<std::vector<NativeJson>>(); // the library's type error
}

void Json::requireObjectForGet() const
{
    if (!is_object())
        (void)self(*this).get<std::map<std::string, NativeJson>>();
}

const Json* Json::valueLookup(std::string_view key) const
{
    const NativeJson& value = self(*this);
    // find on a non-object simply answers end(), so without this test a wrong type would pass for
    // a missing key.
    if (!value.is_object())
        (void)value.value(kit::key(key), 0); // the library's type error
    auto it = value.find(key);
    // The pointer leads into the object itself; adding or erasing members can leave it dangling,
    // as an ordered object keeps its members in a vector.
    return it == value.end() ? nullptr : &wrap(*it);
}

std::string Json::value(std::string_view key, const char* fallback) const
{
    // The fallback serves only for a missing key: a member that is present but not text throws, as
    // does a non-object.
    return self(*this).value(kit::key(key), fallback);
}

bool Json::equal(const Json& a, const Json& b) noexcept
{
    // Numbers compare by value across types, so 1 equals 1.0. Member order counts: {"a":1,"b":2}
    // differs from {"b":2,"a":1}.
    return self(a) == self(b);
}
bool Json::less(const Json& a, const Json& b) noexcept
{
    return self(a) < self(b);
}

// --- Element access -------------------------------------------------------------------------------

Json& Json::operator[](std::string_view key)
{
    // A missing key is added with null, and a null value becomes an object first. Such an
    // insertion may move the other members, so references taken earlier must not be used after it.
    return wrap(self(*this)[kit::key(key)]);
}
const Json& Json::operator[](std::string_view key) const
{
    // Cannot insert, so the key must be present; at() is the checked form.
    return wrap(self(*this)[kit::key(key)]);
}
Json& Json::operator[](size_type index)
{
    // An index past the end grows the list with nulls: [1] indexed at 3 becomes
    // [1,null,null,null].
    return wrap(self(*this)[index]);
}
const Json& Json::operator[](size_type index) const
{
    return wrap(self(*this)[index]);
}
Json& Json::at(std::string_view key)
{
    return wrap(self(*this).at(kit::key(key)));
}
const Json& Json::at(std::string_view key) const
{
    return wrap(self(*this).at(kit::key(key)));
}
Json& Json::at(size_type index)
{
    return wrap(self(*this).at(index));
}
const Json& Json::at(size_type index) const
{
    return wrap(self(*this).at(index));
}
Json& Json::front()
{
    return wrap(self(*this).front());
}
const Json& Json::front() const
{
    return wrap(self(*this).front());
}
Json& Json::back()
{
    return wrap(self(*this).back());
}
const Json& Json::back() const
{
    return wrap(self(*this).back());
}

Json::iterator Json::find(std::string_view key)
{
    // The bool has to be spelled out: NativeIterator is a conditional alias, from which the
    // compiler cannot deduce it.
    return JsonAccess::wrap<false>(self(*this).find(key));
}
Json::const_iterator Json::find(std::string_view key) const
{
    return JsonAccess::wrap<true>(self(*this).find(key));
}
bool Json::contains(std::string_view key) const
{
    return self(*this).contains(key);
}
Json::size_type Json::count(std::string_view key) const
{
    return self(*this).count(key);
}
Json::size_type Json::size() const noexcept
{
    // Null counts 0 and any text 1, whatever its length.
    return self(*this).size();
}
bool Json::empty() const noexcept
{
    return self(*this).empty();
}

// --- Changes --------------------------------------------------------------------------------------

void Json::clear() noexcept
{
    // The type stays: a list becomes [], a number 0, a text "".
    self(*this).clear();
}
void Json::push_back(const Json& value)
{
    self(*this).push_back(self(value));
}
void Json::push_back(Json&& value)
{
    self(*this).push_back(std::move(self(value)));
}

void Json::push_back(std::initializer_list<Json> init)
{
    NativeJson& value = self(*this);
    // On an object, push_back({"a", 1}) adds member a; on a list or null the same call appends the
    // list ["a",1].
    if (value.is_object() && init.size() == 2 && init.begin()->is_string()) {
        // A key already present keeps its old value.
        value.push_back(NativeJson::object_t::value_type(init.begin()->get<std::string>(), self(*(init.begin() + 1))));
        return;
    }
    push_back(Json(init));
}

std::pair<Json::iterator, bool> Json::emplace(std::string key, Json value)
{
    // When the key exists, nothing is replaced: added is false and the iterator points at the
    // existing member.
    auto [it, added] = self(*this).emplace(std::move(key), std::move(self(value)));
    return {JsonAccess::wrap<false>(it), added};
}

Json::iterator Json::insert(const_iterator position, const Json& value)
{
    return JsonAccess::wrap<false>(self(*this).insert(JsonAccess::native(position), self(value)));
}

Json::iterator Json::insert(const_iterator position, Json&& value)
{
    return JsonAccess::wrap<false>(self(*this).insert(JsonAccess::native(position), std::move(self(value))));
}

Json::iterator Json::insert(const_iterator position, const_iterator first, const_iterator last)
{
    // first and last must come from one list, and not from this one.
    return JsonAccess::wrap<false>(
        self(*this).insert(JsonAccess::native(position), JsonAccess::native(first), JsonAccess::native(last)));
}

void Json::update(const Json& other, bool merge_objects)
{
    // With merge_objects, {"a":{"x":1}} updated by {"a":{"y":2}} keeps both x and y; without it, a
    // is replaced and x is lost.
    self(*this).update(self(other), merge_objects);
}
Json::size_type Json::erase(std::string_view key)
{
    return self(*this).erase(kit::key(key));
}
void Json::erase(size_type index)
{
    self(*this).erase(index);
}
Json::iterator Json::erase(iterator position)
{
    // Returns the position after the erased element; a loop that erases must continue from it, as
    // the old iterator is no longer valid.
    return JsonAccess::wrap<false>(self(*this).erase(JsonAccess::native(position)));
}
Json::const_iterator Json::erase(const_iterator position)
{
    return JsonAccess::wrap<true>(self(*this).erase(JsonAccess::native(position)));
}
void Json::swap(Json& other) noexcept
{
    self(*this).swap(self(other));
}

// --- Iteration ------------------------------------------------------------------------------------

Json::iterator Json::begin() noexcept
{
    return JsonAccess::wrap<false>(self(*this).begin());
}
Json::const_iterator Json::begin() const noexcept
{
    return JsonAccess::wrap<true>(self(*this).cbegin());
}
Json::const_iterator Json::cbegin() const noexcept
{
    return begin();
}
Json::iterator Json::end() noexcept
{
    return JsonAccess::wrap<false>(self(*this).end());
}
Json::const_iterator Json::end() const noexcept
{
    return JsonAccess::wrap<true>(self(*this).cend());
}
Json::const_iterator Json::cend() const noexcept
{
    return end();
}

template <bool Const> Json::basic_iterator<Const>::basic_iterator() noexcept
{
    // Belongs to no value yet, so it must be assigned before it is dereferenced or moved.
    new (storage_) JsonAccess::NativeIterator<Const>();
}

template <bool Const> Json::basic_iterator<Const>::basic_iterator(const basic_iterator& other) noexcept
{
    new (storage_) JsonAccess::NativeIterator<Const>(JsonAccess::native(other));
}

template <bool Const> auto Json::basic_iterator<Const>::operator=(const basic_iterator& other) noexcept
    -> basic_iterator&
{
    JsonAccess::native(*this) = JsonAccess::native(other);
    return *this;
}

template <bool Const> Json::basic_iterator<Const>::~basic_iterator()
{
    using Native = JsonAccess::NativeIterator<Const>;
    JsonAccess::native(*this).~Native();
}

template <bool Const> void Json::basic_iterator<Const>::assignFrom(const basic_iterator<false>& other) noexcept
{
    // Conversion runs one way: the library builds its const iterator from a mutable one, not the
    // reverse.
    new (storage_) JsonAccess::NativeIterator<Const>(JsonAccess::native(other));
}

template <bool Const> auto Json::basic_iterator<Const>::operator*() const -> reference
{
    return wrap(*JsonAccess::native(*this));
}

template <bool Const> auto Json::basic_iterator<Const>::operator++() -> basic_iterator&
{
    ++JsonAccess::native(*this);
    return *this;
}

template <bool Const> auto Json::basic_iterator<Const>::operator--() -> basic_iterator&
{
    --JsonAccess::native(*this);
    return *this;
}

template <bool Const> auto Json::basic_iterator<Const>::operator+=(difference_type n) -> basic_iterator&
{
    // Offsets work on lists only; on an object's iterator the library throws, here and in
    // operator-.
    JsonAccess::native(*this) += n;
    return *this;
}

template <bool Const> auto Json::basic_iterator<Const>::operator-(const basic_iterator& other) const -> difference_type
{
    return JsonAccess::native(*this) - JsonAccess::native(other);
}

template <bool Const> bool Json::basic_iterator<Const>::operator==(const basic_iterator& other) const
{
    // Both iterators must belong to the same value, otherwise the library throws.
    return JsonAccess::native(*this) == JsonAccess::native(other);
}

template <bool Const> bool Json::basic_iterator<Const>::operator<(const basic_iterator& other) const
{
    return JsonAccess::native(*this) < JsonAccess::native(other);
}

template <bool Const> const std::string& Json::basic_iterator<Const>::key() const
{
    return JsonAccess::native(*this).key();
}

// Emits the members defined above for both kinds of iterator, which other units link against.
template class Json::basic_iterator<false>;
template class Json::basic_iterator<true>;

template <bool Const> const std::string& Json::item_iterator<Const>::key() const
{
    // Returned by reference, so it has to outlive the call.
    static const std::string empty;
    switch (container_) {
    case value_t::object: return it_.key();
    // The index text lives in the iterator, so the next key() call on it overwrites what an
    // earlier reference shows: "0" turns into "1" after a step.
    case value_t::array: indexText_ = std::to_string(index_); return indexText_;
    default: return empty;
    }
}

template const std::string& Json::item_iterator<false>::key() const;
template const std::string& Json::item_iterator<true>::key() const;

// --- Writing --------------------------------------------------------------------------------------

std::string Json::dump(int indent, char indent_char, bool ensure_ascii, error_handler_t error_handler) const
{
    // Text that is not valid UTF-8 throws under strict, gets a replacement character under replace
    // and loses the bad bytes under ignore.
    return self(*this).dump(indent, indent_char, ensure_ascii, nativeHandler(error_handler));
}

std::ostream& operator<<(std::ostream& out, const Json& value)
{
    // The stream's width acts as the indent: after std::setw(4) the output is indented by four.
    return out << self(value);
}

} // namespace kit
