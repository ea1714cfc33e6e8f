#pragma once
// The game's functions that custom resources name to build their content ("Custom" descriptors
// in bundles), by the names the bundles use. Object creators prepare a resource's descriptor
// when its bundle loads (XCustomDescriptor::InitCallback); geometry creators build each new
// instance's content (XCustomDescriptor::InstanceInitCallback).
//
// One table, CustomDrawCreators.cpp, lists every name the game's bundles may use, each with its
// kind and its function; the module that brings a function fills in its row. GameApp registers
// the whole table with the graphical resource manager at start-up; a name whose function is not
// in this build yet is reported once and left unregistered (its resources then build nothing).

#include "XRm/XCustomDescriptor.h"

#include <cstdint>

class XGraphicalResourceManager;

struct CustomDrawCreator
{
    const char* pszName;
    XCustomDescriptor::InitCallback pfnObject;            // object creators
    XCustomDescriptor::InstanceInitCallback pfnGeometry;  // geometry creators

    bool IsPresent() const { return pfnObject || pfnGeometry; }
};

constexpr CustomDrawCreator ObjectCreator(const char* pszName, XCustomDescriptor::InitCallback pfn)
{
    return {pszName, pfn, nullptr};
}

constexpr CustomDrawCreator GeometryCreator(const char* pszName, XCustomDescriptor::InstanceInitCallback pfn)
{
    return {pszName, nullptr, pfn};
}

// The table in its order.
const CustomDrawCreator* GetCustomDrawCreators(uint32_t& uCount);

// Registers every creator of the table that has its function; reports once, in one line, the
// names that have none ("GameApp: no custom-draw creator in this build for <names>").
void RegisterCustomDrawCreators(XGraphicalResourceManager& manager);

// "CreateRootNode": the descriptor's root node becomes a new XInteriorNode (made through the
// object manager), under which the resource's geometry creators build; an earlier one is released.
void CreateRootNode(XCustomDescriptor* pDescriptor);
