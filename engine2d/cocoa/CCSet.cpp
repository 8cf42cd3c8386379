// The retaining object set.
#include "CCSet.h"

namespace engine2d
{

// Holds each member once and owns one reference to it. That reference is taken when a pointer
// first enters, or when the whole set is copied, and given back on removal or destruction.
// Iteration follows pointer order, not insertion order.
CCSet::CCSet() : m_pSet(new std::set<CCObject*>()) {}

CCSet::CCSet(const CCSet& rSetObject) : CCObject(), m_pSet(new std::set<CCObject*>(*rSetObject.m_pSet))
{
    for (CCObject* pObject : *m_pSet)
        pObject->retain();
}

CCSet::~CCSet()
{
    // Members leave the set before they are released, in pointer order.
    std::set<CCObject*> members;
    members.swap(*m_pSet);
    delete m_pSet;
    m_pSet = nullptr;
    for (CCObject* pObject : members)
        pObject->release();
}

CCSet* CCSet::copy()
{
    return new CCSet(*this);
}

CCSet* CCSet::mutableCopy()
{
    return copy();
}

int CCSet::count() const
{
    return static_cast<int>(m_pSet->size());
}

void CCSet::addObject(CCObject* pObject)
{
    // A duplicate insert reports false, so it adds no second reference.
    if (pObject && m_pSet->insert(pObject).second)
        pObject->retain();
}

void CCSet::removeObject(CCObject* pObject)
{
    // Erased first, so code run by the release no longer finds it here.
    if (m_pSet->erase(pObject) > 0)
        pObject->release();
}

bool CCSet::containsObject(CCObject* pObject) const
{
    return m_pSet->find(pObject) != m_pSet->end();
}

CCObject* CCSet::anyObject() const
{
    return m_pSet->empty() ? nullptr : *m_pSet->begin();
}

CCSetIterator CCSet::begin()
{
    return m_pSet->begin();
}

CCSetIterator CCSet::end()
{
    return m_pSet->end();
}

} // namespace engine2d
