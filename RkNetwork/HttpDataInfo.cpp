// The settings alone, so that a reader of them (the web page window) does not bring in the HTTP client.
#include "HttpDataInfo.h"

namespace RkNetwork
{

HttpDataInfo g_HttpDataInfo;

} // namespace RkNetwork
