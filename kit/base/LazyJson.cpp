/*
 * Backs a shared JSON value with one State that all copies of a handle point to, so a tree or
 * outline made through one copy is seen by the others. Two once flags guard the two lazily filled
 * fields: reading the outline may force the tree, while the tree never needs the outline. What a
 * handle is given at creation is stored and its flag spent before anyone can read it.
 */
#include "kit/base/LazyJson.h"

#include <atomic>
#include <mutex>

namespace kit {

struct LazyJson::State {
    std::once_flag once;
    std::atomic<bool> built{false};
    std::string text;
    std::shared_ptr<const Json> tree;
    std::once_flag outlineOnce;
    std::optional<Json> outline;
};

namespace {

// Scalars are copied at any depth, structured values are cut to empty ones at depth 0: with depth
// 1, {"a":{"b":1},"c":2} gives {"a":{},"c":2}.
Json lazyJsonOutline(const Json& value, int depth)
{
    if (!value.is_structured())
        return value;
    Json out = value.is_array() ? Json::array() : Json::object();
    if (depth <= 0)
        return out;
    if (value.is_array()) {
        for (const Json& element : value)
            out.push_back(lazyJsonOutline(element, depth - 1));
    } else {
        for (const auto& [key, member] : value.items())
            out[key] = lazyJsonOutline(member, depth - 1);
    }
    return out;
}

} // namespace

LazyJson::LazyJson(std::shared_ptr<const Json> tree, int)
{
    if (!tree)
        return;
    state_ = std::make_shared<State>();
    state_->tree = std::move(tree);
    // Spends the flag with an empty call; otherwise the first get() would parse the empty text and
    // replace the tree.
    std::call_once(state_->once, [] {});
    state_->built.store(true, std::memory_order_release);
}

LazyJson LazyJson::fromText(std::string text, std::optional<Json> outline)
{
    LazyJson value;
    value.state_ = std::make_shared<State>();
    value.state_->text = std::move(text);
    if (outline) {
        value.state_->outline = std::move(outline);
        std::call_once(value.state_->outlineOnce, [] {});
    }
    return value;
}

const Json& LazyJson::outline() const
{
    static const Json none;
    if (!state_)
        return none;
    State& state = *state_;
    // get() runs under the other flag, so nesting the two calls cannot deadlock.
    std::call_once(state.outlineOnce, [this, &state] { state.outline = lazyJsonOutline(*get(), kOutlineDepth); });
    return *state.outline;
}

const Json* LazyJson::get() const
{
    if (!state_)
        return nullptr;
    State& state = *state_;
    std::call_once(state.once, [&state] {
        std::optional<Json> tree = json::parseInPlace(state.text);
        // A failed parse stores a default Json, so the pointer is still non-null.
        state.tree = std::make_shared<const Json>(tree ? std::move(*tree) : Json());
        std::string().swap(state.text);
        state.built.store(true, std::memory_order_release);
    });
    return state.tree.get();
}

LazyJson::operator std::shared_ptr<const Json>() const
{
    if (!get())
        return nullptr;
    return state_->tree;
}

bool LazyJson::built() const
{
    return state_ && state_->built.load(std::memory_order_acquire);
}

} // namespace kit
