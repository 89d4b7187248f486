#pragma once
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

// Serves a container from the C library's heap instead of the game's memory
// regions: for what the host keeps that the console keeps outside the
// game's heaps (the disc's table of files), and for the heap trace, which
// must not take from the heaps it records.
template <class T>
struct SystemAllocator
{
    using value_type = T;
    SystemAllocator() = default;
    template <class U>
    SystemAllocator(const SystemAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t count)
    {
        if (void* memory = std::malloc(count * sizeof(T)))
            return static_cast<T*>(memory);
        throw std::bad_alloc();
    }
    void deallocate(T* memory, std::size_t) noexcept { std::free(memory); }
    template <class U>
    bool operator==(const SystemAllocator<U>&) const noexcept
    {
        return true;
    }
};

using SystemString = std::basic_string<char, std::char_traits<char>, SystemAllocator<char>>;

// Orders the text of either kind of string, so that a std::string finds a
// SystemString key.
struct TextOrder
{
    using is_transparent = void;
    bool operator()(std::string_view first, std::string_view second) const { return first < second; }
};
