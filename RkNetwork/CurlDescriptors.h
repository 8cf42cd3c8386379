// The descriptors libcurl opens for a client's transfers, made close-on-exec: no child process inherits them.
#ifndef RKNETWORK_CURLDESCRIPTORS_H
#define RKNETWORK_CURLDESCRIPTORS_H

#include <curl/curl.h>

namespace RkNetwork
{

// A multi handle whose wake-up socket pair is close-on-exec; null when libcurl makes none.
CURLM* makeMultiHandle();

// The sockets of the handle's connections are made close-on-exec when they are opened.
void openSocketsCloseOnExec(CURL* handle);

} // namespace RkNetwork

#endif
