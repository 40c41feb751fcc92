/*
 * Logs the message, flushes stderr because abort need not, then aborts.
 */
#include "kit/base/Fatal.h"

#include <cstdio>
#include <cstdlib>

#include "kit/base/Log.h"

namespace kit {

void fatal(std::string_view message)
{
    log::error(message);
    std::fflush(stderr);
    std::abort();
}

} // namespace kit
