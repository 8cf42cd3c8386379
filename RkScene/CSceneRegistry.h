// The script scenes that exist, by address, each with the serial it got when it was made.
#ifndef RKSCENE_CSCENEREGISTRY_H
#define RKSCENE_CSCENEREGISTRY_H

#include <cstdint>
#include <map>

namespace RkCxControl
{

class RkScene;

// Main thread only.
class CSceneRegistry
{
  public:
    static CSceneRegistry& Instance();

    void add(RkScene* pScene);
    void remove(RkScene* pScene);

    // The live scene at this address, or null; the address is looked up before it is taken as a scene.
    RkScene* find(const void* address) const;
    // Its serial, or 0 when no scene lives there. A scene made later at the same address has another one.
    uint64_t serialOf(const void* address) const;

  private:
    CSceneRegistry() = default;

    std::map<const void*, std::pair<RkScene*, uint64_t>> m_Scenes;
    uint64_t m_nLastSerial = 0;
};

} // namespace RkCxControl

#endif
