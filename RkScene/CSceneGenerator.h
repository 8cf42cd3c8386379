// Builds a script scene from a scene editor's XML file (root element "VELDOC.Scene"): one node per element,
// nested as the elements are, found again by name through a fixed name-to-tag hash.
#ifndef RKSCENE_CSCENEGENERATOR_H
#define RKSCENE_CSCENEGENERATOR_H

#include "CCNode.h"
#include "RkScene.h"

namespace RkCxControl
{

class CSceneGenerator
{
  public:
    // Elements nest at most this deep; a deeper file builds nothing.
    static const int kMaxDepth = 64;

    static CSceneGenerator* Instance();

    // A new autoreleased scene filled from the file, opened as named; empty when the file cannot be read or
    // parsed, nests too deep or has another root.
    RkScene* AcquireScene(const char* fileName);
    // The node's child tagged with the name's hash; null when the node or the name is null.
    engine2d::CCNode* GetChildByName(engine2d::CCNode* node, const char* name);
    // h = 4h + c over the name's bytes (signed), a-z counted as A-Z, wrapping at 32 bits; 0 for null.
    static int NameToTag(const char* name);

    CSceneGenerator() {}
    virtual ~CSceneGenerator() {}
};

} // namespace RkCxControl

#endif
