#pragma once
// The content build's bundles: the producers that write the resource manager's bundle files and
// bundle strings from their readable sources in content/bundles/, and the checkers that load them
// back as the game does.
//
//     FortGeneral                          (bundles/FortGeneral.bdl.txt → "bundles:/FortGeneral.bdl")
//     {
//         Resource { Name = "Spawn_Point"; Kind = "Null"; Section = 0; }
//     }
//
//     BundleStrings                        (bundles/BundleStrings.txt → "bundles:/BundleStrings.qel")
//     {
//         BundleNames { Name = "FortGeneral"; }
//         SceneNames { }
//         CallbackFunctions { }
//         CustomData { }
//     }
//
// Kinds are written by their descriptor classes; a kind whose class has not arrived is refused.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

bool ProduceBundle(const std::string& source, const std::string& folder, std::string& error,
                   std::vector<std::string>& inputs);
bool ProduceBundleStrings(const std::string& source, const std::string& folder, std::string& error,
                          std::vector<std::string>& inputs);

void CheckBundle(const char* pszName);
void CheckBundleStrings(const char* pszName);

// A fort round's bundles loaded together, as the round loads them (the side of team 0's
// "bundles:/<GameName>.bdl", the other side's "<GameName>_R.bdl", then "bundles:/FortGeneral.bdl"):
// their five bitmaps are there and the round's copy of the right side's halves into the left
// side's images takes them.
void CheckFortBundles(const char* pszLeft, const char* pszRight);

// The bitmaps the 3-D landscape binds by name for a theme are bitmaps of the bundle that holds them
// (loaded for the call when it is not loaded yet): each one it lacks is reported.
void CheckThemeBitmaps(const char* pszBundle, const char* pszTheme, const std::vector<std::string>& names);

// The code points the text resource of the bundle has glyphs for (the bundle is loaded for the
// call when it is not loaded yet); a bundle that does not load or lacks the text is reported.
std::set<uint32_t> ReadFontCodePoints(const char* pszBundle, const char* pszResource);

// The names of the mesh resources the bundle holds (the bundle is loaded for the call when it is
// not loaded yet); a bundle that does not load is reported.
std::set<std::string> ReadMeshNames(const char* pszBundle);

// While one lives, ReadMeshNames keeps the names of each bundle that loaded without a report:
// checks of many files ask for one bundle's meshes (every equipment file for the weapons'), and
// each would load it again. The lint holds one over its checks, when no bundle changes.
class ContentMeshNamesMemo
{
public:
    ContentMeshNamesMemo();
    ~ContentMeshNamesMemo();
    ContentMeshNamesMemo(const ContentMeshNamesMemo&) = delete;
    ContentMeshNamesMemo& operator=(const ContentMeshNamesMemo&) = delete;

private:
    friend std::set<std::string> ReadMeshNames(const char* pszBundle);

    ContentMeshNamesMemo* m_pOuter;
    std::map<std::string, std::set<std::string>> m_names;
};

class IXMeshInstance;

// Makes one instance of a mesh resource of the bundle (the bundle is loaded for the call when it
// is not loaded yet) and hands it to the visitor; a bundle that does not load or lacks the mesh
// is reported.
void VisitMeshInstance(const char* pszBundle, const char* pszResource, const std::function<void(IXMeshInstance*)>& visit);

// Runs the checks with the bundle held loaded (loaded for them, and unloaded after, when it was not
// loaded yet): a check that visits many of its meshes reads it once, not once a visit (the
// accessories' and dances' checks visited each class's mesh once an entry, reading the match's
// bundle a few hundred times, a third of a lint). A bundle that does not load is left to the
// visits, which report it.
void WithBundleHeld(const char* pszBundle, const std::function<void()>& checks);
