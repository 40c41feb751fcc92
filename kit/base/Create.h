#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <typeinfo>
#include <utility>

namespace kit {

// Making objects that wire themselves: views, layers, view controllers and every class derived
// from them, in kit and in the application.
//
// There is one way: kit::create<T>(arguments...). It makes the shared pointer first, with the
// arguments passed to T's constructor, and then runs the object's set-up hook, `setup()`. Only from
// then on do weak_from_this() and shared_from_this() hold the object, does addSubview record the
// superview and can a stored closure reach the object through a weak pointer; so a constructor
// stores its arguments and plain values, and every piece of wiring happens in setup(). No caller
// ever sees an object whose set-up has not run.
//
// A class that overrides setup() calls its base's setup() first, so each level of a class chain is
// set up exactly once, base before derived; the root (View, Layer, ViewController) stops the
// program when its own setup() is not reached, or is reached twice.
//
// Such classes keep their constructors protected and name `friend class kit::Creation;`, so that
// std::make_shared or new of them does not compile anywhere else. The roots also refuse, at run
// time, an object that was not made by create (a test's local class with a public constructor).
class Creation {
public:
    Creation() = delete;

    // Whether `address` lies inside an object that create is constructing on this thread.
    static bool isCreating(const void* address);
    // Stops the program unless create is constructing the object at `address`; `kind` names the
    // root class for the message.
    static void requireCreating(const void* address, const char* kind);
    // Stops the program with `message` and the object's class name.
    [[noreturn]] static void fail(const char* message, const std::type_info& type);

private:
    template <class T, class... Args> friend std::shared_ptr<T> create(Args&&... args);

    // Marks [begin, begin + size) as under construction for as long as it lives.
    class Scope {
    public:
        Scope(const void* begin, std::size_t size);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // Allocates the object and its control block together, like make_shared, and constructs the
    // object from here, where T's protected constructors are reachable.
    template <class T> struct Allocator {
        using value_type = T;
        Allocator() = default;
        template <class U> Allocator(const Allocator<U>&) noexcept {}
        T* allocate(std::size_t n) { return std::allocator<T>{}.allocate(n); }
        void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>{}.deallocate(p, n); }
        template <class U, class... Args> void construct(U* p, Args&&... args)
        {
            Creation::construct(p, std::forward<Args>(args)...);
        }
        template <class U> bool operator==(const Allocator<U>&) const noexcept { return true; }
    };

    template <class U, class... Args> static void construct(U* p, Args&&... args)
    {
        Scope scope(p, sizeof(U));
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    // Runs the set-up hook of a view, layer or controller; other classes have none.
    template <class T> static void finish(T& object)
    {
        if constexpr (requires { object.runSetup(); })
            object.runSetup();
    }
};

// Makes a T from `args` in a shared pointer, then runs its set-up hook.
template <class T, class... Args> std::shared_ptr<T> create(Args&&... args)
{
    auto object = std::allocate_shared<T>(Creation::Allocator<T>{}, std::forward<Args>(args)...);
    Creation::finish(*object);
    return object;
}

// `self` as a shared pointer of its own class: `kit::sharedFrom(this)` in a member of a class that
// derives from std::enable_shared_from_this through a root (View, Layer, ViewController ...), in
// place of a static_pointer_cast of shared_from_this(). Valid only once create has returned the
// object (in setup() and later), like shared_from_this() itself.
template <class T> std::shared_ptr<T> sharedFrom(T* self)
{
    return std::static_pointer_cast<T>(self->shared_from_this());
}

} // namespace kit
