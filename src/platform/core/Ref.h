// Weak handles to engine objects: a Ref tests false once its target is destroyed.
#pragma once
#include <cstdint>
#include <memory>

namespace fq {

/// Shared by an object and every Ref to it; `alive` drops to false when the object is destroyed.
struct LifeToken {
    bool alive = true;
};

/// Anything a Ref can point at: game objects, components and assets carry a life token.
class Trackable {
public:
    Trackable() : m_life(std::make_shared<LifeToken>()) {}
    Trackable(const Trackable&) : m_life(std::make_shared<LifeToken>()) {}
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() { m_life->alive = false; }
    const std::shared_ptr<LifeToken>& Life() const { return m_life; }
    bool IsAlive() const { return m_life->alive; }

protected:
    void MarkDead() { m_life->alive = false; }

private:
    std::shared_ptr<LifeToken> m_life;
};

/// A weak handle to a GameObject, a Component or anything Trackable.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) {
        if (U* u = other.Get()) Reset(u);
    }

    void Reset(T* target = nullptr) {
        m_target = target;
        m_life = target ? static_cast<const Trackable*>(target)->Life() : nullptr;
    }
    /// The target, or nullptr once it has been destroyed.
    T* Get() const { return (m_life && m_life->alive) ? m_target : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    /// True when a target was set, even if it is gone now.
    bool WasSet() const { return m_life != nullptr; }

private:
    T* m_target = nullptr;
    std::shared_ptr<LifeToken> m_life;
};

} // namespace fq
