#pragma once
// The tests of the utilities that place or carry things (the girder, the UFO, the telekinesis):
// the melee kinds' world with the mesh class, "RotateCW" among the channels, 30 s of turn time, the water far
// below, and compiled shapes on the "root" drive the physics reads: the girder templates (a beam
// 12 by 2 units) and a physics object "Box" (a square of 6 units, mass 4) that tests spawn.

#include "MeleeTestSupport.h"

#include "Grubs/Physics/PhysicsObject.h"
#include "Grubs/Physics/tests/CompiledShapeSupport.h"
#include "Grubs/Users/tests/InputTestSupport.h"

#include <string>
#include <vector>

namespace GadgetTest {

class UtilityTestBase : public MeleeTestBase
{
protected:
    void SetUp() override
    {
        MeleeTestBase::SetUp();
        Qelmo::Get()->RegisterClass(&BaseMesh::c_class);
        InputTest::RegisterChannels({"RotateCW"});
        HelperChannels::ForgetAll();
        turn->SetTurnTime(30000);
        turn->SetWaterLevel(-100.0f);
        scripts.MountAlso("root");
        StoreShape("GirderShape", PhysicsTest::BoxImage(16, 6.0f, 1.0f));
        StoreShape("BoxShape", PhysicsTest::BoxImage(16, 3.0f, 3.0f));
        for (const char* pszName : {"Girder", "Girder2"})
            man->AddDescriptor(PhysicsTest::ParseTemplate(PhysicsTest::ShapeTemplateText(pszName, "GirderShape", 5.0f)));
        man->AddDescriptor(PhysicsTest::ParseTemplate(PhysicsTest::ShapeTemplateText("Box", "BoxShape", 4.0f)));
    }

    void TearDown() override
    {
        gadgets.clear();
        objects.clear();
        Qelmo::Get()->UnregisterClass(&BaseMesh::c_class);
        MeleeTestBase::TearDown();
    }

    // A started physics object "Box" at the point, not pinned.
    PhysicsObject& SpawnObject(const XVector2f& at)
    {
        QelPtr<IXUnknown> pMade = PhysicsObject::c_class.CreateInstance();
        QelPtr<PhysicsObject> pObject = static_cast<PhysicsObject*>(static_cast<IXSerializable*>(pMade.operator->()));
        pObject->Start();
        EXPECT_TRUE(pObject->Spawn(at.x, at.y, 0.0f, "Box", kPOMaterial_Normal, -1.0f, false, false));
        objects.push_back(pObject);
        return *pObject;
    }

    // One logical frame, with the latches of the gadget's own record cleared too, as the linker's
    // tick does.
    template <class TGadget>
    GadgetUpdateRecord Step(TGadget& gadget)
    {
        const GadgetUpdateRecord record = Frame(gadget);
        gadget.HandleOwnInput({-1, 0, 0.0f});
        return record;
    }

    // "RotateCW" pressed, as its handler gets it.
    template <class TGadget>
    static void PressRotate(TGadget& gadget)
    {
        gadget.HandleOwnInput({15, Channel("RotateCW"), 1.0f});
    }

    // The gadget's block restored onto itself reports nothing and saves the same bytes again.
    void ExpectRestoresToItsOwnBytes(BaseGadget& gadget)
    {
        const std::vector<uint8_t> block = SaveGadget(gadget);
        ExpectRoundTrip(gadget, block, asserts);
    }

    std::vector<QelPtr<PhysicsObject>> objects;

private:
    void StoreShape(const std::string& name, const PhysicsTest::ShapeImage& image)
    {
        AvatarDescriptor shape;
        ASSERT_EQ(shape.Build(image.View(), 1), S_OK);
        scripts.Write("Spans/" + name + ".pob", PhysicsTest::PobBytes(shape));
    }
};

}  // namespace GadgetTest
