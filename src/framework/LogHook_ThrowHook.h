// The throw hook under the exception logger: this executable's own definition of the C++ runtime's
// throw entry, which the dynamic linker binds for the program and every library it loads.
#pragma once

#include <typeinfo>

namespace framework::detail {

using ThrowObserver = void (*)(void* exceptionObject, const std::type_info& type) noexcept;

// The observer sees every throw before it propagates; nullptr stops the observation.
void SetThrowObserver(ThrowObserver observer);
// Whether a return address of a captured stack lies in the hooked throw entry.
bool IsThrowEntryFrame(const void* address);

}  // namespace framework::detail
