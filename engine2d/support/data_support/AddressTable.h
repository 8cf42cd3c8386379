// A hash table from addresses to small values, kept in one array (open addressing, linear probing): no
// allocation per row, for tables that get a row for every object or value of a kind.
#ifndef ENGINE2D_ADDRESS_TABLE_H
#define ENGINE2D_ADDRESS_TABLE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine2d
{

// Fibonacci hashing: the high bits of the product spread aligned addresses.
inline std::uint64_t mixAddress(const void* address)
{
    return reinterpret_cast<std::uintptr_t>(address) * 0x9E3779B97F4A7C15ull;
}

// A null address marks a free slot: it is never added, and find and erase of it find nothing. Values live in
// the table's array: a pointer or reference to one goes stale at the next insert (which may grow the array)
// and the next erase (which moves rows up into the gap); keep the address, not the value's place.
template <class Value> class AddressTable
{
  public:
    // The value of the address, or null; valid until the next insert or erase.
    Value* find(const void* address)
    {
        const std::size_t slot = slotOf(address);
        return slot == kNone ? nullptr : &m_slots[slot].value;
    }

    // The value of the address, added as Value{} where it has none; valid until the next insert or erase.
    Value& operator[](const void* address)
    {
        if (Value* found = find(address))
            return *found;
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        return insertNew(address);
    }

    // False where the address has no row.
    bool erase(const void* address)
    {
        std::size_t gap = slotOf(address);
        if (gap == kNone)
            return false;
        // The rows after it in the run move up into the gap unless that would put them before their home.
        for (std::size_t next = (gap + 1) & mask(); m_slots[next].address; next = (next + 1) & mask())
        {
            const std::size_t home = homeOf(m_slots[next].address);
            if (((next - home) & mask()) >= ((next - gap) & mask()))
            {
                m_slots[gap] = m_slots[next];
                gap = next;
            }
        }
        m_slots[gap] = Slot{};
        --m_count;
        return true;
    }

  private:
    struct Slot
    {
        const void* address = nullptr;
        Value value{};
    };

    static constexpr std::size_t kNone = ~std::size_t(0);

    std::size_t mask() const { return m_slots.size() - 1; }

    std::size_t homeOf(const void* address) const
    {
        return static_cast<std::size_t>(mixAddress(address) >> (64 - m_bits));
    }

    std::size_t slotOf(const void* address) const
    {
        if (m_count == 0 || !address)
            return kNone;
        for (std::size_t slot = homeOf(address);; slot = (slot + 1) & mask())
        {
            if (m_slots[slot].address == address)
                return slot;
            if (!m_slots[slot].address)
                return kNone;
        }
    }

    Value& insertNew(const void* address)
    {
        std::size_t slot = homeOf(address);
        while (m_slots[slot].address)
            slot = (slot + 1) & mask();
        m_slots[slot].address = address;
        ++m_count;
        return m_slots[slot].value;
    }

    void grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_bits = old.empty() ? 4 : m_bits + 1;
        m_slots.assign(std::size_t(1) << m_bits, Slot{});
        m_count = 0;
        for (const Slot& row : old)
        {
            if (row.address)
                insertNew(row.address) = row.value;
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
    unsigned m_bits = 0;
};

} // namespace engine2d

#endif
