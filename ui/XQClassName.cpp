#include "ui/XQClassName.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

std::string XQClassName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    if (status != 0 || !demangled)
        return type.name();
    return demangled.get();
}
