// Hand-written rows of the container script bindings (arrays and dictionaries).
#ifndef ENGINE2D_CCMUTABLEARRAY_SCRIPT_H
#define ENGINE2D_CCMUTABLEARRAY_SCRIPT_H

#include "CCAction.h"
#include "CCMutableArray.h"
#include "CCMutableDictionary.h"
#include "CCSpriteFrame.h"
#include "CCTMXXMLParser.h"
#include "ScriptApiSupport.h"

// The element and class names of the bindings, which the script API writes without the namespace.
using engine2d::CCFiniteTimeAction;
using engine2d::CCObject;
using engine2d::CCSpriteFrame;
using engine2d::CCString;
using engine2d::CCStringToStringDictionary;
using engine2d::CCTMXLayerInfo;
using engine2d::CCTMXObjectGroup;
using engine2d::CCTMXTilesetInfo;

namespace engine2d_script
{

// Copies start with one reference, which is the caller's.
template <class T> engine2d::CCMutableArray<T>* arrayCopy(engine2d::CCMutableArray<T>* self)
{
    return adoptReturned(self->copy());
}

template <class T> engine2d::CCMutableArray<T>* arrayWithArray(engine2d::CCMutableArray<T>* pArray)
{
    return adoptReturned(engine2d::CCMutableArray<T>::arrayWithArray(pArray));
}

template <class K, class V>
engine2d::CCMutableDictionary<K, V>*
dictionaryWithDictionary(engine2d::CCMutableDictionary<K, V>* pDictionary)
{
    return adoptReturned(engine2d::CCMutableDictionary<K, V>::dictionaryWithDictionary(pDictionary));
}

} // namespace engine2d_script

#endif
