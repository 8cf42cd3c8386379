// Text messages: the desktop cannot send any.
#include "CRkSMS.h"

namespace RkSystem
{

bool CRkSMS::canSendSMS()
{
    return false;
}

bool CRkSMS::sendSMS(const char*, const char*, bool)
{
    return false;
}

} // namespace RkSystem
