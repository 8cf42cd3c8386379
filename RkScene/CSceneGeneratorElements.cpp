#include "CSceneGeneratorElements.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <tinyxml.h>

#include "CCLabelTTF.h"
#include "CCLayer.h"
#include "CCMenu.h"
#include "CCMenuItem.h"
#include "CCSprite.h"
#include "CFileHelper.h"
#include "CCFileUtils.h"
#include "CCCommon.h"
#include "CRkEdit.h"
#include "CSceneGenerator.h"
#include "RkCxList.h"
#include "RkCxListItem.h"
#include "RkButton.h"
#include "RkLayer.h"
#include "RkMenu.h"

namespace RkCxControl
{
namespace scenexml
{

using namespace engine2d;

namespace
{

bool isTrueText(const TiXmlElement& element, const char* name, const char* trueText)
{
    const char* value = element.Attribute(name);
    return value && std::strcmp(value, trueText) == 0;
}

std::uint32_t lowBits(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? static_cast<std::uint32_t>(std::strtoll(value, nullptr, 10)) : 0;
}

// Image names from the file stay inside the resource folders; an empty name is none and passes.
bool isSafeImageName(const std::string& path)
{
    if (path.empty() || CCFileUtils::isContainedName(path.c_str(), ""))
        return true;
    CCLogMessage("CSceneGenerator: refused the image name %s", path.c_str());
    return false;
}

CCSprite* spriteOfImage(const TiXmlElement& element, const char* name)
{
    const std::string path = text(element, name);
    if (path.empty() || !isSafeImageName(path))
        return nullptr;
    return CCSprite::spriteWithFile(RkDataLogic::CFileHelper::getPath(path.c_str()).c_str());
}

CCTextAlignment alignment(const TiXmlElement& element)
{
    const std::string value = text(element, "TextAlignment");
    if (value == "Right")
        return CCTextAlignmentRight;
    return value == "Center" ? CCTextAlignmentCenter : CCTextAlignmentLeft;
}

CCSize size(const TiXmlElement& element)
{
    return CCSize(real(element, "Width"), real(element, "Height"));
}

CCNode* buildLayer(const TiXmlElement& element, const TiXmlElement*)
{
    if (text(element, "Background") == "Transparent")
        return CCLayer::node();
    return CCLayerColor::layerWithColor(argb(element, "Background"));
}

CCNode* buildScriptLayer(const TiXmlElement& element, const TiXmlElement*)
{
    RkLayer* layer = RkLayer::node();
    if (layer)
    {
        layer->registerOnEnter(text(element, "ScriptOnEnter").c_str());
        layer->registerOnExit(text(element, "ScriptOnExit").c_str());
    }
    return layer;
}

CCNode* buildList(const TiXmlElement& element, const TiXmlElement*)
{
    RkCxList* list = RkCxList::node(real(element, "RowHeight"), argb(element, "Background"), size(element));
    if (!list)
        return nullptr;
    list->setHorizontal(boolean(element, "LayoutMode"));
    list->setLineColor(rgb(element, "LineColor"));
    list->setPageTurnEffect(boolean(element, "CanPageTurned"));
    list->setRecodeNumPerPage(integer(element, "RecordNumPerPage"));
    list->setRowWidth(real(element, "RowWidth"));
    list->setSelectedItemColor(rgb(element, "ItemStartColor"), rgb(element, "ItemEndColor"));
    return list;
}

CCNode* buildListRow(const TiXmlElement& element, const TiXmlElement*)
{
    RkCxListItem* row = RkCxListItem::itemWithColor(rgb(element, "Background"));
    if (!row)
        return nullptr;
    row->setDrawBottomLine(boolean(element, "IsDrawBottomLine"));
    row->setDrawSelected(boolean(element, "IsDrawSelected"));
    row->setDrawTopLine(boolean(element, "IsDrawTopLine"));
    row->setItemColor(rgb(element, "Background"));
    row->setMargin(CCSize(real(element, "HorizontalMargin"), real(element, "VerticalMargin")));
    return row;
}

CCNode* buildMenu(const TiXmlElement&, const TiXmlElement*)
{
    return CCMenu::menuWithItem(nullptr);
}

CCNode* buildScriptMenu(const TiXmlElement&, const TiXmlElement*)
{
    return RkMenu::menuWithItem(nullptr);
}

// An empty image path is passed as none.
const char* imageOrNone(const std::string& path)
{
    return path.empty() ? nullptr : path.c_str();
}

CCNode* buildButton(const TiXmlElement& element, const TiXmlElement*)
{
    const std::string normal = text(element, "NormalImagePath");
    const std::string selected = text(element, "SelectedImagePath");
    const std::string disabled = text(element, "DisabledImagePath");
    if (!isSafeImageName(normal) || !isSafeImageName(selected) || !isSafeImageName(disabled))
        return nullptr;
    CRkButton* button = CRkButton::buttonWithString(
        imageOrNone(normal), imageOrNone(selected), imageOrNone(disabled), text(element, "Text").c_str(),
        alignment(element), real(element, "FontSize"), size(element), text(element, "FontFamily").c_str());
    if (!button)
        return nullptr;
    button->setLabelColor(rgb(element, "Foreground"));
    button->setEnabled(boolean(element, "Enabled"));
    button->setSelected(boolean(element, "IsSelected"));
    button->setListener(text(element, "ListenerFunc"));
    return button;
}

CCMenuItem* finishItem(const TiXmlElement& element, CCMenuItem* item)
{
    if (!item)
        return nullptr;
    item->setIsEnabled(boolean(element, "Enabled"));
    if (boolean(element, "IsSelected"))
        item->selected();
    else
        item->unselected();
    return item;
}

CCNode* buildMenuItem(const TiXmlElement& element, const TiXmlElement*)
{
    return finishItem(element, CCMenuItem::itemWithTarget(nullptr, nullptr));
}

CCNode* buildMenuItemLabel(const TiXmlElement& element, const TiXmlElement*)
{
    CCLabelTTF* label = CCLabelTTF::labelWithString(text(element, "Text").c_str(), "Arial", 24);
    if (!label)
        return nullptr;
    const ccColor3B disabled = rgb(element, "DisabledColor");
    label->setColor(disabled);
    CCMenuItemLabel* item = CCMenuItemLabel::itemWithLabel(label);
    if (!item)
        return nullptr;
    item->setDisabledColor(disabled);
    item->setPosition(CCPoint(real(element, "Left"), real(element, "Bottom")));
    item->setContentSize(size(element));
    return finishItem(element, item);
}

CCNode* buildMenuItemSprite(const TiXmlElement& element, const TiXmlElement*)
{
    CCSprite* normal = spriteOfImage(element, "NormalImagePath");
    if (!normal)
        return nullptr;
    CCMenuItemSprite* item =
        CCMenuItemSprite::itemFromNormalSprite(normal, spriteOfImage(element, "SelectedImagePath"));
    if (!item)
        return nullptr;
    if (CCSprite* disabled = spriteOfImage(element, "DisabledImagePath"))
        item->setDisabledImage(disabled);
    return finishItem(element, item);
}

CCNode* buildSprite(const TiXmlElement& element, const TiXmlElement*)
{
    return spriteOfImage(element, "ImagePath");
}

CCNode* buildLabel(const TiXmlElement& element, const TiXmlElement*)
{
    CCLabelTTF* label =
        CCLabelTTF::labelWithString(text(element, "Text").c_str(), size(element), alignment(element),
                                    text(element, "FontFamily").c_str(), real(element, "FontSize"));
    if (label)
        label->setColor(rgb(element, "Foreground"));
    return label;
}

// A window over the game view, not a node; nothing keeps its handle.
CCNode* buildEdit(const TiXmlElement& element, const TiXmlElement*)
{
    CRkEdit edit;
    edit.init(boolean(element, "Multiline"), boolean(element, "PwdMode"));
    edit.setText(text(element, "DefaultText").c_str());
    edit.setEnabled(boolean(element, "Enabled"));
    edit.setMaxText(integer(element, "MaxLimit"));
    edit.setVisible(isTrueText(element, "Visibility", "Visible"));
    edit.SetTextSize(integer(element, "FontSize"));
    edit.setRect(CCRect(real(element, "Left"), real(element, "Bottom"), real(element, "Width"),
                        real(element, "Height")));
    return nullptr;
}

typedef CCNode* (*ElementBuilder)(const TiXmlElement& element, const TiXmlElement* parent);

// "CC2Node" and every name not listed build nothing.
const struct
{
    const char* name;
    ElementBuilder build;
} kElements[] = {
    {"CC2Layer", buildLayer},
    {"CC2RkLayer", buildScriptLayer},
    {"CC2RkCxList", buildList},
    {"CC2RkCxListItem", buildListRow},
    {"CC2Menu", buildMenu},
    {"CC2RkMenu", buildScriptMenu},
    {"CC2MenuItem", buildMenuItem},
    {"CC2MenuItemLabel", buildMenuItemLabel},
    {"CC2MenuItemSprite", buildMenuItemSprite},
    {"CC2Sprite", buildSprite},
    {"CC2LabelTTF", buildLabel},
    {"CC2RkEdit", buildEdit},
    {"CC2RkButton", buildButton},
};

bool isMenu(const TiXmlElement& element)
{
    const char* name = element.Value();
    return std::strcmp(name, "CC2Menu") == 0 || std::strcmp(name, "CC2RkMenu") == 0;
}

} // namespace

std::string text(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? value : "";
}

int integer(const TiXmlElement& element, const char* name)
{
    return static_cast<int>(lowBits(element, name));
}

float real(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? static_cast<float>(std::atof(value)) : 0;
}

bool boolean(const TiXmlElement& element, const char* name)
{
    return isTrueText(element, name, "True");
}

ccColor4B argb(const TiXmlElement& element, const char* name)
{
    const std::uint32_t v = lowBits(element, name);
    return ccc4(static_cast<GLubyte>(v >> 16), static_cast<GLubyte>(v >> 8), static_cast<GLubyte>(v),
                static_cast<GLubyte>(v >> 24));
}

ccColor3B rgb(const TiXmlElement& element, const char* name)
{
    const std::uint32_t v = lowBits(element, name);
    return ccc3(static_cast<GLubyte>(v >> 16), static_cast<GLubyte>(v >> 8), static_cast<GLubyte>(v));
}

CCNode* buildNode(const TiXmlElement& element, const TiXmlElement* parent)
{
    for (const auto& kind : kElements)
        if (std::strcmp(element.Value(), kind.name) == 0)
            return kind.build(element, parent);
    return nullptr;
}

void applyCommonAttributes(const TiXmlElement& element, CCNode* node)
{
    auto has = [&element](const char* name) { return element.Attribute(name) != nullptr; };
    if (has("ScaleX"))
        node->setScaleX(real(element, "ScaleX"));
    if (has("ScaleY"))
        node->setScaleY(real(element, "ScaleY"));
    if (has("IsRelativeAnchorPoint"))
        node->setIsRelativeAnchorPoint(boolean(element, "IsRelativeAnchorPoint"));
    // Each pair keeps the old value of a half that is missing.
    auto pair = [&](const char* first, const char* second, float& a, float& b)
    {
        if (has(first))
            a = real(element, first);
        if (has(second))
            b = real(element, second);
        return has(first) || has(second);
    };
    CCPoint anchor = node->getAnchorPoint();
    if (pair("AnchorPointX", "AnchorPointY", anchor.x, anchor.y))
        node->setAnchorPoint(anchor);
    CCPoint position = node->getPosition();
    if (pair("Left", "Bottom", position.x, position.y))
        node->setPosition(position);
    CCSize contentSize = node->getContentSize();
    if (pair("Width", "Height", contentSize.width, contentSize.height))
        node->setContentSize(contentSize);
    if (has("Visibility"))
        node->setIsVisible(isTrueText(element, "Visibility", "Visible"));
}

void placeNode(const TiXmlElement& element, const TiXmlElement* parent, CCNode* node, CCNode* parentNode)
{
    if (std::strcmp(element.Value(), "CC2RkCxListItem") == 0)
    {
        const bool scrolls = parent && boolean(*parent, "ScrollToView");
        parentNode->addChild(node, scrolls ? 1 : 0);
        return;
    }
    const std::string name = text(element, "Name");
    const int tag = name.empty() ? integer(element, "Tag") : CSceneGenerator::NameToTag(name.c_str());
    parentNode->addChild(node, integer(element, "ZOrder"), tag);
}

void finishMenu(const TiXmlElement& element, CCNode* node)
{
    if (!isMenu(element))
        return;
    CCMenu* menu = dynamic_cast<CCMenu*>(node);
    if (!menu)
        return;
    if (RkMenu* scriptMenu = dynamic_cast<RkMenu*>(menu))
        scriptMenu->setSelectItem(dynamic_cast<CCMenuItem*>(
            CSceneGenerator::Instance()->GetChildByName(menu, text(element, "SelectedItem").c_str())));
    const float padding = real(element, "ItemsPadding");
    if (boolean(element, "IsItemsVertically"))
        menu->alignItemsVerticallyWithPadding(padding);
    else
        menu->alignItemsHorizontallyWithPadding(padding);
}

} // namespace scenexml
} // namespace RkCxControl
