/*
 * Keeps one process-wide root handle and forwards the static calls to it. Create replaces the
 * root; the other calls accept a null one.
 */
#include "QelPlatform/Matron.h"

namespace QelPlatform {

namespace {

// Released by its exit-time destructor at the latest.
Handle<MatronImpl>& RootMatron()
{
    static Handle<MatronImpl> s_Root;
    return s_Root;
}

}  // namespace

Matron Matron::Create(const char* pszFileName)
{
    const Handle<MatronImpl> matron = MatronImpl::Create();
    matron->SetFileName(pszFileName);
    matron->Start();
    RootMatron() = matron;
    return Matron(matron);
}

Matron Matron::GetRoot()
{
    return Matron(RootMatron());
}

void Matron::ReleaseRoot()
{
    RootMatron().Release();
}

void Matron::UpdateRoot()
{
    // The local copy holds a reference, so the root outlives its Update even if the global handle
    // is released meanwhile.
    if (const Handle<MatronImpl> root = RootMatron()) root->Update();
}

void Matron::KillRoot()
{
    if (RootMatron()) RootMatron()->Kill();
}

DataPage Matron::CreateRootPage(const char* pszKind)
{
    return GetRoot().CreatePage(pszKind);
}

void Matron::Post(DataPage& page)
{
    Handle<DataPageImpl> impl = page.GetImpl();
    // Drops the caller's reference before posting, because the pipe refuses a page that has more
    // than one holder.
    page.Release();
    if (RootMatron())
        RootMatron()->PostToWorker(impl);
}

bool Matron::TakeAppletPage(const char* pszKind, DataPage& out)
{
    Handle<DataPageImpl> impl;
    if (!RootMatron() || !RootMatron()->TakeAppletPage(pszKind, impl)) return false;
    out = DataPage(impl);
    return true;
}

}  // namespace QelPlatform
