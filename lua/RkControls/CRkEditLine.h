// One line of a text entry window as drawn: measured once per change and drawn as labels of the part that is
// shown, placed where the whole line would have drawn them (a long line is wider than any texture).
#ifndef RKCONTROLS_CRKEDITLINE_H
#define RKCONTROLS_CRKEDITLINE_H

#include <memory>
#include <string>
#include <vector>

#include "CCLabelTTF.h"

namespace engine2d
{
namespace platform
{
struct LinePlaces;
}
} // namespace engine2d

namespace RkCxControl
{

class CRkEditLine
{
  public:
    CRkEditLine();
    ~CRkEditLine();

    // Measures again when the text (one line, UTF-8) or the size (points) changed.
    void setText(const std::string& text, int fontSize);
    // Points from the line's left edge to the caret before the byte offset `caret` of the line.
    float caretX(size_t caret) const;
    // Draws what lies between visibleLeft and visibleRight (points from the line's left edge), the line's
    // left edge at x, centred in the line of height `step` above lineBottom.
    void draw(float x, float lineBottom, float step, float visibleLeft, float visibleRight);

    CRkEditLine(const CRkEditLine&) = delete;
    CRkEditLine& operator=(const CRkEditLine&) = delete;

  private:
    // A label of a run of the line's text and where it stands.
    struct Piece
    {
        engine2d::CCLabelTTF* pLabel;
        float x; // points from the line's left edge
    };

    // The slice is made again once the shown part leaves the part it covers.
    void makeSlice(float visibleLeft, float visibleRight);
    // left: pixels from the line's left edge.
    void addPiece(const std::string& text, int left);
    void clearSlice();

    std::string m_strText;
    int m_nFontSize;
    float m_fScale;                                           // pixels a point
    std::unique_ptr<engine2d::platform::LinePlaces> m_places; // the engine's private header: held apart
    std::vector<Piece> m_pieces;                              // the slice: none when nothing is shown
    bool m_bSliceMade;
    float m_fCoveredLeft; // the part of the line the slice draws as the whole line would
    float m_fCoveredRight;
};

} // namespace RkCxControl

#endif
