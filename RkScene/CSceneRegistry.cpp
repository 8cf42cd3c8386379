// The script scenes that exist, by address, each with the serial it got when it was made.
#include "CSceneRegistry.h"

namespace RkCxControl
{

CSceneRegistry& CSceneRegistry::Instance()
{
    // Kept for the life of the process: scenes that outlive static destruction still remove themselves.
    static CSceneRegistry* registry = new CSceneRegistry();
    return *registry;
}

void CSceneRegistry::add(RkScene* pScene)
{
    m_Scenes[pScene] = {pScene, ++m_nLastSerial};
}

void CSceneRegistry::remove(RkScene* pScene)
{
    m_Scenes.erase(pScene);
}

RkScene* CSceneRegistry::find(const void* address) const
{
    auto found = m_Scenes.find(address);
    return found == m_Scenes.end() ? nullptr : found->second.first;
}

uint64_t CSceneRegistry::serialOf(const void* address) const
{
    auto found = m_Scenes.find(address);
    return found == m_Scenes.end() ? 0 : found->second.second;
}

} // namespace RkCxControl
