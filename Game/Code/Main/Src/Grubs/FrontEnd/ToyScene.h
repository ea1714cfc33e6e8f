#pragma once
// What the mesh, creature and particle toys hang on: the scene names of "AttachTo" and the toy a
// GID names.
//
// "BACKGROUND", "FOREGROUND" and "INTRO" are scenes. In a match the first two are the match
// background's scenes; in the front end "INTRO" is the title screen's scene and the other two the
// front-end background's. Any other name but "NOTHING" (or none) is a toy's GID.

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XBase/XString.h"

class BaseMesh;
class ToyBase;
class UserTeamData;

namespace ToyScene {

// Empty or "NOTHING": the toy hangs on nothing.
bool IsNothing(const char* pszAttachTo);
// "BACKGROUND", "FOREGROUND" or "INTRO".
bool IsScene(const char* pszAttachTo);
// The front end's scene mesh of the name: the title screen's for "INTRO", else the front-end
// background's; null while that scene is not shown.
QelPtr<IXMeshInstance> FrontEndScene(const char* pszAttachTo);
// The match background's scene mesh: its foreground's or its background's; null without one.
BaseMesh* MatchScene(bool bForeground);
// The first toy of the name in any state; none is reported ("There is no toy with that GID").
ToyBase* FindTarget(const char* pszGID);

// The front-end user's working team; null without one.
const UserTeamData* WorkingTeam();

// A look a toy stands for: the working team's gravestone, fort or trinket.
struct Look
{
    XString resource;
    XString mappedPath;
};
// "GRAVESTONE", "FORT" or "TRINKET".
bool IsLookName(const char* pszName);
// The working team's choice for the look name: the gravestone's or the fort's mesh resource, or
// the trinket's name + "SD", with the entry's bundle; false without the team or its entry.
bool ResolveLook(const char* pszLook, Look& out);
// The working team's trinket's "SD" locator; false without one.
bool TrinketLocator(XString& out);

}  // namespace ToyScene
