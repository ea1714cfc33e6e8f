#pragma once
// Actions that prepare a graph for fast drawing: geometry recorded once into display lists,
// programs compiled. IXCompileAction is the API-neutral part; IXOglCompileAction adds the OpenGL
// draw action that does the recording.

#include "XCtr/IXGraphFilterAction.h"

class IXOglDrawAction;

inline constexpr GUID IID_IXCompileAction = QelMakeGuid("{5A76D8C4-897C-4AD5-B682-7DAE7C182A91}");
inline constexpr GUID IID_IXOglCompileAction = QelMakeGuid("{50A3DC6D-F748-4D5D-88D9-878D123D7B14}");

class IXCompileAction : public IXGraphFilterAction
{
public:
    // Whether shapes pass the action on to their geometry (default true); geometry reached
    // directly is compiled either way.
    virtual HRESULT SetCompileShapes(bool bCompile) = 0;
    virtual bool GetCompileShapes() = 0;
    // A flag kept for the caller; the action does not read it (default false).
    virtual HRESULT SetAuxiliaryFlag(bool bFlag) = 0;
    virtual bool GetAuxiliaryFlag() = 0;
};

class IXOglCompileAction : public IXCompileAction
{
public:
    // Held; required before Apply.
    virtual HRESULT SetDrawAction(IXOglDrawAction* pDraw) = 0;
    // Not held for the caller.
    virtual IXOglDrawAction* GetDrawAction() = 0;
};
