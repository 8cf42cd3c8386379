// Object groups of TMX maps.
#include "CCTMXObjectGroup.h"

#include "CCTMXSupport.h"
#include "ccMacros.h"

namespace engine2d
{

// Keeps one object group's offset, properties and objects, and finds a property or an object by
// its name. The group holds one reference to each collection: they are made here, swapped through
// the retaining setters and released by the destructor.
CCTMXObjectGroup::CCTMXObjectGroup()
    : m_tPositionOffset(CCPointZero), m_pProperties(new CCStringToStringDictionary()),
      m_pObjects(new CCMutableArray<CCStringToStringDictionary*>())
{
}

CCTMXObjectGroup::~CCTMXObjectGroup()
{
    CC_SAFE_RELEASE(m_pObjects);
    CC_SAFE_RELEASE(m_pProperties);
}

void CCTMXObjectGroup::setProperties(CCStringToStringDictionary* pProperties)
{
    setRetained(m_pProperties, pProperties);
}

void CCTMXObjectGroup::setObjects(CCMutableArray<CCStringToStringDictionary*>* pObjects)
{
    setRetained(m_pObjects, pObjects);
}

CCString* CCTMXObjectGroup::propertyNamed(const char* propertyName)
{
    if (!m_pProperties || !propertyName)
        return nullptr;
    return m_pProperties->objectForKey(propertyName);
}

CCStringToStringDictionary* CCTMXObjectGroup::objectNamed(const char* objectName)
{
    if (!m_pObjects || !objectName)
        return nullptr;
    // Of two objects with the same name, the earlier one in the array is returned.
    for (CCStringToStringDictionary* object : *m_pObjects)
    {
        // Null entries and objects without a name are passed over.
        CCString* name = object ? object->objectForKey("name") : nullptr;
        if (name && name->m_sString == objectName)
            return object;
    }
    return nullptr;
}

} // namespace engine2d
