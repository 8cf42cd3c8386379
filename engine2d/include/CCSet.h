// A retaining set of objects in pointer order; touch sets travel in it.
#ifndef ENGINE2D_CC_SET_H
#define ENGINE2D_CC_SET_H

#include <set>

#include "CCObject.h"

namespace engine2d
{

typedef std::set<CCObject*>::iterator CCSetIterator;

class CCSet : public CCObject
{
  public:
    CCSet();
    // The same members, each retained once more.
    CCSet(const CCSet& rSetObject);
    ~CCSet() override;

    // New sets made by the copy constructor, owned by the caller.
    CCSet* copy();
    CCSet* mutableCopy();

    int count() const;
    // Null and existing members are ignored.
    void addObject(CCObject* pObject);
    void removeObject(CCObject* pObject);
    bool containsObject(CCObject* pObject) const;
    // The member with the lowest address, null for an empty set.
    CCObject* anyObject() const;

    CCSetIterator begin();
    CCSetIterator end();

    CCSet& operator=(const CCSet&) = delete;

  private:
    std::set<CCObject*>* m_pSet;
};

} // namespace engine2d

#endif
