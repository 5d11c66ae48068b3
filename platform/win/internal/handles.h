// Handle values and the slot tables behind them: kind in bits 28-31, generation in 20-27, slot in
// 2-19. Slots are reused lowest first and start afresh on reset, so values repeat from run to run.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace plat::win::detail {

inline constexpr uint32_t kKindWindow = 15;

inline constexpr uint32_t handle_kind(uintptr_t value) {
    return static_cast<uint32_t>(value >> 28) & 0xF;
}

template <class T> class HandleTable {
public:
    explicit HandleTable(uint32_t kind) : kind_(kind) {}

    // The new object's handle value, or 0 when every slot is taken.
    uint32_t add(std::unique_ptr<T> object) {
        uint32_t slot = first_free_;
        while (slot < slots_.size() && slots_[slot].object)
            ++slot;
        first_free_ = slot;
        if (slot >= kSlots)
            return 0;
        if (slot >= slots_.size())
            slots_.resize(slot + 1);
        slots_[slot].object = std::move(object);
        first_free_ = slot + 1;
        return kind_ << 28 | static_cast<uint32_t>(slots_[slot].generation) << 20 | slot << 2;
    }

    T* get(uintptr_t value) const {
        const uint32_t slot = (value >> 2) & (kSlots - 1);
        if (value >> 32 || handle_kind(value) != kind_ || (value & 3) || slot >= slots_.size())
            return nullptr;
        const Slot& s = slots_[slot];
        return s.object && s.generation == ((value >> 20) & 0xFF) ? s.object.get() : nullptr;
    }

    // Frees the object; the slot's next handle has a new generation, so this one goes stale.
    std::unique_ptr<T> remove(uintptr_t value) {
        if (!get(value))
            return nullptr;
        const uint32_t slot = (value >> 2) & (kSlots - 1);
        Slot& s = slots_[slot];
        ++s.generation;
        first_free_ = slot < first_free_ ? slot : first_free_;
        return std::move(s.object);
    }

    template <class F> void for_each(F f) const {
        for (const Slot& s : slots_)
            if (s.object)
                f(*s.object);
    }

    void clear() {
        slots_.clear();
        first_free_ = 1;
    }

private:
    static constexpr uint32_t kSlots = 1u << 18;
    struct Slot {
        uint8_t generation = 0;
        std::unique_ptr<T> object;
    };
    uint32_t kind_;
    std::vector<Slot> slots_;
    // Every slot from 1 up to this one holds an object, so a search for the lowest free one starts here.
    uint32_t first_free_ = 1;
};

template <class H> uintptr_t handle_value(H handle) {
    return reinterpret_cast<uintptr_t>(handle);
}
template <class H> H to_handle(uint32_t value) {
    return reinterpret_cast<H>(static_cast<uintptr_t>(value));
}

} // namespace plat::win::detail
