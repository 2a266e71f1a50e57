#include "framework/LogHook_ThrowHook.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>

namespace {

using CxaThrow = void (*)(void*, void*, void (*)(void*));

std::atomic<framework::detail::ThrowObserver> g_observer{nullptr};

CxaThrow RuntimeThrow()
{
    static const CxaThrow runtime = [] {
        auto* entry = reinterpret_cast<CxaThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
        if (!entry) std::abort();  // no C++ runtime below us: nothing could ever be thrown
        return entry;
    }();
    return runtime;
}

}  // namespace

// The compiler declares this entry with a void* type argument; it is the std::type_info of the
// thrown object.
extern "C" [[noreturn]] void __cxa_throw(void* exceptionObject, void* type, void (*destructor)(void*))
{
    if (auto observer = g_observer.load(std::memory_order_acquire))
        observer(exceptionObject, *static_cast<const std::type_info*>(type));
    RuntimeThrow()(exceptionObject, type, destructor);
    __builtin_unreachable();
}

namespace framework::detail {

void SetThrowObserver(ThrowObserver observer)
{
    RuntimeThrow();
    g_observer.store(observer, std::memory_order_release);
}

bool IsThrowEntryFrame(const void* address)
{
    Dl_info info{};
    return dladdr(address, &info) != 0 && info.dli_saddr == reinterpret_cast<void*>(&__cxa_throw);
}

}  // namespace framework::detail
