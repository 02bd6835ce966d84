// Slot index of a virtual member function in its class's table, read from the
// pointer-to-member (Itanium C++ ABI as used on x86-64: the pointer holds 1 +
// the slot's byte offset). Interfaces that cross a library boundary are
// checked with it slot by slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#define SOLVANE_HAS_VIRTUAL_SLOT 1
#else
#define SOLVANE_HAS_VIRTUAL_SLOT 0
#endif

// -1 when the function is not virtual.
template <class M>
std::ptrdiff_t VirtualSlot(M method)
{
    static_assert(std::is_member_function_pointer_v<M>);
    struct {
        std::uintptr_t Ptr;
        std::ptrdiff_t Adjust;
    } repr;
    static_assert(sizeof(method) == sizeof(repr));
    std::memcpy(&repr, &method, sizeof(repr));
    if ((repr.Ptr & 1u) == 0)
        return -1;
    return static_cast<std::ptrdiff_t>((repr.Ptr - 1) / sizeof(void*));
}
