// What the update screen calls once the resource update is over.
#ifndef UPDATEUI_CUPDATEFINISHCALLBACK_H
#define UPDATEUI_CUPDATEFINISHCALLBACK_H

namespace RkKel
{

class CUpdateFinishCallback
{
  public:
    virtual void finish() = 0;

  protected:
    ~CUpdateFinishCallback() = default;
};

} // namespace RkKel

#endif
