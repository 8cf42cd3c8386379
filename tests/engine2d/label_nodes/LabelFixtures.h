// What the label tests share: a map of four coloured 16x16 cells, and drawing a label at the window's corner.
#ifndef ENGINE2D_TESTS_LABEL_FIXTURES_H
#define ENGINE2D_TESTS_LABEL_FIXTURES_H

#include <string>

#include "CCNode.h"
#include "EngineGlState.h"
#include "ImageFixtures.h"
#include "Pixels.h"
#include "TempDir.h"

namespace engine2d
{
namespace testing
{

// Red, green, blue and yellow, left to right.
const Rgb kCellColours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};

// Writes a 64x16 PNG of the four cells under name and returns its path.
inline std::string writeCellMap(const TempDir& dir, const std::string& name)
{
    imagefixture::Bytes rgba;
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 64; ++x)
        {
            const Rgb& c = kCellColours[x / 16];
            rgba.insert(rgba.end(), {c.r, c.g, c.b, 255});
        }
    const imagefixture::Bytes file = imagefixture::rgbaPng(64, 16, rgba);
    return dir.writeFile(name, std::string(file.begin(), file.end()));
}

// Clears the window and draws the node with its lower left corner at the window's.
inline void drawAtOrigin(CCNode* node)
{
    glClear(GL_COLOR_BUFFER_BIT);
    node->setAnchorPoint(CCPoint(0, 0));
    node->setPosition(CCPointZero);
    useEngineGlDefaults();
    node->visit();
    expectEngineGlDefaults();
}

} // namespace testing
} // namespace engine2d

#endif
