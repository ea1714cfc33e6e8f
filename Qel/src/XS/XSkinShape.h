#pragma once
// A shape skinned by a list of bones, in palette order: palette index i of the geometry's palette
// weights selects bone i. Indices from files are checked by whoever skins (a palette index beyond
// the list contributes no bone).

#include "XS/XShape.h"

#include "XCtr/QelArray.h"

#include <cstdint>

class XBone;

inline constexpr GUID CLSID_XSkinShape = QelMakeGuid("{C8ABC4B3-92A0-4E04-B537-F7C3A403FF5A}");

class XSkinShape : public XShape
{
    XCTR_DECLARE_CLASS()

public:
    explicit XSkinShape(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetBoneCount() const { return m_Bones->GetCount(); }
    // The list itself, for the drawing that skins by it while the shape is drawn.
    const QelArray* GetBones() const { return m_Bones; }
    // Null beyond the list, with a report.
    XBone* GetBone(uint32_t n) const;
    // Each bone is held by one reference per place in the list.
    void AppendBone(XBone* pBone);

protected:
    ~XSkinShape() override;

    QelArray* m_Bones;

private:
    static const XFieldRecord c_fields[];
};
