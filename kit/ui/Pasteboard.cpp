/*
 * Holds the one process-wide pasteboard, which is built on first use.
 */
#include "kit/ui/Pasteboard.h"

namespace kit {

Pasteboard& Pasteboard::generalPasteboard()
{
    static Pasteboard pasteboard;
    return pasteboard;
}

} // namespace kit
