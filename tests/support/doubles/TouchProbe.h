// A touch delegate that logs every call as "name:operation" and can run a test's code inside each call.
#ifndef ENGINE2D_TESTS_TOUCH_PROBE_H
#define ENGINE2D_TESTS_TOUCH_PROBE_H

#include <functional>
#include <string>
#include <vector>

#include "CCObject.h"
#include "CCSet.h"
#include "CCTouchDelegateProtocol.h"

namespace engine2d
{
namespace testing
{

class TouchProbe : public CCObject, public CCTouchDelegate
{
  public:
    // A retaining probe is kept alive by the dispatcher, as a layer is; a plain one is not.
    TouchProbe(std::string name, std::vector<std::string>& log, bool bRetains = true)
        : name(std::move(name)), m_log(log), m_bRetains(bRetains)
    {
    }

    std::string name;
    bool claims = false;
    int keeps = 0;
    int destroys = 0;
    CCSet* lastSet = nullptr;
    // Runs inside every delegate call with the phase number.
    std::function<void(int phase)> onCall;

    void keep() override
    {
        ++keeps;
        if (m_bRetains)
            retain();
    }
    void destroy() override
    {
        ++destroys;
        if (m_bRetains)
            release();
    }

    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        single("began", CCTOUCHBEGAN);
        return claims;
    }
    void ccTouchMoved(CCTouch*, CCEvent*) override { single("moved", CCTOUCHMOVED); }
    void ccTouchEnded(CCTouch*, CCEvent*) override { single("ended", CCTOUCHENDED); }
    void ccTouchCancelled(CCTouch*, CCEvent*) override { single("cancelled", CCTOUCHCANCELLED); }
    void ccTouchesBegan(CCSet* pSet, CCEvent*) override { set("touchesBegan", pSet, CCTOUCHBEGAN); }
    void ccTouchesMoved(CCSet* pSet, CCEvent*) override { set("touchesMoved", pSet, CCTOUCHMOVED); }
    void ccTouchesEnded(CCSet* pSet, CCEvent*) override { set("touchesEnded", pSet, CCTOUCHENDED); }
    void ccTouchesCancelled(CCSet* pSet, CCEvent*) override
    {
        set("touchesCancelled", pSet, CCTOUCHCANCELLED);
    }

  private:
    void single(const char* operation, int phase)
    {
        m_log.push_back(name + ":" + operation);
        if (onCall)
            onCall(phase);
    }
    // Sets are logged with their size: "name:touchesBegan/2".
    void set(const char* operation, CCSet* pSet, int phase)
    {
        lastSet = pSet;
        m_log.push_back(name + ":" + operation + "/" + std::to_string(pSet->count()));
        if (onCall)
            onCall(phase);
    }

    std::vector<std::string>& m_log;
    bool m_bRetains;
};

} // namespace testing
} // namespace engine2d

#endif
