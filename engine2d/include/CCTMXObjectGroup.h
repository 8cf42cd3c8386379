// A named group of map objects read from a TMX file: its offset, its properties and its objects.
#ifndef ENGINE2D_CCTMXOBJECTGROUP_H
#define ENGINE2D_CCTMXOBJECTGROUP_H

#include "CCGeometry.h"
#include "CCMutableArray.h"
#include "CCMutableDictionary.h"

#include <string>

namespace engine2d
{

// Each object is one dictionary with "name", "type", "x", "y", "width", "height" and its own properties.
class CCTMXObjectGroup : public CCObject
{
  public:
    CCTMXObjectGroup();
    ~CCTMXObjectGroup() override;

    virtual CCStringToStringDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCStringToStringDictionary* pProperties);
    virtual CCMutableArray<CCStringToStringDictionary*>* getObjects() { return m_pObjects; }
    virtual void setObjects(CCMutableArray<CCStringToStringDictionary*>* pObjects);

    const std::string& getGroupName() const { return m_sGroupName; }
    void setGroupName(const char* pszName) { m_sGroupName = pszName ? pszName : ""; }
    const CCPoint& getPositionOffset() const { return m_tPositionOffset; }
    void setPositionOffset(const CCPoint& offset) { m_tPositionOffset = offset; }

    // Null without a property dictionary or for an absent name.
    CCString* propertyNamed(const char* propertyName);
    // The first object, in file order, whose "name" equals the text exactly.
    CCStringToStringDictionary* objectNamed(const char* objectName);

  protected:
    CCPoint m_tPositionOffset;
    CCStringToStringDictionary* m_pProperties;
    CCMutableArray<CCStringToStringDictionary*>* m_pObjects;
    std::string m_sGroupName;
};

} // namespace engine2d

#endif
