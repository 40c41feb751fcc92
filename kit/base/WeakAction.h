#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace kit {

// A handler that calls `method` on `owner` while the owner lives and does nothing once it is gone,
// without keeping it alive: the target-action form for a control, gesture or timer held by the
// owner's own views.
//
//     button->addTarget(kit::weakAction(self, &XQSellDetailViewController::enterShare),
//                       kit::ControlEvents::touchUpInside);
//
// The method's arguments, if any, are those the caller passes to the handler.
//
// An owner held as one of its bases (the `weak_from_this()` of a view or screen class) is taken as
// the method's class: the method is called only while the owner lives and is of that class.
template <class Owner, class Class, class Result, class... Args>
    requires std::is_base_of_v<Class, Owner>
auto weakAction(std::weak_ptr<Owner> owner, Result (Class::*method)(Args...))
{
    return [owner = std::move(owner), method](Args... args) {
        if (auto self = owner.lock())
            ((*self).*method)(std::forward<Args>(args)...);
    };
}

template <class Owner, class Class, class Result, class... Args>
    requires(std::is_base_of_v<Owner, Class> && !std::is_base_of_v<Class, Owner>)
auto weakAction(std::weak_ptr<Owner> owner, Result (Class::*method)(Args...))
{
    return [owner = std::move(owner), method](Args... args) {
        if (auto self = std::dynamic_pointer_cast<Class>(owner.lock()))
            ((*self).*method)(std::forward<Args>(args)...);
    };
}

template <class Owner, class Class, class Result, class... Args>
auto weakAction(const std::shared_ptr<Owner>& owner, Result (Class::*method)(Args...))
{
    return weakAction(std::weak_ptr<Owner>(owner), method);
}

} // namespace kit
