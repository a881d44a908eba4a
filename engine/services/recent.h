#pragma once
// The last N things a stand-in service was asked, oldest first. Older entries fall off, so a
// long run keeps a fixed amount of memory.
#include <algorithm>
#include <cstddef>
#include <deque>
#include <vector>

namespace rd {

template <class T, size_t N = 256>
class Recent {
public:
    static constexpr size_t kCapacity = N;

    void push_back(T value) {
        if (items_.size() == N) {
            items_.pop_front();
            ++dropped_;
        }
        items_.push_back(std::move(value));
    }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const T& operator[](size_t i) const { return items_[i]; }
    const T& front() const { return items_.front(); }
    const T& back() const { return items_.back(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    void clear() {
        items_.clear();
        dropped_ = 0;
    }
    friend bool operator==(const Recent& a, const std::vector<T>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

    // How many fell off the front since the last clear.
    size_t dropped() const { return dropped_; }

private:
    std::deque<T> items_;
    size_t dropped_ = 0;
};

}  // namespace rd
