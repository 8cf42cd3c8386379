// A progress bar: the background texture, a foreground stretched to the current value and an optional value
// label; in repeat mode a foreground that slides back and forth without end.
#ifndef RKCONTROLS_PROGRESSCTRL_H
#define RKCONTROLS_PROGRESSCTRL_H

#include "CCSprite.h"

namespace engine2d
{
class CCLabelTTF;
}

namespace RkCxControl
{

class ProgressCtrl : public engine2d::CCSprite
{
  public:
    enum ShowValueType
    {
        SVT_RAW = 0,  // "value/max"
        SVT_CALC = 1, // value / max in integer division
    };

    explicit ProgressCtrl(bool bRepeat);
    ~ProgressCtrl() override;

    static ProgressCtrl* node(bool bRepeat);

    // Each takes effect once: later calls, and a null texture, change nothing.
    void setBackground(engine2d::CCTexture2D* pTexture);
    void setForeground(engine2d::CCTexture2D* pTexture);

    // Ignored in repeat mode, outside 0..max, and until both textures are set and the foreground has a
    // width.
    void setCurrentValue(int nValue);
    int getCurrentValue() const { return m_nValue; }
    // Values of 0 and below give 1.
    void setMaxValue(int nMax);
    int getMaxValue() const { return m_nMax; }

    void setWidth(float fWidth);
    void setHeight(float fHeight);
    // Both take effect at the next setCurrentValue.
    void showValue(bool bShow) { m_bShowValue = bShow; }
    void setShowValueType(int nType) { m_nShowValueType = nType; }
    bool isRepeat() const { return m_bRepeat; }

    engine2d::CCSprite* getForeground() const { return m_pForeground; }
    engine2d::CCLabelTTF* getLabel() const { return m_pLabel; }

  private:
    void showValueText();

    bool m_bRepeat;
    int m_nMax;
    int m_nValue;
    // Both held: scripts reach them among the children, and may remove them.
    engine2d::CCSprite* m_pForeground;
    engine2d::CCLabelTTF* m_pLabel;
    bool m_bShowValue;
    int m_nShowValueType;
};

} // namespace RkCxControl

#endif
