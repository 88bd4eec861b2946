// kivoList: the growable array behind every list of the model. The capacity
// doubles when full; elements are plain values (pointers, numbers, vectors)
// copied bytewise. The list owns its storage, not what pointer elements point at.
#ifndef KIVO_LIST_H
#define KIVO_LIST_H

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "base/kivoMemory.h"

// Ends the process with "List too large\n" on standard error: a list whose
// doubled capacity would have bit 30 set (more than 2^29 elements), so that
// capacity arithmetic never wraps around.
[[noreturn]] void kivoListTooLarge();

template <class T>
class kivoList {
    static_assert(std::is_trivially_copyable<T>::value, "kivoList holds plain values");

public:
    // Storage for initialCapacity elements (at least 0), count 0.
    explicit kivoList(int initialCapacity = 4)
        : items_(nullptr), count_(0), capacity_(0)
    {
        if (initialCapacity > 0)
            reserveEmpty(initialCapacity);
    }
    ~kivoList() { kivoFree(items_); }
    kivoList(const kivoList&) = delete;
    kivoList& operator=(const kivoList&) = delete;

    // Appends at index count; doubles the capacity first when full.
    void append(const T& item)
    {
        if (count_ == capacity_)
            grow(count_ + 1);
        items_[count_++] = item;
    }

    // The slot at index (>= 0) for reading or writing; grows the capacity by
    // doubling until it holds index and raises count to index + 1. Slots
    // between the old count and index are not initialised. A negative index
    // is the caller's mistake.
    T& at(int index)
    {
        assert(index >= 0);
        if (index >= capacity_)
            grow(static_cast<long long>(index) + 1);
        if (index >= count_)
            count_ = index + 1;
        return items_[index];
    }

    int count() const { return count_; }
    int capacity() const { return capacity_; }
    T& operator[](int index) { assert(index >= 0 && index < count_); return items_[index]; }
    const T& operator[](int index) const { assert(index >= 0 && index < count_); return items_[index]; }
    T* items() { return items_; }
    const T* items() const { return items_; }
    T& last() { assert(count_ > 0); return items_[count_ - 1]; }

    // Count becomes 0; storage and capacity stay.
    void clear() { count_ = 0; }
    // Drops the last element (count > 0).
    void removeLast() { assert(count_ > 0); --count_; }

    // Throws the storage away and starts empty with room for capacity elements.
    void reserveEmpty(int capacity)
    {
        if (capacity >= (1 << 30))
            kivoListTooLarge();
        kivoFree(items_);
        items_ = nullptr;
        count_ = 0;
        capacity_ = 0;
        if (capacity > 0) {
            items_ = static_cast<T*>(kivoMalloc(sizeof(T) * static_cast<size_t>(capacity)));
            capacity_ = capacity;
        }
    }

    // Makes room for at least capacity elements, keeping the elements (as
    // appends would grow it: doubling, so the list never shrinks here).
    void reserve(int capacity)
    {
        if (capacity > capacity_)
            grow(capacity);
    }

    // Reallocates the storage to exactly count elements.
    void trim()
    {
        if (count_ == capacity_)
            return;
        if (count_ == 0) {
            kivoFree(items_);
            items_ = nullptr;
        } else {
            items_ = static_cast<T*>(kivoRealloc(items_, sizeof(T) * static_cast<size_t>(count_)));
        }
        capacity_ = count_;
    }

private:
    // Doubles the capacity (from at least 1, so a list made with capacity 0
    // grows too) until it holds needed elements; ends the process before a
    // capacity with bit 30 set.
    void grow(long long needed)
    {
        long long capacity = capacity_ > 0 ? capacity_ : 1;
        while (capacity < needed)
            capacity *= 2;
        if (capacity >= (1LL << 30))
            kivoListTooLarge();
        // realloc moves large storage by remapping its pages, without a
        // copy and without holding old and new storage at once
        items_ = static_cast<T*>(kivoRealloc(items_, sizeof(T) * static_cast<size_t>(capacity)));
        capacity_ = static_cast<int>(capacity);
    }

    T* items_;     // storage, capacity_ elements long
    int count_;    // elements in use
    int capacity_; // elements the storage holds
};

#endif
