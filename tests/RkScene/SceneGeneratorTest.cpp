// The XML scene loader on files of its own: the trees it builds (drawn in the real director and read back),
// names and tags, what it skips, and the script package that the program never opens.
#include <gtest/gtest.h>

#include <string>

#include "CCArray.h"
#include "CCLabelTTF.h"
#include "CCLayer.h"
#include "CCMenu.h"
#include "CCMenuItem.h"
#include "CCPlatformPaths.h"
#include "CCSprite.h"
#include "CRkEdit.h"
#include "CRkEditOverlay.h"
#include "CSceneGenerator.h"
#include "RkButton.h"
#include "RkMenu.h"
#include "ClientPackages.h"
#include "ImageFixtures.h"
#include "LuaHost.h"
#include "Pixels.h"
#include "RkCxList.h"
#include "RkCxListItem.h"
#include "ScriptApi.h"
#include "TempDir.h"
#include "ViewFixture.h"
#include "tolua++.h"

using namespace engine2d;
using RkCxControl::CSceneGenerator;
using RkCxControl::RkScene;

namespace
{

struct TagCase
{
    const char* name;
    int tag;
};

TEST(NameToTag, HashesUpperCasedSignedBytesWrappingAt32Bits)
{
    // The values follow tag = tag * 4 + byte over the upper-cased name: "OK" is 79 * 4 + 75 = 391.
    // Other tests here rely on that number for nodes named "ok".
    const TagCase cases[] = {
        {"A", 65},
        {"a", 65},
        {"ok", 391},
        {"OK", 391},
        {"", 0},
        {nullptr, 0},
        {"\xFF", -1},               // a byte above 127 counts negative
        {"{", 123},                 // only a-z fold
        {"zzzzzzzzzzzzzzzzz", -30}, // 17 letters: 90 (4^17 - 1) / 3 wraps past 2^32
    };
    for (const TagCase& c : cases)
        EXPECT_EQ(CSceneGenerator::NameToTag(c.name), c.tag) << (c.name ? c.name : "(null)");
}

// Each test writes its XML and images into a folder of its own, which is also the resource root,
// and loads them through the shared generator. An ImagePath such as blue.png is found under the
// folder's resource directory.
class SceneGeneratorTest : public engine2d::testing::ViewTest
{
  protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        platform::setResourceRoot(folder.path());
        imagefixture::Bytes pixels;
        // These are the 64 pixels of an 8 by 8 image, opaque blue in RGBA order.
        for (int i = 0; i < 64; ++i)
            pixels.insert(pixels.end(), {0, 0, 255, 255});
        const imagefixture::Bytes png = imagefixture::rgbaPng(8, 8, pixels);
        folder.writeFile("resource/blue.png", std::string(png.begin(), png.end()));
    }

    // Wraps the body in a root element and loads it. Each call overwrites the same scene.xml, so
    // the file on disk holds the scene loaded last; the script package test loads it a second time
    // from there.
    RkScene* load(const std::string& body, const char* root = "VELDOC.Scene")
    {
        const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<") + root + ">" +
                                body + "</" + root + ">";
        return CSceneGenerator::Instance()->AcquireScene(folder.writeFile("scene.xml", xml).c_str());
    }

    int childCount(CCNode* node)
    {
        // A node without children may have no array at all, which counts as 0.
        return node->getChildren() ? static_cast<int>(node->getChildren()->count()) : 0;
    }

    // The list's one row among its children (the list keeps a layer of its own there).
    CCNode* onlyRow(CCNode* list)
    {
        // Rows are recognised by type because names and tags in the XML do not reach them. A
        // second row is reported and the search goes on; the result is null when there is no row.
        CCNode* found = nullptr;
        for (int i = 0; i < childCount(list); ++i)
        {
            auto* child = static_cast<CCNode*>(list->getChildren()->objectAtIndex(i));
            if (dynamic_cast<RkCxControl::RkCxListItem*>(child))
            {
                EXPECT_EQ(found, nullptr) << "one row";
                found = child;
            }
        }
        return found;
    }

    // The scene drawn once; a pixel in GL window coordinates.
    engine2d::testing::Rgb drawnPixel(CCScene* scene, int x, int y)
    {
        // A test may draw several scenes, and only the first can start the director; later ones
        // replace the running scene.
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        engine2d::testing::Rgb color{1, 2, 3};
        // The director's callback is a plain function with a void pointer, so the lambda cannot
        // capture anything and gets the coordinates and the result through this struct.
        struct Probe
        {
            int x, y;
            engine2d::testing::Rgb* color;
        } probe{x, y, &color};
        director->setAfterDrawCallback(
            [](void* p)
            {
                auto* pr = static_cast<Probe*>(p);
                *pr->color = engine2d::testing::readPixel(pr->x, pr->y);
            },
            &probe);
        step();
        // The callback must be removed before returning, because it points at the local probe.
        director->setAfterDrawCallback(nullptr, nullptr);
        return color;
    }

    engine2d::testing::TempDir folder;
};

TEST_F(SceneGeneratorTest, ALayerOfOpacity128IsReadFromEitherDecimalForm)
{
    // Both numbers are the same 32 bits, 0x80FF0000, once unsigned and once signed: 2164195328 -
    // 4294967296 = -2130771968. The top byte is the opacity, 0x80 = 128, followed by red 255,
    // green 0 and blue 0.
    for (const char* background : {"2164195328", "-2130771968"})
    {
        RkScene* scene = load(std::string("<CC2Layer Background=\"") + background +
                              "\" Left=\"10\" Bottom=\"20\" Width=\"100\" Height=\"50\" Name=\"red\"/>");
        auto* layer = dynamic_cast<CCLayerColor*>(CSceneGenerator::Instance()->GetChildByName(scene, "red"));
        ASSERT_NE(layer, nullptr) << background;
        EXPECT_EQ(layer->getOpacity(), 128) << background;
        EXPECT_EQ(layer->getColor().r, 255);
        EXPECT_EQ(layer->getColor().g, 0);
        // The layer covers x from 10 to 110 and y from 20 to 70, so (50, 40) lies inside and (5,
        // 40) to its left. Red 255 at opacity 128 over black gives about 128.
        EXPECT_TRUE(engine2d::testing::colorNear(drawnPixel(scene, 50, 40), {128, 0, 0}, 3)) << background;
        EXPECT_TRUE(engine2d::testing::colorNear(drawnPixel(scene, 5, 40), {0, 0, 0})) << "outside";
    }
    // The word "Transparent" still makes a node, but one that is not a colour layer.
    RkScene* plain = load("<CC2Layer Background=\"Transparent\"/>");
    ASSERT_EQ(childCount(plain), 1);
    EXPECT_EQ(dynamic_cast<CCLayerColor*>(static_cast<CCNode*>(plain->getChildren()->objectAtIndex(0))),
              nullptr);
}

TEST_F(SceneGeneratorTest, NamesGiveTagsAndOtherwiseTheTagAttributeDoes)
{
    // Both elements carry Tag 7, but the first also has a name, and the name wins. Looking up tag
    // 7 must therefore find the second node, recognised by its z order of -2.
    RkScene* scene = load("<CC2Layer Background=\"Transparent\" Name=\"ok\" Tag=\"7\" ZOrder=\"3\"/>"
                          "<CC2Layer Background=\"Transparent\" Tag=\"7\" ZOrder=\"-2\"/>");
    CCNode* named = CSceneGenerator::Instance()->GetChildByName(scene, "OK");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->getTag(), 391);
    EXPECT_EQ(named->getZOrder(), 3);
    ASSERT_NE(scene->getChildByTag(7), nullptr);
    EXPECT_EQ(scene->getChildByTag(7)->getZOrder(), -2);
    // A null parent or a null name gives null rather than a crash.
    EXPECT_EQ(CSceneGenerator::Instance()->GetChildByName(nullptr, "ok"), nullptr);
    EXPECT_EQ(CSceneGenerator::Instance()->GetChildByName(scene, nullptr), nullptr);
}

TEST_F(SceneGeneratorTest, CommonAttributesApplyOnlyWhenPresent)
{
    // Only one of each pair of scale and anchor values is given, so the other shows what the node
    // keeps by default. The outer Visibility is spelled in lower case on purpose: the comparison
    // is exact, and anything but "Visible" hides the node.
    RkScene* scene =
        load("<CC2Sprite ImagePath=\"blue.png\" Name=\"s\" ScaleX=\"2\" AnchorPointY=\"1\" "
             "Left=\"30\" Visibility=\"visible\" Opacity=\"10\"><CC2Sprite ImagePath=\"blue.png\" "
             "Name=\"inner\" Visibility=\"Visible\"/></CC2Sprite>");
    CCNode* sprite = CSceneGenerator::Instance()->GetChildByName(scene, "s");
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 2);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 1) << "missing: unchanged";
    EXPECT_FLOAT_EQ(sprite->getAnchorPoint().x, 0.5f) << "the sprite's own half";
    EXPECT_FLOAT_EQ(sprite->getAnchorPoint().y, 1);
    EXPECT_FLOAT_EQ(sprite->getPosition().x, 30);
    EXPECT_FLOAT_EQ(sprite->getContentSize().width, 8) << "the image's size";
    EXPECT_FALSE(sprite->getIsVisible()) << "only \"Visible\" shows";
    // The lookup starts at the sprite, since the inner node hangs below it and not directly below
    // the scene. Its own visibility flag is true even though its parent is hidden.
    CCNode* inner = CSceneGenerator::Instance()->GetChildByName(sprite, "inner");
    ASSERT_NE(inner, nullptr) << "children nest under their node";
    EXPECT_TRUE(inner->getIsVisible());
}

TEST_F(SceneGeneratorTest, WhatBuildsNoNodeDropsItsSubtree)
{
    // The two refused paths name the image that SetUp wrote, so they fail because of their form
    // and not because a file is absent. Where a rejected element has a valid child, the count of 0
    // shows that the child is not moved up to the scene.
    struct
    {
        const char* what;
        std::string body;
    } const cases[] = {
        {"a sprite without an image", "<CC2Sprite ImagePath=\"\"/>"},
        {"a CC2Node with children", "<CC2Node><CC2Layer Background=\"Transparent\"/></CC2Node>"},
        {"an unknown element", "<Widget><CC2Layer Background=\"Transparent\"/></Widget>"},
        {"an image name that climbs out", "<CC2Sprite ImagePath=\"../resource/blue.png\"/>"},
        {"an absolute image name", "<CC2Sprite ImagePath=\"" + folder.pathOf("resource/blue.png") + "\"/>"},
        {"a missing image", "<CC2MenuItemSprite NormalImagePath=\"none.png\"/>"},
    };
    // Each body is followed by a comment and loose text, so every case also shows that neither of
    // them makes a node.
    for (const auto& c : cases)
        EXPECT_EQ(childCount(load(c.body + "<!-- text and comments are skipped -->text")), 0) << c.what;
}

TEST_F(SceneGeneratorTest, AFileThatIsNotASceneGivesAnEmptyScene)
{
    // The layer inside is valid, so only the root's name can be the reason for the empty scene.
    EXPECT_EQ(childCount(load("<CC2Layer Background=\"Transparent\"/>", "Scene")), 0) << "wrong root";
    EXPECT_EQ(childCount(CSceneGenerator::Instance()->AcquireScene(folder.pathOf("none.xml").c_str())), 0);
    // Neither element is closed. The layer read before the end of the file must not appear in the
    // scene.
    folder.writeFile("broken.xml", "<VELDOC.Scene><CC2Layer Background=\"Transparent\">");
    EXPECT_EQ(childCount(CSceneGenerator::Instance()->AcquireScene(folder.pathOf("broken.xml").c_str())), 0);
    std::string deep;
    // Nesting one level past the limit empties the whole scene; the levels within the limit are
    // not kept.
    for (int i = 0; i < CSceneGenerator::kMaxDepth + 1; ++i)
        deep += "<CC2Layer Background=\"Transparent\">";
    for (int i = 0; i < CSceneGenerator::kMaxDepth + 1; ++i)
        deep += "</CC2Layer>";
    EXPECT_EQ(childCount(load(deep)), 0) << "too deep";
    RkScene* scene = CSceneGenerator::Instance()->AcquireScene(nullptr);
    // Even a null path yields a scene. The check comes first because childCount dereferences its
    // argument.
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(childCount(scene), 0);
}

TEST_F(SceneGeneratorTest, ListRowsTakeZOneUnderAScrollingListAndTheDefaultTag)
{
    // The row's Name, Tag and ZOrder are all given and all ignored: its z order is 1 under the
    // list with ScrollToView and 0 under the one without, and its tag stays the default.
    RkScene* scene =
        load("<CC2RkCxList Name=\"list\" Background=\"-16777216\" RowHeight=\"20\" Width=\"100\" "
             "Height=\"60\" ScrollToView=\"True\">"
             "<CC2RkCxListItem Background=\"16711680\" Name=\"row\" Tag=\"5\" ZOrder=\"9\" "
             "IsDrawTopLine=\"True\" HorizontalMargin=\"4\"/></CC2RkCxList>"
             "<CC2RkCxList Name=\"still\"><CC2RkCxListItem/></CC2RkCxList>");
    auto* list =
        dynamic_cast<RkCxControl::RkCxList*>(CSceneGenerator::Instance()->GetChildByName(scene, "list"));
    ASSERT_NE(list, nullptr);
    CCNode* row = onlyRow(list);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getZOrder(), 1);
    EXPECT_EQ(row->getTag(), kCCNodeTagInvalid);
    CCNode* still = CSceneGenerator::Instance()->GetChildByName(scene, "still");
    ASSERT_NE(still, nullptr);
    ASSERT_NE(onlyRow(still), nullptr);
    EXPECT_EQ(onlyRow(still)->getZOrder(), 0);
}

TEST_F(SceneGeneratorTest, MenusLayOutTheirItemsAfterBuildingThem)
{
    // The first item in the file ends up on top. Item b leaves out Enabled to show the default.
    RkScene* scene =
        load("<CC2Menu Name=\"m\" IsItemsVertically=\"True\" ItemsPadding=\"10\">"
             "<CC2MenuItemLabel Text=\"one\" Width=\"60\" Height=\"20\" Enabled=\"True\" Name=\"a\"/>"
             "<CC2MenuItemLabel Text=\"two\" Width=\"60\" Height=\"20\" Name=\"b\"/>"
             "<CC2MenuItem Enabled=\"True\" IsSelected=\"True\" Name=\"c\"/></CC2Menu>");
    CCNode* menu = CSceneGenerator::Instance()->GetChildByName(scene, "m");
    ASSERT_NE(dynamic_cast<CCMenu*>(menu), nullptr);
    auto* a = dynamic_cast<CCMenuItemLabel*>(CSceneGenerator::Instance()->GetChildByName(menu, "a"));
    auto* b = dynamic_cast<CCMenuItemLabel*>(CSceneGenerator::Instance()->GetChildByName(menu, "b"));
    auto* c = dynamic_cast<CCMenuItem*>(CSceneGenerator::Instance()->GetChildByName(menu, "c"));
    // Stops here if an item is missing, since the lines below dereference all three.
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a->getIsEnabled());
    EXPECT_FALSE(b->getIsEnabled()) << "a missing boolean is false";
    EXPECT_TRUE(c->getIsSelected());
    EXPECT_FLOAT_EQ(a->getPosition().x, b->getPosition().x) << "one column";
    EXPECT_GT(a->getPosition().y, b->getPosition().y) << "top down";
}

TEST_F(SceneGeneratorTest, ScriptMenusKeepTheirSelectedItemAndButtonsTakeTheirAttributes)
{
    // SelectedItem names an item that comes later in the file, so it can only be resolved once the
    // menu's children exist. Both menus have an item "a", which is why items are looked up from
    // their menu and not from the scene.
    RkScene* scene = load(
        "<CC2RkMenu Name=\"m\" SelectedItem=\"b\" ItemsPadding=\"4\">"
        "<CC2MenuItem Enabled=\"True\" Name=\"a\"/><CC2MenuItem Enabled=\"True\" Name=\"b\"/></CC2RkMenu>"
        "<CC2RkMenu Name=\"none\" SelectedItem=\"zz\"><CC2MenuItem Name=\"a\"/></CC2RkMenu>"
        "<CC2RkButton Name=\"ok\" NormalImagePath=\"blue.png\" Text=\"OK\" TextAlignment=\"Center\" "
        "FontFamily=\"Arial\" "
        "FontSize=\"14\" Width=\"80\" Height=\"30\" Foreground=\"16711680\" Enabled=\"True\"/>"
        "<CC2RkButton Name=\"bad\" Text=\"x\" NormalImagePath=\"../outside.png\"/>");
    CSceneGenerator* generator = CSceneGenerator::Instance();
    auto* menu = dynamic_cast<RkCxControl::RkMenu*>(generator->GetChildByName(scene, "m"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getKeptItem(), generator->GetChildByName(menu, "b"));
    auto* unnamed = dynamic_cast<RkCxControl::RkMenu*>(generator->GetChildByName(scene, "none"));
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->getKeptItem(), nullptr) << "a name that no item has selects none";
    auto* button = dynamic_cast<RkCxControl::CRkButton*>(generator->GetChildByName(scene, "ok"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->getLabelTTF(), nullptr);
    // The Foreground 16711680 is 0xFF0000, so red is 255 and green 0.
    EXPECT_EQ(button->getLabelColor().r, 255);
    EXPECT_EQ(button->getLabelColor().g, 0);
    EXPECT_EQ(generator->GetChildByName(scene, "bad"), nullptr) << "an image name outside the resources";
}

TEST_F(SceneGeneratorTest, AnEditElementMakesAWindowAndNoNode)
{
    RkScene* scene = load(
        "<CC2RkEdit DefaultText=\"hello\" Enabled=\"True\" MaxLimit=\"4294967304\" Visibility=\"Visible\" "
        "FontSize=\"20\" Left=\"10\" Bottom=\"20\" Width=\"200\" Height=\"30\"/>");
    EXPECT_EQ(childCount(scene), 0);
    // The edit leaves no node to look up, so its window is found by number. Tags are handed out in
    // sequence, and a probe made right after the load has the next one. Creating another edit
    // between the load and the probe would make this find the wrong window.
    RkCxControl::CRkEdit probe;
    probe.init(false, false);
    RkCxControl::CRkEditWindow* window = RkCxControl::CRkEditOverlay::shared().find(probe.tag() - 1);
    ASSERT_NE(window, nullptr) << "the window made just before";
    EXPECT_EQ(window->getTextString(), "hello");
    EXPECT_EQ(window->maxInputNum(), 8) << "the low 32 bits of 2^32 + 8";
    EXPECT_EQ(window->fontSize(), 20);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(window->isHidden());
    EXPECT_TRUE(CCRect::CCRectEqualToRect(window->frame(), CCRect(10, 20, 200, 30)));
    // The window belongs to the shared overlay, not to the scene, and would otherwise still be
    // there for later tests.
    RkCxControl::CRkEditOverlay::shared().remove(window->tag());
    probe.release();
}

TEST_F(SceneGeneratorTest, TheScriptPackageReachesTheLoaderWhenOpened)
{
    // Called only to write scene.xml, which the script below loads again.
    load("<CC2Layer Background=\"Transparent\" Name=\"ok\"/>");
    lua_State* L = RkDataLogic::LuaHost::sharedLuaHost()->GetLuaState();
    // As the program has it: the script API, then the scene package.
    tolua_ScriptApi_open(L);
    tolua_RkScene_open(L);
    // Opening the scene package does not bring the generator with it; that takes a call of its
    // own.
    ASSERT_EQ(luaL_dostring(L, "return RkCxControl.CSceneGenerator"), 0);
    EXPECT_TRUE(lua_isnil(L, -1)) << "not open until opened";
    lua_settop(L, 0);
    ASSERT_EQ(tolua_CSceneGenerator_open(L), 1);
    // The pcall passes the generator where a node is expected and checks that the binding reports
    // the type instead of using the wrong object. The true given to find turns off pattern
    // matching. The script returns six values, which the checks below read from stack positions 1
    // to 6, so the stack has to be empty before it runs.
    const std::string script =
        "local g = RkCxControl.CSceneGenerator:Instance()\n"
        "local scene = g:AcquireScene('" +
        folder.pathOf("scene.xml") +
        "')\n"
        "local node = g:GetChildByName(scene, 'OK')\n"
        "local ok, err = pcall(g.GetChildByName, g, g, 'OK')\n"
        "assert(not ok and err:find(\"'engine2d::CCNode' expected\", 1, true), err)\n"
        "return tolua.type(g), tolua.type(scene), tolua.type(node), node:getTag(),\n"
        "  g:GetChildByName(scene, 'none') == nil, RkCxControl.CSceneGenerator.new == nil";
    ASSERT_EQ(luaL_dostring(L, script.c_str()), 0) << lua_tostring(L, -1);
    EXPECT_STREQ(lua_tostring(L, 1), "RkCxControl::CSceneGenerator");
    EXPECT_STREQ(lua_tostring(L, 2), "RkCxControl::RkScene");
    // The script sees the declared return type, CCNode, although the node was built from a layer
    // element.
    EXPECT_STREQ(lua_tostring(L, 3), "engine2d::CCNode");
    EXPECT_EQ(lua_tonumber(L, 4), 391);
    EXPECT_TRUE(lua_toboolean(L, 5));
    EXPECT_TRUE(lua_toboolean(L, 6)) << "no constructor";
    lua_settop(L, 0);
}

} // namespace
