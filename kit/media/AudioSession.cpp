/*
 * Holds the one session, built on first use, shared process-wide.
 */
#include "kit/media/AudioSession.h"

namespace kit::media {

AudioSession& AudioSession::sharedInstance()
{
    static AudioSession session;
    return session;
}

} // namespace kit::media
