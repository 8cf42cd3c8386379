#include "CSceneGenerator.h"

#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include <tinyxml.h>

#include "CCCommon.h"
#include "CSceneGeneratorElements.h"

namespace RkCxControl
{

using engine2d::CCNode;

namespace
{

const char* const kRootName = "VELDOC.Scene";
// Scene files are small; a larger file is refused before it is read.
const std::streamoff kMaxFileSize = 16 * 1024 * 1024;

bool readFile(const char* fileName, std::string& contents)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxFileSize)
        return false;
    in.seekg(0, std::ios::beg);
    contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The parser descends once per nested element, so the depth is measured before it runs: every "<name"
// opens, "</" and "/>" close; comments, declarations and quoted attribute values are skipped. Counting
// errs on the deep side for text that is not well-formed.
bool nestsWithin(const std::string& xml, int maxDepth)
{
    int depth = 0;
    size_t i = 0;
    while ((i = xml.find('<', i)) != std::string::npos)
    {
        if (xml.compare(i, 4, "<!--") == 0)
        {
            i = xml.find("-->", i + 4);
            continue;
        }
        if (xml.compare(i, 9, "<![CDATA[") == 0)
        {
            i = xml.find("]]>", i + 9);
            continue;
        }
        const bool closing = i + 1 < xml.size() && xml[i + 1] == '/';
        const bool other = i + 1 < xml.size() && (xml[i + 1] == '?' || xml[i + 1] == '!');
        // A quote opens a value only right after "=", as the parser reads it.
        char quote = 0, previous = 0;
        size_t end = i + 1;
        for (; end < xml.size(); ++end)
        {
            const char c = xml[end];
            if (quote)
                quote = c == quote ? 0 : quote;
            else if ((c == '"' || c == '\'') && previous == '=')
                quote = c;
            else if (c == '>')
                break;
            if (!isspace(static_cast<unsigned char>(c)))
                previous = c;
        }
        if (closing)
            --depth;
        else if (!other && !(end < xml.size() && xml[end - 1] == '/') && ++depth > maxDepth)
            return false;
        i = end;
    }
    return true;
}

void buildChildren(const TiXmlElement& element, CCNode* parentNode)
{
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        CCNode* node = scenexml::buildNode(*child, &element);
        if (!node)
            continue;
        scenexml::applyCommonAttributes(*child, node);
        scenexml::placeNode(*child, &element, node, parentNode);
        buildChildren(*child, node);
        scenexml::finishMenu(*child, node);
    }
}

} // namespace

CSceneGenerator* CSceneGenerator::Instance()
{
    static CSceneGenerator s_generator;
    return &s_generator;
}

RkScene* CSceneGenerator::AcquireScene(const char* fileName)
{
    RkScene* scene = RkScene::node();
    std::string xml;
    if (!scene || !fileName || !readFile(fileName, xml))
        return scene;
    if (!nestsWithin(xml, kMaxDepth))
    {
        engine2d::CCLogMessage("CSceneGenerator: %s nests deeper than %d elements", fileName, kMaxDepth);
        return scene;
    }
    TiXmlDocument document;
    document.Parse(xml.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    const TiXmlElement* root = document.Error() ? nullptr : document.FirstChildElement();
    if (root && root->ValueStr() == kRootName)
        buildChildren(*root, scene);
    return scene;
}

CCNode* CSceneGenerator::GetChildByName(CCNode* node, const char* name)
{
    if (!node || !name)
        return nullptr;
    return node->getChildByTag(NameToTag(name));
}

// Computed unsigned: the wrap at 32 bits is then defined.
int CSceneGenerator::NameToTag(const char* name)
{
    std::uint32_t h = 0;
    for (const char* p = name; p && *p; ++p)
    {
        int c = static_cast<signed char>(*p);
        if (c >= 'a' && c <= 'z')
            c -= 32;
        h = 4 * h + static_cast<std::uint32_t>(c);
    }
    return static_cast<int>(h);
}

} // namespace RkCxControl
