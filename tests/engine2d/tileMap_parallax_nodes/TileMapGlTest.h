// The fixture of the tile-map tests: the hidden test window with the engine's GL defaults, the director at
// scale 1, a temporary folder holding the sample sheet, and a pool and caches emptied after each test.
#ifndef ENGINE2D_TESTS_TILE_MAP_GL_TEST_H
#define ENGINE2D_TESTS_TILE_MAP_GL_TEST_H

#include "CCArray.h"
#include "CCAutoreleasePool.h"
#include "CCNode.h"
#include "CCTextureCache.h"
#include "EngineDoubles.h"
#include "EngineGlState.h"
#include "GlTest.h"
#include "Pixels.h"
#include "TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine2d
{
namespace testing
{

// tests/data/sprites/sheet.png, 32x32 in 16x16 cells: red, green on the top row, blue and a cell of four
// quadrants (yellow, magenta over cyan, white) below.
const Rgb kRed = {255, 0, 0};
const Rgb kGreen = {0, 255, 0};
const Rgb kBlue = {0, 0, 255};
const Rgb kBlack = {0, 0, 0};

inline unsigned int childCount(CCNode* node)
{
    return node->getChildren() ? node->getChildren()->count() : 0;
}

class TileMapGlTest : public GlTest
{
  protected:
    void SetUp() override
    {
        setenv("ENGINE_NO_MESSAGE_BOX", "1", 1);
        GlTest::SetUp();
        DirectorState::reset();
        useEngineGlDefaults();
        CCPoolManager::getInstance()->push();
        std::ifstream sheet(TEST_DATA_DIR "/sprites/sheet.png", std::ios::binary);
        std::ostringstream bytes;
        bytes << sheet.rdbuf();
        m_dir.writeFile("sheet.png", bytes.str());
    }

    void TearDown() override
    {
        CCPoolManager::getInstance()->pop();
        CCTextureCache::purgeSharedTextureCache();
        DirectorState::reset();
        GlTest::TearDown();
    }

    TempDir m_dir;
};

} // namespace testing
} // namespace engine2d

#endif
