// The engine's retaining, key-ordered dictionary of object pointers, with one walk over its entries.
#ifndef ENGINE2D_CC_MUTABLE_DICTIONARY_H
#define ENGINE2D_CC_MUTABLE_DICTIONARY_H

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CCObject.h"
#include "CCString.h"

namespace engine2d
{

// Every stored value holds one reference. The dictionary keeps one cursor: begin, next until it
// answers null, then endToLua. Removing entries ends a running walk.
template <class K = std::string, class V = CCObject*> class CCMutableDictionary : public CCObject
{
  public:
    typedef std::map<K, V> CCObjectMap;
    typedef typename CCObjectMap::iterator CCObjectMapIter;

    CCMutableDictionary() : m_bBegin(false) {}
    ~CCMutableDictionary() override { removeAllObjects(); }

    unsigned int count() const { return static_cast<unsigned int>(m_Map.size()); }

    std::vector<K> allKeys() const
    {
        std::vector<K> keys;
        for (const auto& entry : m_Map)
            keys.push_back(entry.first);
        return keys;
    }

    std::vector<K> allKeysForObject(V object) const
    {
        std::vector<K> keys;
        for (const auto& entry : m_Map)
        {
            if (entry.second == object)
                keys.push_back(entry.first);
        }
        return keys;
    }

    V objectForKey(const K& key) const
    {
        auto it = m_Map.find(key);
        return it == m_Map.end() ? nullptr : it->second;
    }

    // Stores only under a new key; an existing key keeps its value and the answer is false.
    bool setObject(V pObject, const K& key)
    {
        if (!pObject)
            return false;
        auto result = m_Map.insert(std::make_pair(key, pObject));
        if (!result.second)
            return false;
        pObject->retain();
        return true;
    }

    void removeObjectForKey(const K& key)
    {
        auto it = m_Map.find(key);
        if (it == m_Map.end())
            return;
        V pObject = it->second;
        m_bBegin = false;
        m_Map.erase(it);
        pObject->release();
    }

    // Releases the values in key order; the entries leave the map before the releases.
    void removeAllObjects()
    {
        CCObjectMap entries;
        entries.swap(m_Map);
        m_bBegin = false;
        for (auto& entry : entries)
            entry.second->release();
    }

    // Starts the walk; false (and no walk) when the dictionary is empty.
    bool begin()
    {
        if (m_Map.empty())
        {
            m_bBegin = false;
            return false;
        }
        m_MapIter = m_Map.begin();
        m_bBegin = true;
        return true;
    }

    // The value under the cursor (its key copied out when asked), then the cursor moves on;
    // null once the walk is over.
    V next(K* key = nullptr)
    {
        if (!m_bBegin)
            return nullptr;
        V pObject = m_MapIter->second;
        if (key)
            *key = m_MapIter->first;
        ++m_MapIter;
        if (m_MapIter == m_Map.end())
            m_bBegin = false;
        return pObject;
    }

    void end() { m_bBegin = false; }
    void endToLua() { end(); }

    // A new dictionary with the source's entries (a null source gives an empty one), owned by
    // the caller. It walks the source with the source's own cursor, so a walk running there ends.
    static CCMutableDictionary<K, V>* dictionaryWithDictionary(CCMutableDictionary<K, V>* srcDict)
    {
        CCMutableDictionary<K, V>* pNewDict = new CCMutableDictionary<K, V>();
        if (!srcDict)
            return pNewDict;
        K key;
        srcDict->begin();
        while (V value = srcDict->next(&key))
            pNewDict->setObject(value, key);
        srcDict->end();
        return pNewDict;
    }

  private:
    CCObjectMap m_Map;
    bool m_bBegin;
    CCObjectMapIter m_MapIter;
};

typedef CCMutableDictionary<std::string, CCString*> CCStringToStringDictionary;

} // namespace engine2d

#endif
