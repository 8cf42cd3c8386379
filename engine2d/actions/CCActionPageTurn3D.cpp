// The page curl.
#include "CCActionPageTurn3D.h"

#include <cmath>

#include "CCGrid.h"
#include "actions/CCActionSupport.h"

namespace engine2d
{

namespace
{

// One vertex of the page bent about the cone at height ay, tilted by theta.
ccVertex3F curled(ccVertex3F p, float ay, float sinTheta, float cosTheta)
{
    const float R = sqrtf(p.x * p.x + (p.y - ay) * (p.y - ay));
    // At the end of the curl the formula divides by zero; its limit there is the page turned flat onto its
    // left edge.
    if (sinTheta == 0)
        return vertex3(0, R + ay, 0.5f);
    const float r = R * sinTheta;
    const float alpha = asinf(p.x / R);
    const float beta = alpha / sinTheta;
    const float cosBeta = cosf(beta);
    p.x = beta <= M_PI ? r * sinf(beta) : 0;
    p.y = R + ay - r * (1 - cosBeta) * sinTheta;
    p.z = r * (1 - cosBeta) * cosTheta / 7;
    if (p.z < 0.5f)
        p.z = 0.5f;
    return p;
}

} // namespace

CCPageTurn3D* CCPageTurn3D::actionWithSize(const ccGridSize& gridSize, ccTime time)
{
    CCPageTurn3D* pAction = new CCPageTurn3D();
    return ccAutoreleasedOrNull(pAction, pAction->initWithSize(gridSize, time));
}

CCObject* CCPageTurn3D::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCPageTurn3D> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithSize(m_sGridSize, m_fDuration);
    return copy.object();
}

void CCPageTurn3D::updateTarget(ccTime time)
{
    CCGrid3D* pGrid = targetGrid();
    if (!pGrid)
        return;
    const float kPi = 3.1415927f;
    const float tt = fmaxf(0, time - 0.25f);
    const float deltaAy = tt * tt * 500;
    const float ay = -100 - deltaAy;
    const float deltaTheta = -kPi / 2 * sqrtf(time);
    const float theta = kPi / 2 + deltaTheta;
    const float sinTheta = sinf(theta), cosTheta = cosf(theta);
    for (int i = 0; i <= m_sGridSize.x; ++i)
        for (int j = 0; j <= m_sGridSize.y; ++j)
            pGrid->setVertex(ccg(i, j),
                             curled(pGrid->getUndeformedVertex(ccg(i, j)), ay, sinTheta, cosTheta));
}

} // namespace engine2d
