#pragma once
// Pieces of the compiled-shape tests: source images made in code (discs, boxes, rings), the
// ".pob" bytes of a descriptor, physics templates as datum text, and a physics fixture whose
// default storage is a storage in memory, so that shapes can be compiled, stored and loaded.

#include "Grubs/tests/PhysicsTestSupport.h"

#include "Grubs/Physics/AvatarDescriptor.h"
#include "Grubs/Physics/PairTests.h"

#include "QelScript/Datum.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/tests/StorageTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace PhysicsTest {

// A square image of opaque and transparent pixels.
struct ShapeImage
{
    int32_t size = 0;
    std::vector<uint32_t> pixels;

    AvatarImage View() const { return {AvatarImage::kFormat_A8R8G8B8, size, size, pixels.data()}; }
};

inline ShapeImage MakeShapeImage(int32_t size, const std::function<bool(float, float)>& isSolid)
{
    ShapeImage image;
    image.size = size;
    image.pixels.resize(static_cast<size_t>(size) * static_cast<size_t>(size));
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
            image.pixels[static_cast<size_t>(y * size + x)] = isSolid(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) ? 0xFF808080u : 0x00808080u;
    return image;
}

// Centred on the image's middle (N/2, N/2 in pixel coordinates).
inline ShapeImage DiscImage(int32_t size, float radius)
{
    const float c = static_cast<float>(size / 2);
    return MakeShapeImage(size, [=](float x, float y) { return (x - c) * (x - c) + (y - c) * (y - c) <= radius * radius; });
}

inline ShapeImage BoxImage(int32_t size, float halfWidth, float halfHeight)
{
    const float c = static_cast<float>(size / 2);
    return MakeShapeImage(size, [=](float x, float y) { return x > c - halfWidth && x < c + halfWidth && y > c - halfHeight && y < c + halfHeight; });
}

inline ShapeImage RingImage(int32_t size, float outer, float inner)
{
    const float c = static_cast<float>(size / 2);
    return MakeShapeImage(size, [=](float x, float y) {
        const float d = (x - c) * (x - c) + (y - c) * (y - c);
        return d <= outer * outer && d >= inner * inner;
    });
}

inline std::string PobBytes(const AvatarDescriptor& descriptor)
{
    QelPtr<QelTest::MemoryStream> pStream = new QelTest::MemoryStream;
    EXPECT_EQ(descriptor.WriteTo(pStream), S_OK);
    return pStream->Bytes();
}

inline HRESULT ReadPob(AvatarDescriptor& descriptor, const std::string& bytes)
{
    QelPtr<QelTest::MemoryStream> pStream = new QelTest::MemoryStream(bytes);
    return descriptor.ReadFrom(pStream);
}

// A physics template naming "root:/Spans/<image>.pob", with every required key; extra entries
// are added as they stand.
inline std::string ShapeTemplateText(const std::string& name, const std::string& image, float mass, const std::string& extra = "")
{
    return name + " {\n"
                  "  SpanMappedPath = \"root:/Spans/\"; ImageName = \"" + image + "\"; MeshName = " + name + "Mesh;\n"
                  "  Mass = " + std::to_string(mass) + "; Elasticity = 0.25; Drag = 0.875; Friction = 0.5;\n"
                  "  MeshScale { x = 1; y = 2; z = 3; } MeshOffset { x = 4; y = 5; z = 6; } MaxHealth = 70;\n"
                  "  Contents_WaterAmount = 11; Contents_WaterSpreadX = 1.5; Contents_WaterSpreadY = 2.5;\n"
                  "  Contents_FireAmount = 12; Contents_PoisonEmissions = 13; Contents_PoisonPerEmission = 14;\n"
                  "  Contents_PoisonOnDeath = 15; Contents_Type = Water; MaterialSound = Wood;\n" +
           extra + "}\n";
}

inline QelPtr<QelScript::Datum> ParseTemplate(const std::string& text)
{
    QelPtr<QelScript::Datum> pTemplate = QelScript::Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "template");
    EXPECT_TRUE(pTemplate) << text;
    return pTemplate;
}

// Makes two slots the current pair and answers their test (the swap flag lands in the pair state).
inline PairTestFn SelectPair(PhysicsMan& man, uint32_t subject, uint32_t partner)
{
    man.SetSubject(subject);
    man.SetPartner(partner);
    PairTestFn test = nullptr;
    ShapeShifter::SelectPairTest(man, test);
    return test;
}

// The penetration records of the last test or hook.
inline std::vector<Penetration> Records(PhysicsMan& man)
{
    std::vector<Penetration> records;
    for (uint32_t i = 0; i < man.GetPenetrationCount(); ++i) records.push_back(man.GetPenetration(i));
    return records;
}

// A started physics manager whose default storage holds files in memory ("root:/Spans/...").
class CompiledShapeTest : public PhysicsManTest
{
protected:
    void SetUp() override
    {
        QelScript::Datum::AddPoolRef();
        m_pDefaultStorage = GetDefaultFileSystemStorage();
        storage = new QelTest::MemoryStorage;
        SetDefaultStorage(storage);
    }

    void TearDown() override
    {
        PhysicsManTest::TearDown();
        SetDefaultStorage(m_pDefaultStorage);
        QelScript::Datum::ReleasePoolRef();
    }

    // Stores the shape of the image as "root:/Spans/<name>.pob".
    void StoreShape(const std::string& name, const ShapeImage& image, int32_t scale = 1)
    {
        AvatarDescriptor descriptor;
        ASSERT_EQ(descriptor.Build(image.View(), scale), S_OK);
        storage->files["root:/Spans/" + name + ".pob"] = PobBytes(descriptor);
    }

    // Compiles, stores and loads a shape under its name; answers its entry.
    int32_t LoadShape(const std::string& name, const ShapeImage& image, float mass = 4.0f)
    {
        StoreShape(name, image);
        const QelPtr<QelScript::Datum> pTemplate = ParseTemplate(ShapeTemplateText(name, name, mass));
        man->AddDescriptor(pTemplate);
        return man->FindDescriptor(name.c_str());
    }

    // An owned compiled avatar of a loaded shape at a position, listed by the next rebuild.
    AvatarHandle MakeShapeBody(const std::string& name, XVector2f pos)
    {
        AvatarHandle handle;
        handle.Create(kAS_Compiled, -1);
        handle.SetDescriptor(name.c_str());
        handle.SetFlags(kAF_Active);
        handle.SetUpdateFlag();
        handle.SetPosition(pos);
        return handle;
    }

    QelPtr<QelTest::MemoryStorage> storage;

private:
    QelPtr<IXStorage> m_pDefaultStorage;
};

}  // namespace PhysicsTest
