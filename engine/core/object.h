#pragma once
// Base of everything the world owns, and `Ref<T>`, the weak handle everyone else holds.
#include <cassert>
#include <memory>

namespace rd {

class Object {
public:
    Object() : life_(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The token a `Ref` watches: it expires when this object is deleted.
    const std::shared_ptr<char>& lifeToken() const { return life_; }
    // True from the moment Destroy was asked for (the object still lives until the end of frame).
    bool destroyRequested() const { return destroyRequested_; }

private:
    friend class World;
    std::shared_ptr<char> life_;
    bool destroyRequested_ = false;
};

// A weak handle: tests absent once the object it names has been deleted; never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Object*>(p)->lifeToken();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const {
        T* p = get();
        assert(p && "Ref used after its object was destroyed");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

}  // namespace rd
