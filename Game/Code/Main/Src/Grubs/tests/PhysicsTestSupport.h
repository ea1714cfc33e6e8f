#pragma once
// Pieces of the physics tests: a physics manager made by its class's creation function over a
// landscape built in code, with the manager's process-wide selector table put back afterwards.

#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"

#include "Landscape/tests/LandscapeTestSupport.h"
#include "XBase/QelPtr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace PhysicsTest {

// A new manager through its class record, as the task tree makes it.
inline QelPtr<PhysicsMan> MakePhysicsMan()
{
    QelPtr<IXUnknown> pObject = PhysicsMan::c_class.CreateInstance();
    return static_cast<PhysicsMan*>(static_cast<IXSerializable*>(pObject.operator->()));
}

// A new Postmaster through its class record; the physics manager's start needs one.
inline QelPtr<Postmaster> MakePostmaster()
{
    QelPtr<IXUnknown> pObject = Postmaster::c_class.CreateInstance();
    return static_cast<Postmaster*>(static_cast<IXSerializable*>(pObject.operator->()));
}

// The manager's live block, as the task tree would save it.
inline std::vector<uint8_t> SaveBlock(const PhysicsMan& man)
{
    std::vector<uint8_t> block(man.GetDataSize());
    EXPECT_EQ(man.SaveLiveData(block.data()), block.size());
    return block;
}

inline bool SameLiveData(const PhysicsLiveData& a, const PhysicsLiveData& b)
{
    return std::memcmp(&a, &b, sizeof(PhysicsLiveData)) == 0;
}

// The selector table and its sensor, saved and put back.
class ShapeShifterScope
{
public:
    ShapeShifterScope()
    {
        for (uint32_t a = 0; a < 2; ++a)
            for (uint32_t b = 0; b < 2; ++b) m_saved[a][b] = PhysicsMan::GetShapeShifter(a, b);
    }
    ~ShapeShifterScope()
    {
        for (uint32_t a = 0; a < 2; ++a)
            for (uint32_t b = 0; b < 2; ++b) PhysicsMan::SetShapeShifter(a, b, m_saved[a][b]);
        PhysicsMan::SetShapeShifterSensor(0);
    }

private:
    ShapeShifterFn m_saved[2][2];
};

// A landscape of the given pixels at 0.5 world units per pixel (with the renderer double), and
// a started physics manager over it.
class PhysicsManTest : public ::testing::Test
{
protected:
    // The land test is any callable, called directly (see BuildPixels).
    template <typename IsLand>
    void Start(int width, int height, const IsLand& isLand)
    {
        landscape().CreateLandscape(0, static_cast<uint32_t>(width), static_cast<uint32_t>(height), false, false, false);
        LandscapeTest::BuildPixels(landscape().GetSpanArray(), width, height, isLand);
        postmaster = MakePostmaster();
        postmaster->Start();
        man = MakePhysicsMan();
        man->Start();
    }

    void TearDown() override
    {
        man = nullptr;
        postmaster = nullptr;
    }

    BaseLandscape& landscape() { return *m_landscape.landscape; }
    PhysicsAvatar& Avatar(uint32_t slot) { return *man->GetAvatar(slot); }
    AvatarBody& Body(uint32_t slot) { return *man->GetBody(slot); }

    // An owned circle or box at a position, listed by the next rebuild.
    AvatarHandle MakeBody(int32_t shape, XVector2f pos, float half)
    {
        AvatarHandle handle;
        handle.Create(shape, -1);
        if (shape == kAS_Circle) {
            handle.SetRadius(half);
        } else {
            handle.SetHalfSize(half, half);
        }
        handle.SetFlags(kAF_Active);
        handle.SetUpdateFlag();
        handle.SetPosition(pos);
        return handle;
    }

    // The partners of a listed avatar's collision checks and intersection checks, in order.
    std::vector<uint16_t> CollisionPartners(uint32_t slot)
    {
        std::vector<uint16_t> partners;
        for (int32_t i = Avatar(slot).m_nFirstCheck; i < Avatar(slot).m_nEndCheck; ++i)
            partners.push_back(man->GetCheckPartner(static_cast<uint32_t>(i)));
        return partners;
    }
    std::vector<uint16_t> IntersectionPartners(uint32_t slot)
    {
        std::vector<uint16_t> partners;
        for (int32_t i = Body(slot).m_nEndIntersect - 1; i >= Body(slot).m_nFirstIntersect; --i)
            partners.push_back(man->GetCheckPartner(static_cast<uint32_t>(i)));
        return partners;
    }

    LandscapeTest::LandscapeScope m_landscape;
    ShapeShifterScope m_shapeShifters;
    QelPtr<Postmaster> postmaster;
    QelPtr<PhysicsMan> man;
};

// Land from the given row down, in every column.
inline auto GroundFrom(int firstRow)
{
    return [firstRow](int, int row) { return row >= firstRow; };
}

}  // namespace PhysicsTest
