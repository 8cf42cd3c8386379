// Text messages: the desktop cannot send any.
#ifndef RKSYSTEM_CRKSMS_H
#define RKSYSTEM_CRKSMS_H

namespace RkSystem
{

class CRkSMS
{
  public:
    static bool canSendSMS();
    static bool sendSMS(const char* to, const char* text, bool flag);
};

} // namespace RkSystem

#endif
