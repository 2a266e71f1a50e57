// Kernels built for wider vectors than the build's own (which assumes only SSE2 on x86-64), chosen
// at run time when the processor has them. QELSIM_X86_DISPATCH is defined where they can be built.
#pragma once

#if defined(__x86_64__) && defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define QELSIM_X86_DISPATCH 1
#include <immintrin.h>

namespace platform {

inline bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

}  // namespace platform
#endif
