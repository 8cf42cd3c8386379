// What a node's draw may ask of the drawing walk that runs it.
#ifndef ENGINE2D_BASE_NODES_CCNODE_WALK_H
#define ENGINE2D_BASE_NODES_CCNODE_WALK_H

#include <GL/gl.h>

namespace engine2d
{

class CCNode;

// The node's model-view matrix (column-major) while the walk runs its draw and GL need not hold it; null
// otherwise (another caller's draw, a grid or a moved camera).
const GLfloat* ccWalkBatchMatrix(const CCNode* pNode);

// Loads the node's matrix into GL when the walk runs its draw; else leaves GL's matrix as the caller set it.
void ccWalkLoadDrawMatrix(const CCNode* pNode);

} // namespace engine2d

#endif
