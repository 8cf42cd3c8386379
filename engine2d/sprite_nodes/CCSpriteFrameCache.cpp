// The shared sprite-frame cache and its reader of sprite-sheet property lists.
#include "CCSpriteFrameCache.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CCCommon.h"
#include "CCFileUtils.h"
#include "CCMutableArray.h"
#include "CCSprite.h"
#include "CCTexture2D.h"
#include "CCTextureCache.h"
#include "ccMacros.h"

namespace engine2d
{

namespace
{

// Turns sprite-sheet dictionaries into named frames and hands those out by name or alias. The
// overloads that take a file load its property list, settle on a texture and meet in addSheet,
// which reads each entry by the sheet's format number. Frames live in one dictionary and aliases
// in a second one that maps an alias to a frame name, so an alias can outlast its frame. A name
// already cached keeps its frame when a sheet is added, so a changed sheet shows only after the
// old frames are removed.
typedef CCMutableDictionary<std::string, CCObject*> PlistDictionary;
typedef CCMutableArray<CCObject*> PlistArray;

CCSpriteFrameCache* s_pSharedSpriteFrameCache = nullptr;

// Values of a sheet as the plist reader gives them; anything of another kind reads as absent.
PlistDictionary* dictionaryValue(PlistDictionary* pDictionary, const char* pszKey)
{
    // A null dictionary gives null, so lookups can be nested, as in sheetFormat, without a check
    // between them.
    return pDictionary ? dynamic_cast<PlistDictionary*>(pDictionary->objectForKey(pszKey)) : nullptr;
}

const char* textValue(PlistDictionary* pDictionary, const char* pszKey)
{
    CCString* pText = pDictionary ? dynamic_cast<CCString*>(pDictionary->objectForKey(pszKey)) : nullptr;
    // The text belongs to the CCString in the dictionary, so the pointer is good only while that
    // entry lives.
    return pText ? pText->m_sString.c_str() : "";
}

float realValue(PlistDictionary* pDictionary, const char* pszKey)
{
    // Neither atof here nor atoi below reports bad text: "12px" reads as 12, and text that starts
    // with no number reads as 0.
    return static_cast<float>(atof(textValue(pDictionary, pszKey)));
}

int integerValue(PlistDictionary* pDictionary, const char* pszKey)
{
    return atoi(textValue(pDictionary, pszKey));
}

int sheetFormat(PlistDictionary* pSheet)
{
    return integerValue(dictionaryValue(pSheet, "metadata"), "format");
}

struct FrameValues
{
    // In pixels, with the size of the unturned frame even when rotated is set; liesInTexture does
    // the swap.
    CCRect rect;
    bool rotated = false;
    CCPoint offset;
    CCSize originalSize;
};

// Each format has its own keys. The last branch stands for format 3, because addSheet turns away
// anything outside 0 to 3 before calling.
FrameValues readFrame(PlistDictionary* pFrame, int format)
{
    FrameValues values;
    if (format == 0)
    {
        values.rect = CCRect(realValue(pFrame, "x"), realValue(pFrame, "y"), realValue(pFrame, "width"),
                             realValue(pFrame, "height"));
        values.offset = CCPoint(realValue(pFrame, "offsetX"), realValue(pFrame, "offsetY"));
        // The sign is dropped, so "-64" gives 64. These two go through atoi, which also cuts
        // fractions, while the other format 0 values keep theirs.
        values.originalSize = CCSize(static_cast<float>(std::abs(integerValue(pFrame, "originalWidth"))),
                                     static_cast<float>(std::abs(integerValue(pFrame, "originalHeight"))));
    }
    else if (format == 1 || format == 2)
    {
        values.rect = CCRectFromBraceString(textValue(pFrame, "frame"));
        // Only format 2 reads this key; in a format 1 sheet it is ignored and the frame stays
        // unrotated.
        values.rotated = format == 2 && integerValue(pFrame, "rotated") != 0;
        values.offset = CCPointFromBraceString(textValue(pFrame, "offset"));
        values.originalSize = CCSizeFromBraceString(textValue(pFrame, "sourceSize"));
    }
    else
    {
        CCRect textureRect = CCRectFromBraceString(textValue(pFrame, "textureRect"));
        const CCSize spriteSize = CCSizeFromBraceString(textValue(pFrame, "spriteSize"));
        // Only the origin of textureRect is used; the size comes from spriteSize. With textureRect
        // {{10,20},{32,64}} and spriteSize {64,32}, the frame is 64x32 at 10,20.
        values.rect = CCRect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height);
        values.rotated = integerValue(pFrame, "textureRotated") != 0;
        values.offset = CCPointFromBraceString(textValue(pFrame, "spriteOffset"));
        values.originalSize = CCSizeFromBraceString(textValue(pFrame, "spriteSourceSize"));
    }
    return values;
}

// The keys that give a frame its size, by format; a frame that lacks one is cached as 0x0.
struct SizeKeys
{
    const char* first;
    const char* second; // null when one key gives the size
    // How the log line names the keys.
    const char* named;
};
// Indexed by format, so the rows must stay in format order, and a new format needs a row here as
// well as a wider range check in addSheet.
const SizeKeys kSizeKeys[] = {
    {"width", "height", "width and height keys"},
    {"frame", nullptr, "frame key"},
    {"frame", nullptr, "frame key"},
    {"spriteSize", nullptr, "spriteSize key"},
};

bool hasSizeKeys(PlistDictionary* pFrame, int format)
{
    const SizeKeys& keys = kSizeKeys[format];
    // Tests that the keys are there, not what they hold: a width of "0" still counts as given.
    return pFrame->objectForKey(keys.first) && (!keys.second || pFrame->objectForKey(keys.second));
}

// The area a frame covers in its texture, which holds a rotated frame turned by 90 degrees.
bool liesInTexture(const FrameValues& values, CCTexture2D* pTexture)
{
    const CCSize bounds = pTexture->getContentSizeInPixels();
    const CCRect& rect = values.rect;
    // A 64x32 frame that is rotated takes up 32 across and 64 down. The comparisons below allow
    // touching the edge: x 480 plus 32 fits a texture 512 wide.
    const float width = values.rotated ? rect.size.height : rect.size.width;
    const float height = values.rotated ? rect.size.width : rect.size.height;
    return rect.origin.x >= 0 && rect.origin.y >= 0 && rect.origin.x + width <= bounds.width &&
           rect.origin.y + height <= bounds.height;
}

// The frames of one sheet that cannot draw, for the sheet's one log line.
struct SheetTally
{
    unsigned int notDictionaries = 0; // skipped
    unsigned int withoutSize = 0;     // cached as 0x0
    unsigned int outOfBounds = 0;     // cached as given
};

std::string countOfFrames(unsigned int count)
{
    return std::to_string(count) + (count == 1 ? " frame" : " frames");
}

// Joins the counts that are not zero with "; " into one line, such as "1 frame skipped (not
// dictionaries); 3 frames reaching past the 512x512 texture (cached as given)". A sheet without
// such frames logs nothing.
void logTally(const SheetTally& tally, const char* pszSheet, int format, CCTexture2D* pTexture)
{
    std::vector<std::string> parts;
    if (tally.notDictionaries)
        parts.push_back(countOfFrames(tally.notDictionaries) + " skipped (not dictionaries)");
    if (tally.withoutSize)
        parts.push_back(countOfFrames(tally.withoutSize) + " cached as 0x0 (without format " +
                        std::to_string(format) + "'s " + kSizeKeys[format].named + ")");
    if (tally.outOfBounds)
    {
        // No null check is needed: addSheet counts a frame as out of bounds only when it has a
        // texture.
        const CCSize bounds = pTexture->getContentSizeInPixels();
        parts.push_back(countOfFrames(tally.outOfBounds) + " reaching past the " +
                        std::to_string(static_cast<int>(bounds.width)) + "x" +
                        std::to_string(static_cast<int>(bounds.height)) + " texture (cached as given)");
    }
    if (parts.empty())
        return;
    std::string line = parts[0];
    for (size_t i = 1; i < parts.size(); ++i)
        line += "; " + parts[i];
    CCLogMessage("CCSpriteFrameCache: %s: %s", pszSheet, line.c_str());
}

// The names of the sheet's "frames", in key order.
std::vector<std::string> frameNames(PlistDictionary* pSheet)
{
    PlistDictionary* pFrames = dictionaryValue(pSheet, "frames");
    // A null sheet, or one without "frames", gives no names, so removing by it does nothing.
    return pFrames ? pFrames->allKeys() : std::vector<std::string>();
}

// Null when the path is null or nothing could be loaded; callers test for that and do not release
// the result.
PlistDictionary* loadSheet(const char* pszPlist)
{
    if (!CC_CHECK(pszPlist != NULL))
        return nullptr;
    return CCFileUtils::loadPlistDictionary(CCFileUtils::resolveBundlePath(pszPlist));
}

// The plist's full path with its extension (from the last "." of the file name) replaced.
std::string siblingWithExtension(const std::string& fullPath, const char* pszExtension)
{
    const size_t nameStart =
        fullPath.find_last_of('/') == std::string::npos ? 0 : fullPath.find_last_of('/') + 1;
    const size_t dot = fullPath.find_last_of('.');
    // A dot before the file name belongs to a folder and is left alone: "ui/v1.2/sheet" becomes
    // "ui/v1.2/sheet.png", while "ui/sheet.plist" becomes "ui/sheet.png".
    const std::string base = dot == std::string::npos || dot < nameStart ? fullPath : fullPath.substr(0, dot);
    return base + pszExtension;
}

// The sheet's image through the texture cache, asked for in the sheet's name.
CCTexture2D* sheetImage(const char* pszPlist, const std::string& path)
{
    // A named local, so that it lives until addImage has returned.
    CCFileUtils::RequesterScope requester("the sprite sheet", pszPlist);
    return CCTextureCache::sharedTextureCache()->addImage(path.c_str());
}

CCTexture2D* sheetTexture(const char* pszPlist, PlistDictionary* pSheet)
{
    const char* pszTextureName = textValue(dictionaryValue(pSheet, "metadata"), "textureFileName");
    // A texture named by the sheet is final: if it is refused or does not load, the sibling images
    // below are not tried.
    if (*pszTextureName)
    {
        // A name from the file: refused (with a log line) when it leaves the sheet's folders.
        const char* pszTexturePath = CCFileUtils::pathRelativeToFile(pszTextureName, pszPlist);
        return *pszTexturePath ? sheetImage(pszPlist, pszTexturePath) : nullptr;
    }
    const std::string fullPath = CCFileUtils::resolveBundlePath(pszPlist);
    CCTexture2D* pTexture = sheetImage(pszPlist, siblingWithExtension(fullPath, ".png"));
    // The second extension is tried only when the first gave no texture.
    return pTexture ? pTexture : sheetImage(pszPlist, siblingWithExtension(fullPath, ".rkp"));
}

} // namespace

// The dictionaries are made in init, which has to run before any other method, since those use
// both pointers unchecked. Null here lets init release them without harm.
CCSpriteFrameCache::CCSpriteFrameCache() : m_pSpriteFrames(nullptr), m_pSpriteFramesAliases(nullptr) {}

CCSpriteFrameCache::~CCSpriteFrameCache()
{
    CC_SAFE_RELEASE(m_pSpriteFrames);
    CC_SAFE_RELEASE(m_pSpriteFramesAliases);
}

CCSpriteFrameCache* CCSpriteFrameCache::sharedSpriteFrameCache()
{
    if (!s_pSharedSpriteFrameCache)
    {
        s_pSharedSpriteFrameCache = new CCSpriteFrameCache();
        s_pSharedSpriteFrameCache->init();
    }
    return s_pSharedSpriteFrameCache;
}

void CCSpriteFrameCache::purgeSharedSpriteFrameCache()
{
    CCSpriteFrameCache* pCache = s_pSharedSpriteFrameCache;
    // Cleared before the release, so code that runs during destruction cannot reach the dying
    // cache through the shared pointer. The next call of sharedSpriteFrameCache builds a new,
    // empty one.
    s_pSharedSpriteFrameCache = nullptr;
    CC_SAFE_RELEASE(pCache);
}

bool CCSpriteFrameCache::init()
{
    // Calling init again drops the old dictionaries and starts empty.
    CC_SAFE_RELEASE(m_pSpriteFrames);
    CC_SAFE_RELEASE(m_pSpriteFramesAliases);
    m_pSpriteFrames = new CCMutableDictionary<std::string, CCSpriteFrame*>();
    m_pSpriteFramesAliases = new CCMutableDictionary<std::string, CCString*>();
    return true;
}

void CCSpriteFrameCache::addSpriteFramesWithDictionary(PlistDictionary* pDictionary, CCTexture2D* pTexture)
{
    // There is no file name to show, so the log line carries this label.
    addSheet(pDictionary, pTexture, "a sheet dictionary");
}

void CCSpriteFrameCache::addSheet(PlistDictionary* pDictionary, CCTexture2D* pTexture, const char* pszSheet)
{
    PlistDictionary* pFrames = dictionaryValue(pDictionary, "frames");
    const int format = sheetFormat(pDictionary);
    // Such a sheet is ignored without a log line. The range check also keeps every later index
    // into kSizeKeys valid.
    if (!pFrames || format < 0 || format > 3)
        return;
    SheetTally tally;
    for (const std::string& name : pFrames->allKeys())
    {
        // Comes before the aliases are read, so a name that is already cached adds no aliases from
        // this sheet either.
        if (m_pSpriteFrames->objectForKey(name))
            continue;
        PlistDictionary* pFrame = dictionaryValue(pFrames, name.c_str());
        if (!pFrame)
        {
            ++tally.notDictionaries;
            continue;
        }
        if (format == 3)
        {
            PlistArray* pAliases = dynamic_cast<PlistArray*>(pFrame->objectForKey("aliases"));
            const unsigned int count = pAliases ? pAliases->count() : 0;
            for (unsigned int i = 0; i < count; ++i)
            {
                if (CCString* pAlias = dynamic_cast<CCString*>(pAliases->getObjectAtIndex(i)))
                {
                    CCString* pTarget = new CCString(name.c_str());
                    // Keyed by the alias, with the frame's name as the value. The release below
                    // gives up the reference from new and leaves the dictionary's own.
                    m_pSpriteFramesAliases->setObject(pTarget, pAlias->m_sString);
                    pTarget->release();
                }
            }
        }
        const FrameValues values = readFrame(pFrame, format);
        // A frame lands in one count at most: without size keys its bounds are not looked at.
        // Neither count stops the frame from being cached, and without a texture there are no
        // bounds to check.
        if (!hasSizeKeys(pFrame, format))
            ++tally.withoutSize;
        else if (pTexture && !liesInTexture(values, pTexture))
            ++tally.outOfBounds;
        CCSpriteFrame* pSpriteFrame = new CCSpriteFrame();
        pSpriteFrame->initWithTexture(pTexture, values.rect, values.rotated, values.offset,
                                      values.originalSize);
        m_pSpriteFrames->setObject(pSpriteFrame, name);
        // Leaves the dictionary as the only owner, which removeUnusedSpriteFrames recognises by a
        // retain count of 1.
        pSpriteFrame->release();
    }
    logTally(tally, pszSheet, format, pTexture);
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* pszPlist, CCTexture2D* pTexture)
{
    // The texture is passed on as given, even null; the frames are then cached without one.
    if (PlistDictionary* pSheet = loadSheet(pszPlist))
        addSheet(pSheet, pTexture, pszPlist);
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* pszPlist, const char* pszTextureFileName)
{
    if (!CC_CHECK(pszTextureFileName != NULL))
        return;
    // The image comes first: if it does not load, the property list is not read. The name is used
    // as given, not taken relative to the sheet as a name from its metadata is.
    if (CCTexture2D* pTexture = sheetImage(pszPlist, pszTextureFileName))
        addSpriteFramesWithFile(pszPlist, pTexture);
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* pszPlist)
{
    PlistDictionary* pSheet = loadSheet(pszPlist);
    if (!pSheet)
        return;
    // Without a texture no frame of the sheet is added.
    if (CCTexture2D* pTexture = sheetTexture(pszPlist, pSheet))
        addSheet(pSheet, pTexture, pszPlist);
    else
        CCLogMessage("CCSpriteFrameCache: no texture for %s", pszPlist);
}

void CCSpriteFrameCache::addSpriteFrame(CCSpriteFrame* pFrame, const char* pszFrameName)
{
    // Unlike addSheet, this does not look for an existing frame of that name first.
    if (pFrame && pszFrameName)
        m_pSpriteFrames->setObject(pFrame, pszFrameName);
}

void CCSpriteFrameCache::removeSpriteFrames()
{
    m_pSpriteFrames->removeAllObjects();
    m_pSpriteFramesAliases->removeAllObjects();
}

void CCSpriteFrameCache::removeUnusedSpriteFrames()
{
    for (const std::string& name : m_pSpriteFrames->allKeys())
    {
        CCSpriteFrame* pFrame = m_pSpriteFrames->objectForKey(name);
        // A count of 1 means that only this cache holds the frame. Code that keeps a frame pointer
        // without retaining it can lose the frame here. Aliases stay and find nothing until the
        // frame is added again.
        if (pFrame && pFrame->retainCount() == 1)
            m_pSpriteFrames->removeObjectForKey(name);
    }
}

void CCSpriteFrameCache::removeSpriteFrameByName(const char* pszName)
{
    if (!pszName)
        return;
    if (CCString* pTarget = m_pSpriteFramesAliases->objectForKey(pszName))
    {
        // Removing by alias takes away the frame itself, not just the alias: with "hero" behind
        // "hero_small", both entries go. Other aliases of "hero" remain and then lead to null.
        const std::string target = pTarget->m_sString;
        m_pSpriteFrames->removeObjectForKey(target);
        m_pSpriteFramesAliases->removeObjectForKey(pszName);
    }
    else
    {
        m_pSpriteFrames->removeObjectForKey(pszName);
    }
}

void CCSpriteFrameCache::removeFramesNamed(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        m_pSpriteFrames->removeObjectForKey(name);
}

void CCSpriteFrameCache::removeSpriteFramesFromFile(const char* pszPlist)
{
    // The file is read again just for its names, so what goes is what it lists now. Matching is by
    // name alone, whichever sheet or call the cached frame came from.
    if (PlistDictionary* pSheet = loadSheet(pszPlist))
        removeSpriteFramesFromDictionary(pSheet);
}

void CCSpriteFrameCache::removeSpriteFramesFromDictionary(PlistDictionary* pDictionary)
{
    removeFramesNamed(frameNames(pDictionary));
}

void CCSpriteFrameCache::removeSpriteFramesFromTexture(CCTexture2D* pTexture)
{
    std::vector<std::string> names;
    for (const std::string& name : m_pSpriteFrames->allKeys())
    {
        // Names are gathered first and removed after the loop, so the dictionary does not change
        // during the walk. A null pTexture matches the frames that have no texture.
        if (m_pSpriteFrames->objectForKey(name)->getTexture() == pTexture)
            names.push_back(name);
    }
    removeFramesNamed(names);
}

CCSpriteFrame* CCSpriteFrameCache::spriteFrameByName(const char* pszName)
{
    if (!pszName)
        return nullptr;
    if (CCSpriteFrame* pFrame = m_pSpriteFrames->objectForKey(pszName))
        return pFrame;
    CCString* pTarget = m_pSpriteFramesAliases->objectForKey(pszName);
    // Aliases are followed one step: the target is looked up among frames only. The result is not
    // retained for the caller, who must retain it to keep it past a removal.
    return pTarget ? m_pSpriteFrames->objectForKey(pTarget->m_sString) : nullptr;
}

CCSprite* CCSpriteFrameCache::createSpriteWithFrameName(const char* pszName)
{
    // Looks up frame names only, so an alias gives null here; spriteFrameByName is the method that
    // follows aliases.
    CCSpriteFrame* pFrame = pszName ? m_pSpriteFrames->objectForKey(pszName) : nullptr;
    return pFrame ? CCSprite::spriteWithSpriteFrame(pFrame) : nullptr;
}

} // namespace engine2d
