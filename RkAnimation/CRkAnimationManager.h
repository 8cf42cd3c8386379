// Loads each sprite animation once and hands out sprites on it.
#ifndef RKANIMATION_CRKANIMATIONMANAGER_H
#define RKANIMATION_CRKANIMATIONMANAGER_H

#include <map>
#include <string>

namespace RkAnimation
{

class CRkAniGroup;
class CCRkSprite;

class CRkAnimationManager
{
  public:
    static CRkAnimationManager* GetInstance();

    // A new autoreleased sprite on the group of that name, loaded on first use; null for a null name or a
    // file that is missing or broken (the group is not kept, so the next call tries the file again).
    CCRkSprite* LoadSprite(const char* name);
    // Drops the manager's reference; sprites on the group keep it alive.
    void UnLoadSprite(const char* name);
    void ReleaseAllAniGroup();

    bool isLoaded(const std::string& name) const { return m_Groups.count(name) != 0; }

  private:
    CRkAnimationManager() = default;

    std::map<std::string, CRkAniGroup*> m_Groups;
};

} // namespace RkAnimation

#endif
