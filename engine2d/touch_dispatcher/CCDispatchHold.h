// Keeps the handlers of one dispatch, their delegates and what it walks alive until the dispatch has ended.
#ifndef ENGINE2D_CCDISPATCHHOLD_H
#define ENGINE2D_CCDISPATCHHOLD_H

#include <vector>

#include "CCObject.h"

namespace engine2d
{

// A delegate that drops itself (or is dropped by its last owner) from inside its handler is not freed
// under the dispatch. Delegates that are engine objects are retained whatever their keep operation does.
template <class Handler> class CCDispatchHold
{
  public:
    CCDispatchHold() = default;
    CCDispatchHold(const CCDispatchHold&) = delete;
    CCDispatchHold& operator=(const CCDispatchHold&) = delete;

    // Handlers go first: a handler's last release tells its delegate, which must still exist then.
    ~CCDispatchHold()
    {
        for (Handler* pHandler : m_handlers)
            pHandler->release();
        for (CCObject* pObject : m_objects)
            pObject->release();
    }

    void hold(const std::vector<Handler*>& handlers)
    {
        for (Handler* pHandler : handlers)
        {
            pHandler->retain();
            m_handlers.push_back(pHandler);
            if (CCObject* pObject = dynamic_cast<CCObject*>(pHandler->getDelegate()))
            {
                holdObject(pObject);
            }
        }
    }

    // Any other object the dispatch walks (the touch set and its touches).
    void holdObject(CCObject* pObject)
    {
        pObject->retain();
        m_objects.push_back(pObject);
    }

  private:
    std::vector<Handler*> m_handlers;
    std::vector<CCObject*> m_objects;
};

} // namespace engine2d

#endif
