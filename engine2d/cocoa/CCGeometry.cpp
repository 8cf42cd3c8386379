// Readers of the brace texts {x,y}, {w,h} and {{x,y},{w,h}} found in sprite-frame plists.
#include "CCGeometry.h"

#include <cstdlib>
#include <string>

namespace engine2d
{

namespace
{

// Reads the first "{a,b}" of the text: exactly two non-empty pieces, each read with atof.
bool readBracePair(const std::string& text, float& first, float& second)
{
    if (text.empty())
        return false;
    size_t open = text.find('{');
    size_t close = text.find('}');
    // Both braces must be there and in order; "}1,2{" fails here.
    if (open == std::string::npos || close == std::string::npos || open > close)
        return false;
    std::string inner = text.substr(open + 1, close - open - 1);
    // The piece ends at the first closing brace, so a brace left inside means nesting: "{{1,2}"
    // leaves "{1,2" and is refused.
    if (inner.empty() || inner.find_first_of("{}") != std::string::npos)
        return false;
    size_t comma = inner.find(',');
    // A second comma is refused, so "{1,2,3}" does not pass as a pair.
    if (comma == std::string::npos || inner.find(',', comma + 1) != std::string::npos)
        return false;
    std::string head = inner.substr(0, comma);
    std::string tail = inner.substr(comma + 1);
    if (head.empty() || tail.empty())
        return false;
    // Written only once every test has passed, so a failed read leaves the caller's values alone.
    // atof gives 0 for text that is no number: "{a,5}" reads as 0 and 5.
    first = static_cast<float>(atof(head.c_str()));
    second = static_cast<float>(atof(tail.c_str()));
    return true;
}

} // namespace

// Null or malformed text gives CCPointZero, which the caller can't tell from a real "{0,0}".
CCPoint CCPointFromBraceString(const char* pszContent)
{
    float x = 0, y = 0;
    if (pszContent && readBracePair(pszContent, x, y))
        return CCPoint(x, y);
    return CCPointZero;
}

CCSize CCSizeFromBraceString(const char* pszContent)
{
    float width = 0, height = 0;
    if (pszContent && readBracePair(pszContent, width, height))
        return CCSize(width, height);
    return CCSizeZero;
}

CCRect CCRectFromBraceString(const char* pszContent)
{
    if (!pszContent)
        return CCRectZero;
    std::string text = pszContent;
    size_t open = text.find('{');
    size_t close = text.find('}');
    // Moves on from the first closing brace to the third: in "{{1,2},{3,4}}" the first ends the
    // point, the second the size and the third the whole. With fewer than three, close becomes
    // npos and the rect is zero.
    for (int i = 1; i < 3 && close != std::string::npos; ++i)
        close = text.find('}', close + 1);
    if (open == std::string::npos || close == std::string::npos || open > close)
        return CCRectZero;

    std::string inner = text.substr(open + 1, close - open - 1);
    size_t pointEnd = inner.find('}');
    // Searching from the point's closing brace skips the comma inside the point. In "{1,2},{3,4}"
    // the brace is at 4 and the comma found is at 5, which splits the text into "{1,2}" and
    // "{3,4}".
    size_t comma = pointEnd == std::string::npos ? std::string::npos : inner.find(',', pointEnd);
    if (comma == std::string::npos)
        return CCRectZero;

    float x = 0, y = 0, width = 0, height = 0;
    // Both halves must parse; one bad half gives the zero rect, not a partly filled one.
    if (!readBracePair(inner.substr(0, comma), x, y) ||
        !readBracePair(inner.substr(comma + 1), width, height))
        return CCRectZero;
    return CCRect(x, y, width, height);
}

} // namespace engine2d
