// Loads each sprite animation once and hands out sprites on it.
#include "CRkAnimationManager.h"

#include "CCRkSprite.h"
#include "CRkAniGroup.h"

namespace RkAnimation
{

// Keeps one reference to each loaded group under its name, so a later LoadSprite with that name
// builds a new sprite on the same group instead of reading the file again. The unload calls give
// these references back.
CRkAnimationManager* CRkAnimationManager::GetInstance()
{
    static CRkAnimationManager manager;
    return &manager;
}

CCRkSprite* CRkAnimationManager::LoadSprite(const char* name)
{
    if (name == nullptr)
        return nullptr;
    auto found = m_Groups.find(name);
    if (found != m_Groups.end())
        return CCRkSprite::node(found->second);
    CRkAniGroup* group = new CRkAniGroup();
    if (!group->Load(name))
    {
        // Drops the group's only reference; it has not reached the map yet.
        group->release();
        return nullptr;
    }
    m_Groups[name] = group;
    return CCRkSprite::node(group);
}

void CRkAnimationManager::UnLoadSprite(const char* name)
{
    if (name == nullptr)
        return;
    auto found = m_Groups.find(name);
    if (found == m_Groups.end())
        return;
    // Released first, because the erase destroys the entry that holds the pointer.
    found->second->release();
    m_Groups.erase(found);
}

void CRkAnimationManager::ReleaseAllAniGroup()
{
    for (auto& entry : m_Groups)
        entry.second->release();
    m_Groups.clear();
}

} // namespace RkAnimation
