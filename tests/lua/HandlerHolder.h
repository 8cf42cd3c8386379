// A small bound class for the reference-id tests: keeps the id of a Lua function handler.
#ifndef TESTS_LUA_HANDLER_HOLDER_H
#define TESTS_LUA_HANDLER_HOLDER_H

#include "ScriptApiSupport.h"

namespace refidtest
{

class HandlerHolder
{
  public:
    void registerHandler(LUA_FUNCTION handler) { m_nHandler = handler; }
    int getHandler() const { return m_nHandler; }

  private:
    int m_nHandler = 0;
};

} // namespace refidtest

#endif
