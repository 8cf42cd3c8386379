// The script menu items: the engine's four item kinds, each of which also calls a Lua function, named by
// the script, whenever it becomes selected.
#ifndef RKCONTROLS_RKMENUITEM_H
#define RKCONTROLS_RKMENUITEM_H

#include <string>

#include "CCMenuItem.h"
#include "CCScriptSupport.h"

namespace RkCxControl
{

template <class Base> class SelectedScriptItem : public Base
{
  public:
    // A null name clears it.
    virtual void registerSelectedScript(const char* name) { m_strSelectedScript = name ? name : ""; }

    // The base's selection, then the named function with the item (when a script engine is installed).
    void selected() override
    {
        Base::selected();
        engine2d::CCScriptEngineProtocol* engine =
            engine2d::CCScriptEngineManager::sharedScriptEngineManager()->getScriptEngine();
        if (engine && !m_strSelectedScript.empty())
        {
            // The function may register another name or remove the item.
            const std::string name = m_strSelectedScript;
            this->retain();
            engine->executeCallFuncN(name.c_str(), this);
            this->release();
        }
        this->m_bIsSelected = true;
    }

  private:
    std::string m_strSelectedScript;
};

class RKMenuItem : public SelectedScriptItem<engine2d::CCMenuItem>
{
};

class RKMenuItemLabel : public SelectedScriptItem<engine2d::CCMenuItemLabel>
{
};

class RKMenuItemImage : public SelectedScriptItem<engine2d::CCMenuItemImage>
{
};

class RKMenuItemSprite : public SelectedScriptItem<engine2d::CCMenuItemSprite>
{
};

} // namespace RkCxControl

#endif
