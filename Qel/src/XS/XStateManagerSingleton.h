#pragma once
// The process side of the render-state manager: gives every render attribute class (category 3,
// deriving from XAttribute) a small attribute index, 1 to 31 in the order the classes are set up,
// keeps one default instance of each (flagged "default" and shared through the scene resource
// cache's pool) and the default texture stage.
//
// The module "StateManager" of the unit "XS" makes the one instance when the engine starts and
// deletes it when the engine stops; the stop also forgets every index, so a later start indexes
// the classes again. The instance observes the class registry (class set-up and removal) and the
// container class signals (a class received its index; the indices were renumbered). Classes set
// up before it exists are indexed when it is made, in class-index order.
//
// Attribute indices fit a 32-bit mask (XStateManager keeps one per attribute list), so at most 31
// classes get one; a class beyond that is reported and keeps 0. Everything runs on the main thread.

#include "XBase/IQelClassObserver.h"
#include "XBase/QEL.h"
#include "XBase/QelObject.h"

#include <cstdint>
#include <vector>

class XAttribute;
class XContainer;

class XStateManagerSingleton : public QelObject<IQelClassObserver, QEL::OnHeapNoDestroy>
{
public:
    // Slots of the attribute tables, the empty slot 0 included.
    static constexpr uint32_t kMaxAttributeCount = 32;

    // The attribute index of each container class index, 0 for classes that are no attribute class.
    static std::vector<uint8_t> c_AttributeIdMap;
    // The highest attribute index given + 1.
    static uint32_t c_nAttributeCount;

    // The module's callbacks.
    static HRESULT StartModule();
    static HRESULT StopModule();

    // The instance while the engine runs, else null.
    static XStateManagerSingleton* GetInstance();

    // The attribute index of a container class index; 0, with a report, for an index beyond the map.
    static uint8_t GetAttributeIndex(uint32_t nCtrId);

    XStateManagerSingleton();
    // Releases the defaults, leaves the registry's observers and the container class signals.
    ~XStateManagerSingleton() override;

    QEL_BEGIN_INTERFACE_MAP(XStateManagerSingleton)
        QEL_INTERFACE_ENTRY(IQelClassObserver)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }

    // The texture stage class, when it is set up, makes the default texture stage.
    void OnClassInitialised(QelClass* pClass) override;
    // An attribute class that leaves the registry gives up its index entry.
    void OnClassRemoved(QelClass* pClass) override;

    // A container class has received its index: the map follows the class table, and a new
    // attribute class gets the next attribute index and its default.
    void OnContainerClassAdded(uint32_t nCtrId);
    // The class indices were renumbered: the map is rebuilt from the defaults' classes. Attribute
    // indices never change.
    void RebuildAttributeIdMap();

    // The default of an attribute index (no reference added); null, with a report, beyond the table.
    XAttribute* GetDefault(uint32_t nAttrId);
    uint32_t GetDefaultCount() const { return static_cast<uint32_t>(m_Default.size()); }
    // The default texture stage (no reference added); null until the texture stage class is set up.
    XContainer* GetDefaultTextureStage() const { return m_pDefaultStage; }

    // Releases every default and the default texture stage.
    void ReleaseDefaults();

private:
    static void ClassAddedReceiver(void* pReceiver, uint32_t uClassIndex);
    static void IndicesChangedReceiver(void* pReceiver);

    // Indexes the classes that were set up before the instance was made.
    void AdoptClassesSetUpEarlier();
    void MakeDefault(uint32_t nCtrId, uint8_t uAttrId);

    std::vector<XAttribute*> m_Default;  // one reference each; slot 0 stays null
    XContainer* m_pDefaultStage;         // one reference
};
