// Reference counts, autorelease pools, the pool stack and the copy protocol.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCAutoreleasePool.h"
#include "CCObject.h"

using namespace engine2d;

namespace
{

// Counts destructions, and can run an action while it dies.
class Probe : public CCObject
{
  public:
    // The action is a plain function pointer, so a lambda passed here cannot capture anything.
    // Tests whose action needs the counter therefore make it static. The counter must outlive the
    // probe.
    explicit Probe(int* pDeaths, void (*onDeath)(Probe*) = nullptr) : m_pDeaths(pDeaths), m_onDeath(onDeath)
    {
    }
    // Counts first and then runs the action. At that moment the reference count is already 0, but
    // the probe's own fields are still valid because its destructor body is still running.
    ~Probe() override
    {
        ++*m_pDeaths;
        if (m_onDeath)
            m_onDeath(this);
    }
    // Gives the action a second object to reach, since it receives nothing but the dying probe.
    // Not retained.
    CCObject* m_pOther = nullptr;

  private:
    int* m_pDeaths;
    void (*m_onDeath)(Probe*);
};

// A copyable class: each level copies its fields into the zone's target.
class Point3 : public CCObject
{
  public:
    int x = 0;
    // Fills the zone's target when a caller supplies one, so a subclass can create the object and
    // let this level copy its own fields into it. Without a target it creates the object itself.
    // The cast relies on the target being a Point3 or derived from it.
    CCObject* copyWithZone(CCZone* pZone) override
    {
        Point3* pCopy =
            (pZone && pZone->m_pCopyTarget) ? static_cast<Point3*>(pZone->m_pCopyTarget) : new Point3();
        pCopy->x = x;
        return pCopy;
    }
};

// Returns what the action printed to stdout. The flush pushes buffered text out before the capture
// ends, or late messages would be missing.
std::string capture(void (*action)())
{
    testing::internal::CaptureStdout();
    action();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

class PoolTest : public ::testing::Test
{
  protected:
    // Each test starts on a stack with exactly one empty pool.
    void SetUp() override
    {
        CCPoolManager* manager = CCPoolManager::getInstance();
        // The returned pool is not used. The call and the finalize after it leave the single empty
        // pool that the death counts in these tests start from.
        manager->getCurReleasePool();
        manager->finalize();
    }
};

} // namespace

TEST(Object, NewObjectHasOneReferenceAndIdsAreConsecutive)
{
    CCObject* a = new CCObject();
    CCObject* b = new CCObject();
    // Holds because no other object is created between the two.
    EXPECT_EQ(b->getObjectId(), a->getObjectId() + 1);
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_TRUE(a->isSingleRefrence());
    EXPECT_FALSE(a->isPoolManaged());
    a->retain();
    EXPECT_EQ(a->retainCount(), 2u);
    EXPECT_FALSE(a->isSingleRefrence());
    EXPECT_TRUE(a->isEqual(a));
    EXPECT_FALSE(a->isEqual(b));
    a->release();
    a->release();
    b->release();
}

TEST(Object, ReleaseToZeroDestroys)
{
    int deaths = 0;
    Probe* probe = new Probe(&deaths);
    probe->retain();
    probe->release();
    EXPECT_EQ(deaths, 0);
    probe->release();
    EXPECT_EQ(deaths, 1);
}

TEST(Object, RetainOrReleaseWhileDyingIsLoggedAndRefused)
{
    // Static so that the captureless lambdas can reach it.
    static int deaths = 0;
    std::string out = capture(
        []
        {
            Probe* probe = new Probe(&deaths,
                                     [](Probe* self)
                                     {
                                         // The count is 0 by now, so retain fails its check. The
                                         // release after it must be refused too, or the object
                                         // would be destroyed a second time.
                                         self->retain();
                                         self->release();
                                     });
            probe->release();
        });
    EXPECT_EQ(deaths, 1);
    EXPECT_NE(
        out.find(
            "Engine2d: check failed: m_uRefrence > 0, file engine2d/cocoa/CCObject.cpp, function retain"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("function release"), std::string::npos) << out;
}

TEST(Object, CopyOfUncopyableClassIsNullAndCopyableClassCopiesFields)
{
    CCObject* plain = new CCObject();
    // A class without copy support answers null, so the result of copy() has to be checked before
    // use.
    EXPECT_EQ(plain->copy(), nullptr);
    plain->release();

    Point3* point = new Point3();
    point->x = 7;
    Point3* copied = static_cast<Point3*>(point->copy());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, point);
    EXPECT_EQ(copied->x, 7);
    EXPECT_EQ(copied->retainCount(), 1u);
    // The copy belongs to the caller with one reference and sits in no pool, hence the explicit
    // release.
    EXPECT_FALSE(copied->isPoolManaged());
    copied->release();
    point->release();
}

TEST_F(PoolTest, AutoreleaseKeepsTheCountAndTheDrainReleases)
{
    int deaths = 0;
    Probe* probe = new Probe(&deaths);
    // Returns the object itself, so the call can be chained onto its creation.
    EXPECT_EQ(probe->autorelease(), probe);
    // The pool takes over the caller's reference instead of adding one, so the count stays at 1
    // and the drain brings it to 0.
    EXPECT_EQ(probe->retainCount(), 1u);
    EXPECT_TRUE(probe->isPoolManaged());
    CCPoolManager::getInstance()->pop();
    EXPECT_EQ(deaths, 1);
}

TEST_F(PoolTest, RetainedObjectSurvivesTheDrainUnmarked)
{
    int deaths = 0;
    Probe* probe = new Probe(&deaths);
    probe->autorelease();
    // Now 2: one reference owned by the pool, one by the test. The drain takes the first.
    probe->retain();
    CCPoolManager::getInstance()->pop();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(probe->retainCount(), 1u);
    // Leaving the pool also clears the mark, so the object can be autoreleased again later.
    EXPECT_FALSE(probe->isPoolManaged());
    probe->release();
    EXPECT_EQ(deaths, 1);
}

TEST_F(PoolTest, ObjectAutoreleasedTwiceIsReleasedTwice)
{
    int deaths = 0;
    Probe* probe = new Probe(&deaths);
    // Each autorelease hands over one reference, so two of them need a count of 2. The drain then
    // releases twice and the object dies once.
    probe->retain();
    probe->autorelease();
    probe->autorelease();
    EXPECT_EQ(probe->retainCount(), 2u);
    CCPoolManager::getInstance()->pop();
    EXPECT_EQ(deaths, 1);
}

TEST_F(PoolTest, PopKeepsTheBottomPoolAndRemovesUpperOnes)
{
    CCPoolManager* manager = CCPoolManager::getInstance();
    CCAutoreleasePool* bottom = manager->getCurReleasePool();
    manager->pop();
    // Popping the last pool drains it but leaves it on the stack, so there is still a pool for
    // later autoreleases.
    EXPECT_EQ(manager->getCurReleasePool(), bottom);

    int deaths = 0;
    Probe* older = new Probe(&deaths);
    older->autorelease();
    manager->push();
    CCAutoreleasePool* top = manager->getCurReleasePool();
    EXPECT_NE(top, bottom);
    Probe* newer = new Probe(&deaths);
    newer->autorelease();
    manager->pop();
    // older sits in the bottom pool and has to wait for a pop that reaches it.
    EXPECT_EQ(deaths, 1) << "only the top pool drains";
    EXPECT_EQ(manager->getCurReleasePool(), bottom);
    manager->pop();
    EXPECT_EQ(deaths, 2);
}

TEST_F(PoolTest, ObjectKilledByExtraReleasesLeavesItsPoolsClean)
{
    CCPoolManager* manager = CCPoolManager::getInstance();
    int deaths = 0;
    Probe* probe = new Probe(&deaths);
    // Two retains make 3 references, one for each of the three pool entries made below.
    probe->retain();
    probe->retain();
    probe->autorelease(); // in the bottom pool
    manager->push();
    probe->autorelease(); // and twice in the top pool
    probe->autorelease();
    // The count goes from 3 to 0 while three entries still point at the object, one in the bottom
    // pool and two in the top one. Its death has to take them out of both pools.
    for (int i = 0; i < 3; ++i)
        probe->release(); // a script releases what the pools own: it dies while in both pools
    EXPECT_EQ(deaths, 1);
    manager->pop(); // neither drain may touch the dead object
    manager->pop();
    EXPECT_EQ(deaths, 1);
}

TEST_F(PoolTest, DrainSurvivesObjectsKilledOrAutoreleasedByADestructor)
{
    static int deaths = 0;
    // The static survives the test, so it is set back for a repeated run in the same process.
    deaths = 0;
    // The first entry's destructor over-releases the second entry and autoreleases a third object.
    Probe* victim = new Probe(&deaths);
    Probe* killer = new Probe(&deaths,
                              [](Probe* self)
                              {
                                  // The victim's one reference belongs to the pool, so this
                                  // release kills it while its entry is still waiting in the
                                  // running drain. The drain must skip that entry.
                                  self->m_pOther->release();
                                  (new Probe(&deaths))->autorelease();
                              });
    killer->m_pOther = victim;
    // Added first and so drained first; the victim has to be still pending when the killer's
    // destructor runs.
    killer->autorelease();
    victim->autorelease();
    CCPoolManager::getInstance()->pop();
    EXPECT_EQ(deaths, 2) << "the object autoreleased mid-drain waits for the next drain";
    CCPoolManager::getInstance()->pop();
    EXPECT_EQ(deaths, 3);
}

TEST_F(PoolTest, ManyEntriesAreReleasedOnceEachFrameAfterFrame)
{
    CCPoolManager* manager = CCPoolManager::getInstance();
    int deaths = 0;
    // More entries than a megabyte of pointers: the storage grows from the heap into a mapping.
    const int kCount = 200000;
    // The second frame fills the same pool again, after it has grown and been drained once.
    for (int frame = 0; frame < 2; ++frame)
    {
        std::vector<Probe*> probes;
        for (int i = 0; i < kCount; ++i)
        {
            probes.push_back(new Probe(&deaths));
            probes.back()->autorelease();
        }
        Probe* kept = probes[kCount / 2];
        // Takes an entry out of the middle and returns its reference without releasing it, so the
        // drain kills 199999 objects and the last one dies by the release below.
        manager->removeObject(kept);
        EXPECT_FALSE(kept->isPoolManaged());
        manager->pop();
        EXPECT_EQ(deaths, (frame + 1) * kCount - 1);
        kept->release();
        EXPECT_EQ(deaths, (frame + 1) * kCount);
    }
}

TEST_F(PoolTest, ObjectAutoreleasedWhileDyingIsLoggedAndStaysOutOfThePool)
{
    static int deaths = 0;
    deaths = 0;
    std::string out = capture(
        []
        {
            // Both refusals are logged: retain sees a count of 0, and addObject then finds no more
            // than 1. A live object would read at least 2 after that retain.
            Probe* probe = new Probe(&deaths, [](Probe* self) { self->autorelease(); });
            probe->release();
            CCPoolManager::getInstance()->pop(); // must not release the dead object
        });
    EXPECT_EQ(deaths, 1);
    EXPECT_NE(out.find("m_uRefrence > 0, file engine2d/cocoa/CCObject.cpp, function retain"),
              std::string::npos)
        << out;
    EXPECT_NE(
        out.find("pObject->m_uRefrence > 1, file engine2d/cocoa/CCAutoreleasePool.cpp, function addObject"),
        std::string::npos)
        << out;
}

TEST_F(PoolTest, ScriptMadePoolTakesOverOneReference)
{
    int deaths = 0;
    CCAutoreleasePool* pool = new CCAutoreleasePool();
    Probe* kept = new Probe(&deaths);
    Probe* taken = new Probe(&deaths);
    // The pool takes over the reference from new, so kept stays at 1 and the test must not release
    // it while the pool holds it.
    pool->addObject(kept);
    pool->addObject(taken);
    EXPECT_EQ(kept->retainCount(), 1u);
    pool->removeObject(kept); // back to the caller, not released
    // Releases what is still inside, which is taken alone, as kept was removed before.
    pool->clear();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->retainCount(), 1u);
    Probe* left = new Probe(&deaths);
    pool->addObject(left);
    pool->release(); // destroying a pool releases what it still holds
    EXPECT_EQ(deaths, 2);
    kept->release();
}

TEST_F(PoolTest, RefusedCallsChangeNothing)
{
    std::string out = capture(
        []
        {
            CCPoolManager manager; // a script-made manager with no pool
            CCObject* object = new CCObject();
            // This manager has a stack of its own, separate from the shared instance, and no pool
            // on it; removing and popping must be refused without touching the object.
            manager.removeObject(object);
            manager.pop();
            CCPoolManager::getInstance()->getCurReleasePool()->addObject(nullptr);
            EXPECT_EQ(object->retainCount(), 1u);
            object->release();
        });
    EXPECT_NE(out.find("check failed: m_pCurReleasePool"), std::string::npos) << out;
    EXPECT_NE(out.find("check failed: pObject"), std::string::npos) << out;
}

TEST(PoolManager, AutoreleaseWithEmptyStackPushesAPool)
{
    CCPoolManager manager;
    CCObject* object = new CCObject();
    // The empty stack gets a pool first, which then takes over the one reference. That is why the
    // test does not release the object.
    manager.addObject(object);
    ASSERT_NE(manager.getCurReleasePool(), nullptr);
    EXPECT_TRUE(object->isPoolManaged());
    // The manager's destructor drains its pools.
}
