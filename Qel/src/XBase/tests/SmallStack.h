#pragma once
// Runs part of a test on a thread with a small stack of its own, so that code that must not use
// one stack level per element of its input (deep object graphs) shows it at a modest size: a
// chain of 20,000 that fits 512 KiB stands for one of some 300,000 on a default 8 MiB stack, in
// a fraction of the time, and a recursion per level overflows it in every build.

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace QelTest {

inline constexpr size_t kSmallStackBytes = 512 * 1024;

// False when the thread could not be started (the body did not run).
inline bool RunOnSmallStack(const std::function<void()>& body, size_t uStackBytes = kSmallStackBytes)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, uStackBytes);
    pthread_t thread;
    void* (*const pfnRun)(void*) = [](void* pBody) -> void* {
        (*static_cast<const std::function<void()>*>(pBody))();
        return nullptr;
    };
    const bool bStarted = pthread_create(&thread, &attributes, pfnRun, const_cast<std::function<void()>*>(&body)) == 0;
    pthread_attr_destroy(&attributes);
    if (bStarted) pthread_join(thread, nullptr);
    return bStarted;
}

}  // namespace QelTest
