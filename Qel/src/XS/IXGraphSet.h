#pragma once
// A catalogue of scene graphs kept in one object: an ordered list of items, each a graph (a
// serialisable object, normally a scene's root node, or null) with a 16-byte type and a name.
// Files that carry several graphs store one graph set as their root object.
//
// Indices are positions in the list; "the n-th item of a type" counts from 0 over the items of
// that type in list order. Types compare byte for byte, names exactly (letter case counts).
// Graphs handed out carry a new reference for the caller.

#include "XBase/IXSerializable.h"
#include "XBase/XString.h"

#include <cstdint>

inline constexpr GUID IID_IXGraphSet = QelMakeGuid("{9BF7FA6A-5012-4BCF-B112-268AAE608ED0}");
inline constexpr GUID CLSID_XGraphSet = QelMakeGuid("{64BF3D0B-3941-40BB-B179-8F882D14449B}");

// Item types in use: every item of a resource bundle's root set is a graphical resource; a
// geometry graph (the text geometry loader names its item "geometry"); and the graph that the
// graphical resource manager takes first from a graph-set file.
inline constexpr GUID GUID_GraphicalResource = QelMakeGuid("{6E43CC99-BE6F-4BF5-85D2-BFCDF9AE4283}");
inline constexpr GUID GUID_GeometryGraph = QelMakeGuid("{E4DBE66A-86FA-456B-A73F-F9130E12DFEB}");
inline constexpr GUID GUID_PrimaryGraph = QelMakeGuid("{856168EF-D8F9-436E-8F6B-0B91F926A9A4}");

class IXGraphSet : public IXSerializable
{
public:
    // Appends an item with copies of the type and the name (null: empty), referencing the graph.
    virtual HRESULT AddItem(const GUID& type, IXSerializable* pGraph, const char* pszName) = 0;
    // Releases the item's graph and removes the item; later items move down. An index beyond the
    // items is reported and answers E_INVALIDARG.
    virtual HRESULT RemoveItem(uint32_t nIndex) = 0;
    // Removes the n-th item of the type; E_FAIL, with the set unchanged, when there is none.
    virtual HRESULT RemoveItemByType(const GUID& type, uint32_t n) = 0;
    virtual uint32_t GetItemCount() = 0;
    // The item's type, graph and (when pName is not null) name. An index beyond the items, or a
    // null graph output, is reported and answers E_INVALIDARG with the graph output null.
    virtual HRESULT GetItem(uint32_t nIndex, GUID* pType, IXSerializable** ppGraph, XString* pName) = 0;
    virtual uint32_t GetTypeCount(const GUID& type) = 0;
    // The graph of the n-th item of the type; E_FAIL and null when there is none.
    virtual HRESULT GetGraphByType(const GUID& type, uint32_t n, IXSerializable** ppGraph) = 0;
    // The graph of the first item of the type with exactly that name; E_FAIL and null when none.
    virtual HRESULT GetGraphByTypeAndName(const GUID& type, const char* pszName, IXSerializable** ppGraph) = 0;
};
