#pragma once

#include "glass_morph.h"
#include "outline_path.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace tarvik {

// A bounded memo shared between threads: oldest inserted key evicted first, a
// hit never refreshes a key, and the lock is never held while computing.
template <typename Key, typename Value, typename Hash = std::hash<Key>,
          typename Equal = std::equal_to<Key>>
class ContourMemo
{
public:
    static constexpr size_t capacity = 32;

    template <typename Make>
    Value value(const Key &key, Make &&make)
    {
        {
            std::lock_guard lock(m_lock);
            if (auto it = m_store.find(key); it != m_store.end())
                return it->second;
        }
        Value made = make();
        std::lock_guard lock(m_lock);
        // Another thread may have stored the key meanwhile; keep its entry.
        if (m_store.find(key) != m_store.end())
            return made;
        if (m_order.size() >= capacity) {
            m_store.erase(m_order.front());
            m_order.pop_front();
        }
        m_order.push_back(key);
        m_store.emplace(key, made);
        return made;
    }

    size_t size() const
    {
        std::lock_guard lock(m_lock);
        return m_store.size();
    }

    bool contains(const Key &key) const
    {
        std::lock_guard lock(m_lock);
        return m_store.find(key) != m_store.end();
    }

    void clear()
    {
        std::lock_guard lock(m_lock);
        m_store.clear();
        m_order.clear();
    }

private:
    mutable std::mutex m_lock;
    std::deque<Key> m_order;
    std::unordered_map<Key, Value, Hash, Equal> m_store;
};

// What determines an outline path. Numbers compare by canonical bit pattern:
// -0 equals 0, and a NaN equals any NaN, so a broken key still finds its own
// entry instead of piling up entries that can never be evicted.
struct ContourMemoKey
{
    double rx = 0, ry = 0, rw = 0, rh = 0; // bubble rectangle
    double cw = 0, ch = 0;                 // content size
    double nw = 0, nh = 0;                 // notch size
    bool fineTuning = false;
    GlassMorph morph; // as held, not clamped
    double px = 0, py = 0; // warp pull

    bool operator==(const ContourMemoKey &o) const noexcept;
};

struct ContourMemoKeyHash
{
    size_t operator()(const ContourMemoKey &k) const noexcept;
};

using OutlineMemo = ContourMemo<ContourMemoKey, OutlinePath, ContourMemoKeyHash>;

// The process-wide outline memo shared by every glass outline shape.
OutlineMemo &outlineMemo();

} // namespace tarvik
