/*
 * Keeps a per-thread stack of the address ranges now under construction, so that code can ask
 * whether an address lies in one of them. The scope pushes its range before the constructor runs
 * and pops it afterwards, also when the constructor throws.
 */
#include "kit/base/Create.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/base/Fatal.h"
#include "kit/base/Text.h"

namespace kit {

namespace {

struct Range {
    const char* begin;
    const char* end;
};

// The objects create is constructing on this thread, outermost first (a constructor may create
// other objects while it runs).
std::vector<Range>& ranges()
{
    thread_local std::vector<Range> stack;
    return stack;
}

std::string className(const std::type_info& type)
{
    return typeName(type);
}

} // namespace

Creation::Scope::Scope(const void* begin, std::size_t size)
{
    const char* b = static_cast<const char*>(begin);
    ranges().push_back({b, b + size});
}

Creation::Scope::~Scope()
{
    ranges().pop_back();
}

bool Creation::isCreating(const void* address)
{
    const char* a = static_cast<const char*>(address);
    const auto& stack = ranges();
    // The end is exclusive. Enclosing ranges are searched too, so a base or member at an inner
    // address is found.
    return std::any_of(stack.begin(), stack.end(), [a](const Range& r) { return a >= r.begin && a < r.end; });
}

void Creation::requireCreating(const void* address, const char* kind)
{
    if (isCreating(address))
        return;
    fatal(std::string("a ") + kind + " was made outside kit::create: make it with kit::create<T>(...)");
}

void Creation::fail(const char* message, const std::type_info& type)
{
    fatal(className(type) + ": " + message);
}

} // namespace kit
