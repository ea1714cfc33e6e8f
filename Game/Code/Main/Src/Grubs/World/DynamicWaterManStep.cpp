// The water's step: the sort into cells (with the coupling to bodies), densities, pressures, pair
// forces and the integration against the landscape. Every loop runs in buffer order and every
// pair is seen once, from its lower position, so a step is the same on every peer.

#include "Grubs/World/DynamicWaterMan.h"

#include "Grubs/World/DynamicWaterScratch.h"

#include "Grubs/Physics/PhysicsMan.h"

#include "Landscape/SpanArray.h"
#include "XBase/QelAssert.h"
#include "XBase/QelCriticalSection.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelInvSqrt.h"

#include <algorithm>
#include <cstring>

namespace {

// The cell of a simulation point, or -1 outside the grid.
int32_t WaterCellOf(float x, float y)
{
    // A cell is 3 units on a side, so x = 7.5 gives 7 / 3 = column 2. Integer division rounds
    // towards zero, so a whole part of -1 or -2 still lands in column 0.
    const int32_t nColumn = QelTruncToInt32(x) / 3;
    const int32_t nRow = QelTruncToInt32(y) / 3;
    if (nColumn < 0 || nColumn >= static_cast<int32_t>(kPocketCellsX) || nRow < 0 ||
        nRow >= static_cast<int32_t>(kPocketCellsY))
        return -1;
    return nRow * static_cast<int32_t>(kPocketCellsX) + nColumn;
}

// The mass or moment a coupling divides by: one that is not above 0 counts as 1000000.
float WaterCouplingDivisor(float fValue)
{
    return fValue > 0.0f ? fValue : 1000000.0f;
}

// Visits the eight neighbour cells and the cell itself, column by column from the lower left:
// (cx - 1, cy - 1), (cx - 1, cy), (cx - 1, cy + 1), (cx, cy - 1) ... Cells outside the grid are
// skipped. The visitor takes the cell index and the neighbour's bit (8 for the cell itself).
template <class Visit>
void ForEachWaterNeighbour(uint32_t uCell, Visit visit)
{
    const int32_t cx = static_cast<int32_t>(uCell % kPocketCellsX);
    const int32_t cy = static_cast<int32_t>(uCell / kPocketCellsX);
    // The bits number the neighbours in visiting order: the cell below is 3, the one above 4, the
    // upper right 7.
    uint32_t uBit = 0;
    for (int32_t dx = -1; dx <= 1; ++dx) {
        for (int32_t dy = -1; dy <= 1; ++dy) {
            const bool bSelf = dx == 0 && dy == 0;
            const int32_t nx = cx + dx;
            const int32_t ny = cy + dy;
            if (nx >= 0 && nx < static_cast<int32_t>(kPocketCellsX) && ny >= 0 && ny < static_cast<int32_t>(kPocketCellsY))
                visit(static_cast<uint32_t>(ny) * kPocketCellsX + static_cast<uint32_t>(nx), bSelf ? 8u : uBit);
            // Counting goes on for cells outside the grid too, so a bit means the same direction
            // at the border as in the middle.
            if (!bSelf) ++uBit;
        }
    }
}

}  // namespace

// Runs two substeps under the lock. The first relies on the cell tables, starting forces and
// zeroed densities of a sort made before the call, as the sort in here falls between the two
// substeps.
void DynamicWaterMan::Step()
{
    const LockScope lock(m_pLock);
    if (!m_pCurrentConstants) {
        QelAssertFailed(__FILE__, __LINE__, "m_CurrentWaterConstanst");
        return;
    }
    DynamicWaterLive& w = m_live;
    const float fRamp = w.m_ForceRamp;
    // Moves the ramp halfway to 1, but by no more than 0.1 a step: 0 goes to 0.1, while 0.9 goes
    // to 0.95.
    w.m_ForceRamp = std::clamp((fRamp + 1.0f) * 0.5f, fRamp - 0.1f, fRamp + 0.1f);

    int32_t nCrowd = 0;
    // Every fourth step the droplet count sets how hard stuck droplets are thinned out: 3800
    // droplets give 2, and 3500 or fewer give 0. Both substeps share the number, and Integrate
    // lowers it for each stuck droplet it removes.
    if (++w.m_StepCounter >= 4) {
        w.m_StepCounter = 0;
        const int32_t n = w.m_nDroplets;
        nCrowd = (n > 3500) + (n > 3700) + (n > 3900);
    }

    // The sign flips each step and again for the second substep, so over two steps the jitter runs
    // +, -, -, + and cancels out.
    w.m_Jitter = -w.m_Jitter;
    for (int32_t nSubStep = 0; nSubStep < 2; ++nSubStep) {
        AccumulateDensity();
        ComputePressures();
        AccumulatePairForces();
        Integrate(nSubStep == 0 ? w.m_Jitter : -w.m_Jitter, nCrowd);
        // The droplets have moved, so the second substep needs new cells. The sort also resets
        // forces and densities, which would otherwise pile up on those of the first substep.
        if (nSubStep == 0) SortIntoCells(false);
    }
    m_pDrawing->BuildGeometry(w.m_Droplets[w.m_CurrentBuffer], m_pScratch->masks, GetDropletCount());
}

// ---- The sort -----------------------------------------------------------------------------------

void DynamicWaterMan::RemoveDroplet(uint32_t uIndex)
{
    Droplet* pDroplets = m_live.m_Droplets[m_live.m_CurrentBuffer];
    const uint32_t uLast = GetDropletCount() - 1;
    // The last droplet fills the gap, so a loop that removes at i must look at i again without
    // advancing. At least one droplet must exist, or the unsigned last index wraps round.
    pDroplets[uIndex] = pDroplets[uLast];
    // Forces and masks run parallel to the droplets and have to move with them. Densities can stay
    // behind: the sort has just zeroed them, and by the time Integrate removes a droplet
    // ComputePressures has already used them.
    m_pScratch->forces[uIndex] = m_pScratch->forces[uLast];
    m_pScratch->masks[uIndex] = m_pScratch->masks[uLast];
    m_live.m_nDroplets = static_cast<int32_t>(uLast);
}

// Writes 0, which the sort reads as no body to couple, into the cells that hold droplets and
// leaves the rest of the map as it is.
void DynamicWaterMan::ClearBodyMapAtDroplets()
{
    const Droplet* pDroplets = m_live.m_Droplets[m_live.m_CurrentBuffer];
    for (uint32_t i = 0; i < GetDropletCount(); ++i) {
        const int32_t nCell = WaterCellOf(pDroplets[i].x, pDroplets[i].y);
        if (nCell >= 0) m_pScratch->bodyMap[nCell] = 0;
    }
}

// Appends without looking for duplicates, so a cell that is emptied and filled again in one sort
// is listed twice.
void DynamicWaterMan::MarkCellChanged(uint32_t uCell)
{
    Scratch& scratch = *m_pScratch;
    if (!scratch.bChangesListed) return;
    // A list that has run full is given up as a whole: with the flag off it is incomplete and must
    // not be used as the set of changes.
    if (scratch.uChangedCells == Scratch::kMaxChangedCells) {
        scratch.bChangesListed = false;
        return;
    }
    scratch.changedCells[scratch.uChangedCells++] = uCell;
}

void DynamicWaterMan::SortIntoCells(bool bWithBodies)
{
    DynamicWaterLive& w = m_live;
    Scratch& scratch = *m_pScratch;
    // With a valid list from the last sort, clearing just those cells is enough. Otherwise the
    // whole table is wiped, and as nobody knows which cells held water, the change list is
    // declared invalid.
    if (scratch.bCountsListed) {
        for (uint32_t k = 0; k < scratch.uCountedCells; ++k) {
            MarkCellChanged(scratch.occupiedCells[k]);
            w.m_CountA[scratch.occupiedCells[k]] = 0;
        }
    } else {
        std::memset(w.m_CountA, 0, sizeof w.m_CountA);
        scratch.bChangesListed = false;
    }
    std::memset(scratch.densities, 0, sizeof scratch.densities);

    // Into buckets, cells in the order they are first met. While the buckets fill, a cell's
    // start holds its place in the occupied list.
    const int32_t nFrom = w.m_CurrentBuffer;
    Droplet* pFrom = w.m_Droplets[nFrom];
    uint32_t uOccupied = 0;
    // Removal touches places i and last, both at or beyond i, so the indices already in the
    // buckets stay valid. The droplet swapped in has not been visited yet and so fades once like
    // the others.
    for (uint32_t i = 0; i < GetDropletCount();) {
        Droplet& droplet = pFrom[i];
        // The pair forces are a fading sum over substeps: a contribution of 1 is worth 0.81 after
        // two sorts.
        droplet.fPairForceX *= 0.9f;
        droplet.fPairForceY *= 0.9f;
        const int32_t nCell = WaterCellOf(droplet.x, droplet.y);
        if (nCell < 0) {
            RemoveDroplet(i);
            continue;
        }
        uint8_t& uCount = w.m_CountA[nCell];
        if (uCount == 0) {
            MarkCellChanged(static_cast<uint32_t>(nCell));
            // A temporary value; the second pass overwrites it with the cell's first place in the
            // sorted buffer.
            w.m_OccupiedCells[uOccupied] = static_cast<uint16_t>(i);
            w.m_StartA[nCell] = static_cast<uint16_t>(uOccupied);
            scratch.occupiedCells[uOccupied++] = static_cast<uint32_t>(nCell);
        } else if (uCount >= kMaxDropletsPerCell) {
            // A droplet that finds its cell full is deleted, which keeps the bucket row within
            // bounds.
            RemoveDroplet(i);
            continue;
        }
        scratch.buckets[w.m_StartA[nCell]][uCount++] = static_cast<uint16_t>(i);
        ++i;
    }

    // Out of the buckets into the other buffer, each cell's droplets together; the forces start
    // from the active push.
    Droplet* pTo = w.m_Droplets[1 - nFrom];
    const WaterPush push = w.m_ActivePush;
    uint32_t o = 0;
    for (uint32_t k = 0; k < uOccupied; ++k) {
        const uint32_t uCell = scratch.occupiedCells[k];
        const uint32_t uCount = w.m_CountA[uCell];
        const uint32_t uFirst = o;
        w.m_OccupiedCells[k] = static_cast<uint16_t>(o);
        for (uint32_t b = 0; b < uCount; ++b, ++o) {
            pTo[o] = pFrom[scratch.buckets[k][b]];
            const float dx = pTo[o].x - push.x;
            const float dy = pTo[o].y - push.y;
            // The 1 keeps the divisor above zero at the push's centre. Strength 10 gives 5 at
            // distance 1, where it peaks, and 3 at distance 3.
            const float fFalloff = 1.0f + dx * dx + dy * dy;
            scratch.forces[o] = {push.fStrength * dx / fFalloff, push.fStrength * dy / fFalloff};
        }
        // Must come after the cell's forces are set, as the coupling adds to them, and before the
        // buffers swap, as CoupleCell finds the sorted droplets in the buffer that is not yet
        // current.
        if (bWithBodies && scratch.bodyMap[uCell] != 0) CoupleCell(uCell, uFirst, uCount, scratch.bodyMap[uCell]);
        // The place in the occupied list is no longer needed, since this pass finds its bucket by
        // k. From here on the entry is the cell's first droplet.
        w.m_StartA[uCell] = static_cast<uint16_t>(uFirst);
    }
    w.m_nOccupiedCells = static_cast<int32_t>(uOccupied);
    w.m_CurrentBuffer = 1 - nFrom;
    scratch.uCountedCells = uOccupied;
    scratch.bCountsListed = true;
}

// The droplets of a cell that a body covers and the body push each other: the body is pulled
// towards the droplets' mean velocity, the droplets take the reaction.
void DynamicWaterMan::CoupleCell(uint32_t uCell, uint32_t uFirst, uint32_t uCount, uint16_t uSlot)
{
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (!pPhysics || uSlot >= AVATARS_MAX) return;
    const PhysicsAvatar& avatar = *pPhysics->GetAvatar(uSlot);
    AvatarBody& body = *pPhysics->GetBody(uSlot);
    Droplet* pDroplets = m_live.m_Droplets[1 - m_live.m_CurrentBuffer];

    // A smaller stiffness couples harder, and one fresh droplet sets it for the whole cell. At a
    // relative speed of 5 the factor f below is 1 - 3000 / 3625 = 0.17, or 1 - 30 / 655 = 0.95
    // with a fresh one.
    float fStiffness = 3000.0f;
    XVector2f sum = {0.0f, 0.0f};
    for (uint32_t i = uFirst; i < uFirst + uCount; ++i) {
        if (pDroplets[i].uFreshness != 0) fStiffness = 30.0f;
        sum.x += pDroplets[i].vx;
        sum.y += pDroplets[i].vy;
    }

    // The middle of the cell in world units: column 10 gives 10.5 * 3 = 31.5, then scale and
    // offset are applied.
    const float fCentreX = (static_cast<float>(uCell % kPocketCellsX) + 0.5f) * 3.0f * m_fScale - m_fOffset;
    const float fCentreY = (static_cast<float>(uCell / kPocketCellsX) + 0.5f) * 3.0f * m_fScale;
    const XVector2f r = {fCentreX - avatar.m_vPos.x, fCentreY - avatar.m_vPos.y};
    const float fMass = WaterCouplingDivisor(body.m_fMass);
    // Impulses still waiting on the body count as speed already gained, so a body over several
    // cells is not pushed by each as if the earlier ones had done nothing.
    const float fSpin = avatar.m_fSpin + body.m_fAngularImpulse / WaterCouplingDivisor(body.m_fWorkI);
    // The body's velocity at the cell's centre, its turning included, rather than at its own
    // centre.
    const XVector2f vAP = {avatar.m_vVel.x + body.m_vImpulse.x / fMass - fSpin * r.y,
                           avatar.m_vVel.y + body.m_vImpulse.y / fMass + fSpin * r.x};
    if (!(vAP.x > -1000.0f && vAP.x < 1000.0f && vAP.y > -1000.0f && vAP.y < 1000.0f)) {
        // A body this fast (or not finite) would throw the water about: this cell lets it be.
        QelAssertFailed(__FILE__, __LINE__, "vAP.x > -1000.0f && vAP.x < 1000.0f && vAP.y > -1000.0f && vAP.y < 1000.0f");
        return;
    }
    // Without a drag divisor above 0 the body takes no impulse and gives none.
    const float fDrag = body.m_fWaterDrag;
    if (!(fDrag > 0.0f)) return;

    const float N = static_cast<float>(uCount);
    const XVector2f rel = {m_fScale / N * sum.x - vAP.x, m_fScale / N * sum.y - vAP.y};
    const float fRel2 = rel.x * rel.x + rel.y * rel.y;
    const float f = 1.0f - fStiffness / (fRel2 * fRel2 + fStiffness);
    const float fScaleJ = N / fDrag * f;
    // The constant part lifts the body a little for each droplet even when the speeds match: 8
    // droplets add 0.004.
    const XVector2f J = {fScaleJ * rel.x, fScaleJ * rel.y + 0.0005f * N};
    PhysicsAvatar::AddImpulse(body, J);
    body.m_fAngularImpulse += r.x * J.y - r.y * J.x;

    // Split over N droplets, the reaction sums to the impulse times the body's displacement, with
    // the sign turned.
    const float fShare = -(body.m_fDisplacement / N);
    for (uint32_t i = uFirst; i < uFirst + uCount; ++i) {
        m_pScratch->forces[i].x += fShare * J.x;
        m_pScratch->forces[i].y += fShare * J.y;
    }
}

// ---- Densities, pressures and pair forces ---------------------------------------------------------

void DynamicWaterMan::AccumulateDensity()
{
    const DynamicWaterLive& w = m_live;
    const Droplet* pDroplets = w.m_Droplets[w.m_CurrentBuffer];
    float* pDensity = m_pScratch->densities;
    const float fKernel = m_pCurrentConstants->fKernel;
    const float fRange2 = m_pCurrentConstants->fRangeSquared;
    for (int32_t k = 0; k < w.m_nOccupiedCells; ++k) {
        const uint32_t uCell = m_pScratch->occupiedCells[k];
        const uint32_t uFirst = w.m_OccupiedCells[k];
        const uint32_t uEnd = uFirst + w.m_CountA[uCell];
        for (uint32_t i = uFirst; i < uEnd; ++i) {
            const Droplet& a = pDroplets[i];
            ForEachWaterNeighbour(uCell, [&](uint32_t uNeighbour, uint32_t) {
                const uint32_t uCount = w.m_CountA[uNeighbour];
                if (uCount == 0) return;
                const uint32_t uStart = w.m_StartA[uNeighbour];
                // Starting above i sees each pair once. With i = 11, a neighbour cell at places 4
                // to 6 gives nothing, the own cell starts at 12 and a cell at 20 starts at 20.
                // Since the search covers adjacent cells, a range above the cell size of 3 would
                // miss pairs.
                for (uint32_t j = std::max(uStart, i + 1); j < uStart + uCount; ++j) {
                    const float dx = pDroplets[j].x - a.x;
                    const float dy = pDroplets[j].y - a.y;
                    const float d2 = dx * dx + dy * dy;
                    if (!(d2 < fRange2)) continue;
                    const float q = fRange2 - d2;
                    // The weight falls to 0 at the edge of the range, so a droplet crossing it
                    // causes no jump. A squared range of 4 and squared distance of 2 give q = 2
                    // and a weight of 4 times the kernel.
                    const float fWeight = fKernel * (q + q * q * 0.5f);
                    pDensity[i] += fWeight;
                    pDensity[j] += fWeight;
                }
            });
        }
    }
}

// Needs the complete densities and must run before the pair forces, which read the pressure and
// inverse density of both cells' droplets.
void DynamicWaterMan::ComputePressures()
{
    Droplet* pDroplets = m_live.m_Droplets[m_live.m_CurrentBuffer];
    const float fSelf = m_pCurrentConstants->fSelfDensity;
    const float fFactor = m_pCurrentConstants->fPressureFactor;
    const uint32_t uCount = GetDropletCount();
    for (uint32_t i = 0; i < uCount; ++i) {
        Droplet& d = pDroplets[i];
        const float fDensity = fSelf + m_pScratch->densities[i];
        d.fSmoothedDensity = 0.5f * d.fSmoothedDensity + 0.5f * fDensity;
        // The rest density drops as water stays crowded, which raises the pressure: a smoothed
        // density of 10 gives 10, 12 gives 6.8 and 15 gives the floor of 2.
        const float fRest = std::clamp(28.133333f - 1.7777778f * d.fSmoothedDensity, 2.0f, 10.0f);
        d.fPressure = (fDensity - fRest) * fFactor;
        if (d.fSmoothedDensity > 10.5f) {
            // Crowding sets the agitation at once, about 80 at a density of 10.8, and the cap of
            // 120 keeps it within int8_t. Below the threshold it sinks by 5 a substep until it is
            // 5 or less.
            const int32_t nAgitation = QelTruncToInt32((d.fSmoothedDensity - 10.4f) * 200.0f);
            d.nAgitation = static_cast<int8_t>(std::clamp(nAgitation, 1, 120));
        } else if (d.nAgitation > 5) {
            d.nAgitation = static_cast<int8_t>(d.nAgitation - 5);
        }
        d.fInverseDensity = 1.0f / fDensity;
    }
}

void DynamicWaterMan::AccumulatePairForces()
{
    const DynamicWaterLive& w = m_live;
    Droplet* pDroplets = m_live.m_Droplets[w.m_CurrentBuffer];
    Scratch& scratch = *m_pScratch;
    const float fRange = m_pCurrentConstants->fRange;
    const float fRange2 = m_pCurrentConstants->fRangeSquared;
    const float fViscosity = m_pCurrentConstants->fViscosity;
    for (int32_t k = 0; k < w.m_nOccupiedCells; ++k) {
        const uint32_t uCell = scratch.occupiedCells[k];
        const uint32_t uFirst = w.m_OccupiedCells[k];
        const uint32_t uEnd = uFirst + w.m_CountA[uCell];

        // One mask serves the whole cell: a bit for each neighbour that holds water, so 0xFF means
        // water on all eight sides. Integrate and the drawing both use it.
        uint32_t uMask = 0;
        ForEachWaterNeighbour(uCell, [&](uint32_t uNeighbour, uint32_t uBit) {
            if (uBit < 8 && w.m_CountA[uNeighbour] != 0) uMask |= 1u << uBit;
        });
        for (uint32_t i = uFirst; i < uEnd; ++i) scratch.masks[i] = static_cast<uint8_t>(uMask);

        for (uint32_t i = uFirst; i < uEnd; ++i) {
            Droplet& a = pDroplets[i];
            ForEachWaterNeighbour(uCell, [&](uint32_t uNeighbour, uint32_t) {
                const uint32_t uCount = w.m_CountA[uNeighbour];
                if (uCount == 0) return;
                const uint32_t uStart = w.m_StartA[uNeighbour];
                // The pressure weight comes from the neighbour cell's first droplet.
                const Droplet& first = pDroplets[uStart];
                // Because the first droplet stands for its cell, the result depends on the order
                // the sort leaves; changing that order changes the simulation.
                const float fWeight = first.fInverseDensity * (first.fPressure + a.fPressure);
                for (uint32_t j = std::max(uStart, i + 1); j < uStart + uCount; ++j) {
                    Droplet& b = pDroplets[j];
                    const float dx = b.x - a.x;
                    const float dy = b.y - a.y;
                    const float d2 = dx * dx + dy * dy;
                    if (!(d2 < fRange2)) continue;
                    // The floor keeps the inverse root finite for droplets at the same point.
                    // Their pressure force is still 0, as dx and dy are 0.
                    const float x = std::max(d2, 0.00001f);
                    const float fInverse = x < 1.0f ? QelInvSqrt(x) : QelInvSqrtOneStep(x);
                    // L is how far the pair reaches into the range: range 3 and distance 2 give 1.
                    // The inverse distance in M turns dx and dy into a direction.
                    const float L = fRange - 1.0f / fInverse;
                    const float M = fInverse * L * fWeight;
                    const XVector2f P = {M * dx, M * dy};
                    scratch.forces[j].x += P.x;
                    scratch.forces[j].y += P.y;
                    scratch.forces[i].x -= P.x;
                    scratch.forces[i].y -= P.y;
                    // Kept with the opposite sign to the force applied above, and without the
                    // viscosity that follows.
                    a.fPairForceX += P.x;
                    a.fPairForceY += P.y;
                    b.fPairForceX -= P.x;
                    b.fPairForceY -= P.y;
                    // Viscosity pulls the two velocities together, and equal and opposite shares
                    // keep the pair's momentum.
                    const float fDamping = L * fViscosity * first.fInverseDensity;
                    const XVector2f V = {fDamping * (b.vx - a.vx), fDamping * (b.vy - a.vy)};
                    scratch.forces[i].x += V.x;
                    scratch.forces[i].y += V.y;
                    scratch.forces[j].x -= V.x;
                    scratch.forces[j].y -= V.y;
                    // Agitation spreads from the higher droplet, losing 5 per pair: 40 beside 80
                    // becomes 75. On a tie b is the one lowered.
                    if (a.nAgitation < b.nAgitation) {
                        a.nAgitation = static_cast<int8_t>(b.nAgitation - 5);
                    } else {
                        b.nAgitation = static_cast<int8_t>(a.nAgitation - 5);
                    }
                }
            });
        }
    }
}

// ---- Integration ------------------------------------------------------------------------------------

bool DynamicWaterMan::IsSolid(const Droplet& droplet) const
{
    const StepLand& land = m_StepLand;
    const float fTwoScale = 2.0f * m_fScale;
    // 64 bits keep the subtraction from overflowing for a droplet far outside.
    const int64_t nColumn = int64_t{QelTruncToInt32(fTwoScale * droplet.x)} - QelTruncToInt32(m_fTwoOffset);
    // Landscape rows count down from the top while y grows upwards, so y = 0 is the bottom row.
    const int64_t nRow = int64_t{land.nHeight} - 1 - QelTruncToInt32(fTwoScale * droplet.y);
    if (!land.pSpans || nColumn < 0 || nColumn >= land.nWidth || nRow < 0 || nRow >= land.nHeight)
        return land.bOutsideSolid;
    return land.pSpans->IsPixelSolid(static_cast<uint32_t>(nColumn), static_cast<uint32_t>(nRow)) != nullptr;
}

// Moves the droplets by the gathered forces, undoes moves that end in the landscape and tallies
// the splashes for the sound.
void DynamicWaterMan::Integrate(float fJitter, int32_t& nCrowd)
{
    Droplet* pDroplets = m_live.m_Droplets[m_live.m_CurrentBuffer];
    const float g = m_pCurrentConstants->fGravity;
    const float fRamp = m_live.m_ForceRamp;
    const float fWaterLevel = m_live.m_WaterLevel;
    SoundTally tally;
    for (uint32_t i = 0; i < GetDropletCount();) {
        Droplet& d = pDroplets[i];
        XVector2f& force = m_pScratch->forces[i];
        // Gravity goes in before the ramp, so it fades in together with the other forces.
        force.y += g;
        force.x *= fRamp;
        force.y *= fRamp;
        const float fForce2 = force.x * force.x + force.y * force.y;
        const float fForce8 = (fForce2 * fForce2) * (fForce2 * fForce2);
        // Forces up to about 4.2 pass unchanged; beyond that they are cut steeply rather than
        // capped. 5 becomes 1.28, and 10 hits the 0.01 floor and becomes 0.1.
        const float fLimit = fForce8 > 0.0f ? std::clamp(100000.0f / fForce8, 0.01f, 1.0f) : 1.0f;
        force.x *= fLimit;
        force.y *= fLimit;

        const XVector2f p0 = {d.x, d.y};
        XVector2f v0 = {d.vx, d.vy};
        d.x = d.x + d.vx + force.x / 2.0f;
        d.y = d.y + d.vy + force.y / 2.0f;
        float fJitterTaken = 0.0f;
        // A droplet stuck in the last substep is nudged sideways to work it loose, unless the
        // nudge would go against the force on it.
        if (d.GetStuck() != 0 && force.x * fJitter >= 0.0f) {
            d.x += fJitter;
            fJitterTaken = fJitter;
        }
        d.vx += force.x;
        d.vy += force.y;

        // Spreads droplets at the side walls over up to 2.55 units instead of one line: index 130
        // stops at 11.3 on the left and 3060.7 on the right.
        const float fEdge = 0.01f * static_cast<float>(i % 256);
        d.x = std::max(d.x, 10.0f + fEdge);
        if (d.y < fWaterLevel) {
            // Into the sea.
            tally.Add(0.03f * (d.vx * d.vx + d.vy * d.vy), d.x, d.y);
            // After this d and force refer to the droplet swapped in, so the tally comes first and
            // the loop starts over at i.
            RemoveDroplet(i);
            continue;
        }
        d.x = std::min(d.x, 3062.0f - fEdge);
        d.y = std::min(d.y, 574.0f);
        // Until the next ComputePressures the field is a marker: 5 for a droplet the landscape
        // held, 0 for a free one. The drawing gets the droplets in this state.
        d.fInverseDensity = 5.0f;
        if (!IsSolid(d)) {
            d.SetStuck(0);
            d.fInverseDensity = 0.0f;
            // The jitter moves a resting droplet but never becomes speed.
            d.vx = d.x - (p0.x + fJitterTaken);
            d.vy = d.y - p0.y;
            // Adding gravity to the old velocity keeps plain falling from counting as a splash
            // below.
            v0.y += g;
        } else {
            d.x = p0.x;
            d.y = p0.y;
            d.vx = 0.0f;
            d.vy = 0.0f;
            // The count grows just on the crowded fourth steps. With nCrowd at 2, a droplet at 119
            // reaches 121, is removed and leaves nCrowd at 1.
            const uint32_t uStuck = (d.GetStuck() + static_cast<uint32_t>(nCrowd)) % 128;
            if (uStuck > 120) {
                RemoveDroplet(i);
                --nCrowd;
                continue;
            }
            // 0 means not stuck, so a droplet held by the landscape gets at least 1.
            d.SetStuck(uStuck == 0 ? 1 : uStuck);
        }
        if (d.uFreshness != 0) --d.uFreshness;
        const float cx = v0.x - d.vx;
        const float cy = v0.y - d.vy;
        const float c = cx * cx + cy * cy;
        // A splash needs a sudden change of velocity, a cell not enclosed by water and a middling
        // pressure. A change of 0.1 gives c = 0.01 and a weight of 0.005.
        if (c > 0.005f && m_pScratch->masks[i] != 0xFF && d.fPressure > 0.2f && d.fPressure < 0.6f)
            tally.Add(c - 0.005f, d.x, d.y);
        ++i;
    }
    FinishSoundTally(tally);
}

void DynamicWaterMan::FinishSoundTally(const SoundTally& tally)
{
    // Without splashes the position stays put, which also avoids dividing by 0, while the loudness
    // below still fades.
    if (tally.fWeight > 0.0f) {
        const XVector2f target = ToWorld(tally.fX / tally.fWeight, tally.fY / tally.fWeight);
        m_SoundPosition.x += 0.2f * (target.x - m_SoundPosition.x);
        m_SoundPosition.y += 0.2f * (target.y - m_SoundPosition.y);
    }
    const float fLoudness = std::max(0.0f, 0.03f * static_cast<float>(tally.uCount));
    // Each substep closes 5% of the gap: 40 splashes ask for 1.2, so from silence the first step
    // up is 0.06.
    m_fSoundIntensity += 0.05f * (fLoudness - m_fSoundIntensity);
    m_fSoundVolume += 0.05f * (fLoudness - m_fSoundVolume);
}
