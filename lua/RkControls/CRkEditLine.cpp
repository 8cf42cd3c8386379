#include "CRkEditLine.h"

#include <algorithm>
#include <limits>

#include "CCDirector.h"
#include "TextPlaces.h"
#include "ccNumberConversion.h"

namespace RkCxControl
{

using namespace engine2d;
using platform::CharacterPlace;

namespace
{

const char* const kFontName = "Arial";
// A slice draws this many visible widths on each side beyond the shown part, so that scrolling a little
// keeps it; its outer half is where it may differ from the whole line (joining and kerning at its cuts).
const float kSliceMargin = 1.0f;
// Zero-width marks that give a run its direction in the whole line.
const char* const kLeftToRightMark = "\xE2\x80\x8E";
const char* const kRightToLeftMark = "\xE2\x80\x8F";

// The character at the byte offset or the first after it; the count at the end.
size_t characterAt(const std::vector<CharacterPlace>& characters, size_t byte)
{
    return static_cast<size_t>(std::lower_bound(characters.begin(), characters.end(), byte,
                                                [](const CharacterPlace& place, size_t offset)
                                                { return place.byte < offset; }) -
                               characters.begin());
}

} // namespace

CRkEditLine::CRkEditLine()
    : m_nFontSize(0), m_fScale(1), m_places(new platform::LinePlaces()), m_bSliceMade(false),
      m_fCoveredLeft(0), m_fCoveredRight(0)
{
}

CRkEditLine::~CRkEditLine()
{
    clearSlice();
}

void CRkEditLine::clearSlice()
{
    for (const Piece& piece : m_pieces)
        piece.pLabel->release();
    m_pieces.clear();
    m_bSliceMade = false;
}

void CRkEditLine::setText(const std::string& text, int fontSize)
{
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    if (text == m_strText && fontSize == m_nFontSize && scale == m_fScale)
        return;
    clearSlice();
    m_strText = text;
    m_nFontSize = fontSize;
    m_fScale = scale > 0 ? scale : 1;
    // The label's pixel size for this point size.
    if (text.empty() ||
        !platform::placeCharacters(text, kFontName, ccIntegerOf<int>(fontSize * m_fScale), *m_places))
        *m_places = platform::LinePlaces();
}

// Before a character read left to right the caret is at its left edge, before one read right to left at its
// right edge; after the last character at the edge where reading it ends.
float CRkEditLine::caretX(size_t caret) const
{
    const std::vector<CharacterPlace>& characters = m_places->characters;
    if (characters.empty())
        return 0;
    const size_t at = characterAt(characters, caret);
    if (at < characters.size())
        return static_cast<float>(characters[at].rightToLeft() ? characters[at].right : characters[at].left) /
               m_fScale;
    const CharacterPlace& last = characters.back();
    return static_cast<float>(last.rightToLeft() ? last.left : last.right) / m_fScale;
}

// The clusters that reach into the part to cover, in runs of the text at one embedding level: a run is drawn
// in one piece in the whole line, in its own order, and as a label of its own with a mark of its direction it
// is drawn the same (mixed directions may put runs far apart in the text side by side).
void CRkEditLine::makeSlice(float visibleLeft, float visibleRight)
{
    clearSlice();
    const std::vector<CharacterPlace>& characters = m_places->characters;
    const float margin = (visibleRight - visibleLeft) * kSliceMargin;
    const float left = (visibleLeft - margin) * m_fScale;
    const float right = (visibleRight + margin) * m_fScale;
    m_bSliceMade = true;
    if (static_cast<float>(m_places->width) <= right - left)
    {
        // Short enough to be drawn whole, wherever it scrolls.
        m_fCoveredLeft = -std::numeric_limits<float>::infinity();
        m_fCoveredRight = std::numeric_limits<float>::infinity();
        addPiece(m_strText, 0);
        return;
    }
    m_fCoveredLeft = visibleLeft - margin / 2;
    m_fCoveredRight = visibleRight + margin / 2;
    auto reaches = [left, right](const CharacterPlace& place)
    { return place.startsCluster && place.right > left && place.left < right; };
    auto startsCluster = [](const CharacterPlace& place) { return place.startsCluster; };
    for (auto first = std::find_if(characters.begin(), characters.end(), reaches); first != characters.end();)
    {
        auto end = first;
        int runLeft = first->left;
        while (end != characters.end() && reaches(*end) && end->level == first->level)
        {
            runLeft = std::min(runLeft, end->left);
            end = std::find_if(end + 1, characters.end(), startsCluster);
        }
        const size_t byteEnd = end == characters.end() ? m_strText.size() : end->byte;
        std::string run = m_strText.substr(first->byte, byteEnd - first->byte);
        if (m_places->hasRightToLeft)
            run.insert(0, first->rightToLeft() ? kRightToLeftMark : kLeftToRightMark);
        addPiece(run, runLeft);
        first = std::find_if(end, characters.end(), reaches);
    }
}

void CRkEditLine::addPiece(const std::string& text, int left)
{
    CCLabelTTF* pLabel =
        CCLabelTTF::labelWithString(text.c_str(), kFontName, static_cast<float>(m_nFontSize));
    if (!pLabel)
        return;
    pLabel->retain();
    pLabel->setColor(ccc3(0, 0, 0));
    pLabel->setAnchorPoint(CCPoint(0, 0));
    m_pieces.push_back(Piece{pLabel, static_cast<float>(left) / m_fScale});
}

void CRkEditLine::draw(float x, float lineBottom, float step, float visibleLeft, float visibleRight)
{
    if (m_places->characters.empty())
        return;
    if (!m_bSliceMade || visibleLeft < m_fCoveredLeft || visibleRight > m_fCoveredRight)
        makeSlice(visibleLeft, visibleRight);
    for (const Piece& piece : m_pieces)
    {
        const float textHeight = piece.pLabel->getContentSize().height;
        piece.pLabel->setPosition(CCPoint(x + piece.x, lineBottom + (step - textHeight) / 2));
        piece.pLabel->visit();
    }
}

} // namespace RkCxControl
