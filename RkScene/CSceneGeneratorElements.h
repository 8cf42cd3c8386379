// The loader's element table and its value readers, shared by the loader's walk.
#ifndef RKSCENE_CSCENEGENERATORELEMENTS_H
#define RKSCENE_CSCENEGENERATORELEMENTS_H

#include <string>

#include "CCNode.h"
#include "ccTypes.h"

class TiXmlElement;

namespace RkCxControl
{
namespace scenexml
{

// Attribute values; a missing attribute reads as the empty text.
std::string text(const TiXmlElement& element, const char* name);
// Integers and colours keep the low 32 bits of the decimal number.
int integer(const TiXmlElement& element, const char* name);
float real(const TiXmlElement& element, const char* name);
// Only the exact text "True".
bool boolean(const TiXmlElement& element, const char* name);
// 0xAARRGGBB.
engine2d::ccColor4B argb(const TiXmlElement& element, const char* name);
// Bits 16-23, 8-15 and 0-7.
engine2d::ccColor3B rgb(const TiXmlElement& element, const char* name);

// The node the element describes, its own attributes applied (not yet the common ones); null when the
// element builds none. parent is the element above it.
engine2d::CCNode* buildNode(const TiXmlElement& element, const TiXmlElement* parent);
// The common node attributes that are present, in their order.
void applyCommonAttributes(const TiXmlElement& element, engine2d::CCNode* node);
// Adds the node to its parent by the element's z order and name or tag (list rows by their own rule).
void placeNode(const TiXmlElement& element, const TiXmlElement* parent, engine2d::CCNode* node,
               engine2d::CCNode* parentNode);
// After a menu's items are built: its selected item and its layout.
void finishMenu(const TiXmlElement& element, engine2d::CCNode* node);

} // namespace scenexml
} // namespace RkCxControl

#endif
