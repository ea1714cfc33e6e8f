#pragma once
// The base of the public handle classes through which game code holds platform objects: exactly
// one counted handle (Handle.h) of the implementation, with copy, assignment, release and null
// test. Each public class adds inline operations that forward to its implementation and, on a
// null handle, do nothing and answer a fixed default (null handles, 0, false, the empty string,
// or a fixed result). Getters of objects answer a handle with a reference of its own; getters of
// plain members answer a copy; names of fields and kinds are hashed and the code form called.

#include "QelPlatform/Handle.h"

#include <cstddef>
#include <utility>

namespace QelPlatform {

template <class Impl>
class PublicHandle
{
public:
    PublicHandle() = default;
    // A null handle, as a null pointer stands for one.
    PublicHandle(std::nullptr_t) {}
    explicit PublicHandle(Handle<Impl> impl) : m_Impl(std::move(impl)) {}

    bool IsValid() const { return m_Impl.IsValid(); }
    explicit operator bool() const { return IsValid(); }
    void Release() { m_Impl.Release(); }
    // Both handles hold the same object, or neither holds one.
    bool operator==(const PublicHandle& other) const { return m_Impl == other.m_Impl; }

    // For the platform library itself.
    const Handle<Impl>& GetImpl() const { return m_Impl; }

protected:
    Handle<Impl> m_Impl;
};

}  // namespace QelPlatform
