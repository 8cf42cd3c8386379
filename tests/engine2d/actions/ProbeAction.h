// An interval action that logs what its holder does to it: "<name> start", "<name> <t>" for each update,
// "<name> stop". Its reverse and its copies are probes too ("<name>'" for the reverse), so composites built
// from it can be followed through copies and reverses.
#ifndef ENGINE2D_TESTS_PROBE_ACTION_H
#define ENGINE2D_TESTS_PROBE_ACTION_H

#include <cstdio>
#include <string>
#include <vector>

#include "CCActionInterval.h"

namespace engine2d
{
namespace testing
{

using Log = std::vector<std::string>;

class ProbeAction : public CCActionInterval
{
  public:
    // Autoreleased.
    static ProbeAction* probe(const std::string& name, ccTime duration, Log* log)
    {
        ProbeAction* pProbe = new ProbeAction(name, log);
        pProbe->initWithDuration(duration);
        pProbe->autorelease();
        return pProbe;
    }

    void startWithTarget(CCNode* pTarget) override
    {
        CCActionInterval::startWithTarget(pTarget);
        m_log->push_back(m_name + " start");
    }
    void updateTarget(ccTime t) override
    {
        char text[32];
        snprintf(text, sizeof text, " %g", t);
        m_log->push_back(m_name + text);
    }
    void stop() override
    {
        m_log->push_back(m_name + " stop");
        CCActionInterval::stop();
    }
    CCActionInterval* reverse() override { return probe(m_name + "'", m_fDuration, m_log); }
    CCObject* copyWithZone(CCZone* pZone) override
    {
        CCCopyInto<ProbeAction> copy(pZone);
        CCActionInterval::copyWithZone(copy.zone());
        copy.object()->m_name = m_name;
        copy.object()->m_log = m_log;
        return copy.object();
    }

    const std::string& name() const { return m_name; }
    ProbeAction() : m_log(nullptr) {}

  private:
    ProbeAction(std::string name, Log* log) : m_name(std::move(name)), m_log(log) {}

    std::string m_name;
    Log* m_log;
};

} // namespace testing
} // namespace engine2d

#endif
