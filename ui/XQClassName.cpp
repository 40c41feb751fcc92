/*
 * Leaves the naming to kit and returns its text unchanged.
 */
#include "ui/XQClassName.h"

#include "kit/base/Text.h"

std::string XQClassName(const std::type_info& type)
{
    return kit::typeName(type);
}
