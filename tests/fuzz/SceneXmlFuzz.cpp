// Fuzz target: scene files through the XML scene loader (every element kind, nesting, attribute values).
#include "FuzzSupport.h"

#include "CCAutoreleasePool.h"
#include "CCFileUtils.h"
#include "CRkEdit.h"
#include "CRkEditOverlay.h"
#include "CSceneGenerator.h"

using namespace engine2d;
using RkCxControl::CRkEdit;
using RkCxControl::CSceneGenerator;

namespace
{

// Loads the input as a scene file through the shared CSceneGenerator, requires a scene back
// whatever the bytes are, and looks up a child by name. The load runs inside its own autorelease
// pool, so what it autoreleases goes at the pop and does not pile up over the run. Edit windows
// outlive that pool in a shared overlay; tags probed before and after the load mark the range to
// remove.
const char kScene[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<VELDOC.Scene>\n"
    "<CC2Layer Background=\"2164195328\" Left=\"1\" Bottom=\"2\" Width=\"30\" Height=\"40\" Name=\"layer\">\n"
    "  <CC2LabelTTF Text=\"hi\" Width=\"20\" Height=\"10\" TextAlignment=\"Center\" FontFamily=\"Arial\" "
    "FontSize=\"12\" Foreground=\"-1\" ScaleX=\"2\" AnchorPointX=\"0\" Visibility=\"Visible\"/>\n"
    "  <CC2Sprite ImagePath=\"a.png\" Tag=\"4\" ZOrder=\"-1\"/>\n"
    "  <CC2Node><CC2Layer Background=\"Transparent\"/></CC2Node>\n"
    "</CC2Layer>\n"
    "<CC2RkLayer ScriptOnEnter=\"enter\" ScriptOnExit=\"exit\" IsRelativeAnchorPoint=\"True\"/>\n"
    "<CC2RkCxList Background=\"-16777216\" RowHeight=\"20\" Width=\"100\" Height=\"60\" "
    "ScrollToView=\"True\" "
    "LayoutMode=\"True\" LineColor=\"255\" CanPageTurned=\"True\" RecordNumPerPage=\"3\" RowWidth=\"90\" "
    "ItemStartColor=\"1\" ItemEndColor=\"2\">\n"
    "  <CC2RkCxListItem Background=\"16711680\" IsDrawBottomLine=\"True\" HorizontalMargin=\"4\" "
    "VerticalMargin=\"2\"/>\n"
    "</CC2RkCxList>\n"
    "<CC2Menu IsItemsVertically=\"True\" ItemsPadding=\"5\">\n"
    "  <CC2MenuItem Enabled=\"True\" IsSelected=\"True\"/>\n"
    "  <CC2MenuItemLabel Text=\"go\" DisabledColor=\"8421504\" Left=\"3\" Bottom=\"4\" Width=\"50\" "
    "Height=\"20\"/>\n"
    "  <CC2MenuItemSprite NormalImagePath=\"n.png\" SelectedImagePath=\"s.png\"/>\n"
    "</CC2Menu>\n"
    "<CC2RkEdit Multiline=\"True\" PwdMode=\"False\" DefaultText=\"x\" Enabled=\"True\" MaxLimit=\"8\" "
    "Visibility=\"Visible\" FontSize=\"14\" Left=\"10\" Bottom=\"20\" Width=\"200\" Height=\"30\"/>\n"
    "<!-- a comment --><![CDATA[<not/>]]>\n"
    "</VELDOC.Scene>\n";

// Makes a throwaway edit and returns the tag after its own, relying on tags that rise by one per
// edit. If the first probe gets 7, the result is 8; two edits in the scene take 8 and 9, the
// second probe takes 10 and gives 11, so the clean-up loop covers 8 to 10.
int nextEditTag()
{
    CRkEdit probe;
    probe.init(false, false);
    probe.release();
    return probe.tag() + 1;
}

} // namespace

void fuzz::writeSeeds(SeedWriter& seeds)
{
    seeds.add("scene.xml", std::string(kScene));
    // The inner layer bears the name that the target looks up, so this seed has a match one level
    // down, while kScene has none.
    seeds.add("nested.xml", std::string("<VELDOC.Scene><CC2Layer Background=\"Transparent\"><CC2Layer "
                                        "Background=\"1\" Name=\"ok\"/></CC2Layer></VELDOC.Scene>"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (CCFileUtils::setPopupNotify(false), true);
    (void)quiet;
    const std::string path = fuzz::writeScratchFile("scene.xml", data, size);
    // Has to be read before the load, or the tags of this scene's edits would fall below the
    // range.
    const int firstTag = nextEditTag();
    CCPoolManager::getInstance()->push();
    RkCxControl::RkScene* scene = CSceneGenerator::Instance()->AcquireScene(path.c_str());
    if (!scene)
        fuzz::fail("no scene");
    // Done before the pop, which may free the scene. The result is ignored, since most inputs have
    // no such child.
    CSceneGenerator::Instance()->GetChildByName(scene, "ok");
    CCPoolManager::getInstance()->pop();
    // The windows of edit elements stay until removed: this run's go.
    for (int tag = firstTag, end = nextEditTag(); tag < end; ++tag)
        RkCxControl::CRkEditOverlay::shared().remove(tag);
    return 0;
}
