#pragma once
// What the data resource manager gives the readers and writers of its bank files: a class
// resolver that lets a bank make only the classes a bank holds and reports every other class,
// a listener that reports fields the data lacks or holds in excess, and the XML id generator
// that names each resource's element after the resource.

#include "xml/XXmlObjectIdGenerator.h"

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXTypeResolver.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"

#include <cstdint>
#include <set>
#include <string>

class XDataResourceManager;

// Level 3: a class id or name that is not registered, or not one a bank may hold.
class ErrorHookClassResolver : public IXTypeResolver
{
public:
    explicit ErrorHookClassResolver(XDataResourceManager* pManager);

    // Answers nothing.
    HRESULT QueryInterface(const GUID& riid, void** ppv) override;
    uint32_t AddRef() override;
    // Deletes the resolver at count 1 and answers 0.
    uint32_t Release() override;
    QelClass* FindClass(const GUID& clsid) override;
    QelClass* FindClassByName(const char* pszName) override;

protected:
    ~ErrorHookClassResolver() override = default;

private:
    // The class if a bank may make it; otherwise reported (level 3, with pszWhat) and null.
    QelClass* Allow(QelClass* pClass, const char* pszWhat);

    XDataResourceManager* m_pManager;
    uint32_t m_uRefCount = 0;
    QelPtr<IXTypeResolver> m_pInner;
};

// Level 4: a field the class reads that the data lacks ("UserFlags", "InternalFlags" and
// "DxFieldCount" exempt); level 5: a value no field took ("id" exempt). Reading goes on.
class ErrorHookFieldResolver : public IXObjectListener
{
public:
    explicit ErrorHookFieldResolver(XDataResourceManager* pManager) : m_pManager(pManager) {}
    ~ErrorHookFieldResolver() override = default;

    void OnObjectRead(uint32_t uId, IXSerializable* pObj) override;
    void OnUnreadValue(IXSerializable* pObj, const char* pszName, const char* pszValue) override;
    void OnMissingValue(IXSerializable* pObj, const char* pszName) override;

private:
    XDataResourceManager* m_pManager;
};

// A resource-details object's id is its name, and the prefix of the ids after it
// ("<name>-0", "<name>-1" ...); objects before the first resource get "id-0", "id-1" ... An id
// already handed out (or an empty name) is passed over for the next counted one.
class XrmObjectIdGenerator : public XXmlObjectIdGenerator
{
public:
    HRESULT GenerateId(XString& id, IXSerializable* pObj) override;

private:
    XString m_Prefix = "id";
    uint32_t m_uCounter = 0;
    std::set<std::string> m_Used;
};
