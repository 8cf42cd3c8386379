// How a child control is placed in its parent: one kind and value per axis, a gap and a wrap flag.
#ifndef RKCONTROLS_LAYOUTPARAM_H
#define RKCONTROLS_LAYOUTPARAM_H

namespace RkCxControl
{

enum LayoutType
{
    PARENT_CENTER = 0,
    VERTICAL_TOP = 1,
    VERTICAL_BOTTOM = 2,
    HORIZONTAL_LEFT = 3,
    HORIZONTAL_RIGHT = 4,
    ABS_WITH_PIXEL = 5,
    ABS_WITH_PERCENT = 6,
    REF_PREV_X_INC = 7,
    REF_PREV_X_DEC = 8,
    REF_PREV_Y_INC = 9,
    REF_PREV_Y_DEC = 10,
    REL_FLOW = 11
};

// One number read as points or as a fraction, as the kind says.
union _Val
{
    float pixel_val;
    float percent_val;
};

struct LayoutParamVal
{
    int t;
    _Val val;
};

struct LayoutParam
{
    LayoutParamVal val_x;
    LayoutParamVal val_y;
    float padding;
    bool wrap;
};

// Centred on both axes, no gap, wrapping.
inline LayoutParam CxLayout()
{
    LayoutParam param;
    param.val_x.t = PARENT_CENTER;
    param.val_x.val.pixel_val = 0;
    param.val_y.t = PARENT_CENTER;
    param.val_y.val.pixel_val = 0;
    param.padding = 0;
    param.wrap = true;
    return param;
}

} // namespace RkCxControl

#endif
