// Text receivers still alive at exit: a field left in the autorelease pool is released by the pool
// manager's static destructor, which runs after every static made later, so possibly after the
// dispatcher's. Run under ASan, the program's exit shows any read of a destroyed dispatcher.
#include <gtest/gtest.h>

#include "CCAutoreleasePool.h"
#include "CCIMEDispatcher.h"
#include "CCObject.h"

namespace engine2d
{
namespace
{

class PooledField : public CCObject, public CCIMEDelegate
{
  protected:
    bool canAttachWithIME() override { return true; }
};

TEST(IMEExitOrderTest, AFieldLeftInThePoolOutlivesTheFirstUseOfTheDispatcher)
{
    // The pool manager comes first, as the director makes it before any text field exists.
    CCPoolManager::getInstance()->push();
    PooledField* field = new PooledField();
    field->autorelease();
    EXPECT_TRUE(field->attachWithIME());
    EXPECT_TRUE(CCIMEDispatcher::sharedDispatcher()->hasAttachedDelegate());
    // Left in the pool on purpose: the pool manager releases it after main returns.
}

} // namespace
} // namespace engine2d
