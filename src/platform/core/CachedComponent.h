// A component looked up on an object once and kept until the object's components change, for code
// that asks for the same component every frame.
#pragma once
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace fq {

/// What GetComponent<T>() on `object` returns, without searching the object again while it keeps
/// the same components (and is the same, living object).
template <class T>
class CachedComponent {
public:
    T* Of(GameObject* object) {
        if (!object) return nullptr;
        // A component that goes away changes its object's version, so the one kept is alive.
        if (m_object.Get() != object || m_version != object->ComponentsVersion()) {
            m_object.Reset(object);
            m_version = object->ComponentsVersion();
            m_found = object->GetComponent<T>();
        }
        return m_found;
    }

private:
    Ref<GameObject> m_object;
    std::uint64_t m_version = 0;
    T* m_found = nullptr;
};

} // namespace fq
