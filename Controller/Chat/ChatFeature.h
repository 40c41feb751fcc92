#pragma once

// The chat feature's one front door, called once at start-up: it connects the IM parser to the
// chat red dot and registers the chat screens' routes (Model/Routes/ChatRoutes.h).
namespace ChatFeature {

void registerFeature();

} // namespace ChatFeature
