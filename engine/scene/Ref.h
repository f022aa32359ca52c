#pragma once
// Weak handle to an Object or a Component: reads as none once the target is destroyed
// (at the end of the frame in which Destroy was called), so nothing dangles.

#include <cstddef>
#include <memory>
#include <type_traits>

namespace eng {

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& p) : p_(p) {}
    Ref(T* raw) {
        if (raw) p_ = std::static_pointer_cast<T>(raw->SelfPtr());
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : p_(other.Weak()) {}

    T* get() const {
        auto s = p_.lock();
        return s.get();
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return !p_.expired(); }
    bool IsNone() const { return p_.expired(); }
    void Reset() { p_.reset(); }

    const std::weak_ptr<T>& Weak() const { return p_; }
    std::shared_ptr<T> Lock() const { return p_.lock(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.IsNone(); }

private:
    std::weak_ptr<T> p_;
};

}  // namespace eng
