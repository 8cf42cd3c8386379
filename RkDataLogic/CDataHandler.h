// Native receiver of a request's progress and outcome (the script road uses the callback instead).
#ifndef RKDATALOGIC_CDATAHANDLER_H
#define RKDATALOGIC_CDATAHANDLER_H

namespace RkSystem
{
class CStream;
}

namespace RkDataLogic
{

// Reasons handed to OnFailed.
enum
{
    reNetFailed = 0,
    reNetTimeOut = 1
};

class CDataHandler
{
  public:
    CDataHandler() : m_nTag(kLiveTag) {}
    virtual ~CDataHandler() { m_nTag = 0; }

    // The body belongs to the request: read it only during the call.
    virtual bool OnDone(unsigned int /*id*/, RkSystem::CStream* /*body*/, void* /*param*/) { return false; }
    virtual bool OnProgress(unsigned int /*id*/, int /*progress*/, void* /*param*/) { return false; }
    virtual bool OnFailed(unsigned int /*id*/, int /*reason*/) { return false; }

    bool IsValid() const { return m_nTag == kLiveTag; }

  private:
    static const unsigned int kLiveTag = 0x0A08A0E3;
    unsigned int m_nTag;
};

} // namespace RkDataLogic

#endif
