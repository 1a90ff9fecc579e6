#pragma once

/** Whether the processor runs AVX, asked once. The build stays a portable x86-64 one: AVX code
    is compiled per function with target ("avx") and chosen at run time by this. */
inline bool cpuHasAvx() noexcept
{
   #if defined (__GNUC__) && (defined (__x86_64__) || defined (__i386__))
    static const bool has = [] { __builtin_cpu_init(); return __builtin_cpu_supports ("avx") != 0; }();
    return has;
   #else
    return false;
   #endif
}
