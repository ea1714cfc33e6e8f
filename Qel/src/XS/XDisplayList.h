#pragma once
// Display lists: the flat output of the cull-and-sort action, one per shape bin, which the draw
// action then walks. XDisplayList holds, in order, the shapes to draw and the matrix entries that
// set the render context's matrices before the shapes after them. It does not own them: no
// reference is held, and archives never give it addresses (a list read from one is empty), so
// only the action that built the list fills it, for the frame it builds.
//
// XUnfilteredDisplayList keeps a stream of 32-bit words in place of addresses; what they encode
// is the cull-and-sort and draw actions' business. Each class's array is its only field, so a
// consumer that walks the array of a list handles either class alike.

#include "XCtr/XContainer.h"

inline constexpr GUID CLSID_XDisplayList = QelMakeGuid("{79CFC642-E57F-469B-8C47-8A7EA890A8EE}");
inline constexpr GUID CLSID_XUnfilteredDisplayList = QelMakeGuid("{1AAE6D7E-3C5D-48CA-90A6-843CBE376957}");

class XDisplayList : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XDisplayList(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetChildCount() const;
    // Null beyond the list, with a report.
    XContainer* GetChild(uint32_t n) const;
    // Appends without taking a reference: the caller keeps the item alive while the list holds it.
    void AppendChild(XContainer* pItem);
    // Empties the list, keeping its room for the next frame.
    void ClearChildren();
    // Empties the list and makes room for nCount items; a private array with that room is kept.
    void ReserveChildren(uint32_t nCount);

protected:
    ~XDisplayList() override;

    QelArray* m_Children;

private:
    static const XFieldRecord c_fields[];
};

class XUnfilteredDisplayList : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XUnfilteredDisplayList(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetStreamCount() const;
    const uint32_t* GetStream() const;
    // nCount writable words of the list's own stream; the words kept keep their values.
    uint32_t* EditStream(uint32_t nCount);

protected:
    ~XUnfilteredDisplayList() override;

    QelArray* m_DisplayListStream;

private:
    static const XFieldRecord c_fields[];
};
