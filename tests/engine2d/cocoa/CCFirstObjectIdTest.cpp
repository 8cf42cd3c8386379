// The id counter of a fresh process: its own executable, so no other test made an object before.
#include <gtest/gtest.h>

#include "CCObject.h"

using engine2d::CCObject;

TEST(ObjectIds, FirstObjectOfTheRunHasIdOneAndIdsGrowByOne)
{
    CCObject* first = new CCObject();
    CCObject* second = new CCObject();
    EXPECT_EQ(first->getObjectId(), 1u);
    EXPECT_EQ(second->getObjectId(), 2u);
    first->release();
    second->release();
}
