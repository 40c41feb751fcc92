#include "ui/XQInternalInconsistency.h"

#include <cstdio>
#include <cstdlib>

void XQInternalInconsistency(const std::string& reason)
{
    std::fprintf(stderr, "internal inconsistency: %s\n", reason.c_str());
    std::fflush(stderr);
    std::abort();
}
