#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "kit/base/Json.h"

namespace kit {

// A shared, read-only JSON value whose kit::Json tree may be built only when someone reads it.
//
// It reads like std::shared_ptr<const Json> (none, `*`, `->`, get(), converts to one), so code that
// takes the answer of a request as a shared tree keeps working. A handle made from text keeps that
// text (moved in, never copied) until the tree is first asked for, builds the tree from it then
// (once, whichever thread asks) and drops the text; a handle nobody reads never builds a tree. Its
// outline (its first levels) can be read without the tree.
class LazyJson final {
public:
    LazyJson() = default;
    LazyJson(std::nullptr_t) {} // NOLINT: implicit, as a null shared pointer
    // A tree that is already built.
    template <class J>
    requires std::is_convertible_v<std::shared_ptr<J>, std::shared_ptr<const Json>> LazyJson(std::shared_ptr<J> tree)
        : LazyJson(std::shared_ptr<const Json>(std::move(tree)), 0)
    {}
    // JSON text that kit::json::parse reads (the caller has made sure of it); its tree is built on
    // the first read. Text that does not read after all gives a null tree. `outline`, when given,
    // is the text's outline (see outline()), read by the caller from the same text.
    static LazyJson fromText(std::string text, std::optional<Json> outline = std::nullopt);

    // How many levels below the root an outline keeps.
    static constexpr int kOutlineDepth = 2;
    // The value's outline: the root's members and theirs (an answer's "status", "msg", "data" and
    // the values directly in "data") as the tree holds them, lists and objects further down given
    // empty, so a reader of those few values needs no tree. Null for none. Taken from the handle's
    // own outline, or else from the tree.
    const Json& outline() const;

    explicit operator bool() const { return static_cast<bool>(state_); }
    // The tree (building it on the first read); null for none.
    const Json* get() const;
    const Json& operator*() const { return *get(); }
    const Json* operator->() const { return get(); }
    // The tree as a shared pointer (building it on the first read), which keeps it alive.
    operator std::shared_ptr<const Json>() const; // NOLINT: implicit, for completions that take one
    bool operator==(std::nullptr_t) const { return !state_; }

    // Whether the tree has been built (a value made from a tree always has).
    bool built() const;

private:
    struct State;
    LazyJson(std::shared_ptr<const Json> tree, int);
    std::shared_ptr<State> state_;
};

} // namespace kit
