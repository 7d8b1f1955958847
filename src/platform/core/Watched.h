// A value that tells one observer about every write: a watch on state that can change and change
// back within one call (a hit that kills passes through several level states in one physics step),
// for tests, scripts and diagnostics, without probes in the code that writes it. Reads and writes
// look like the plain value, and Describe sees the plain value.
#pragma once
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/core/Describe.h"

namespace fq {

template <class T>
class Watched {
public:
    using Observer = std::function<void(const T&)>;

    Watched() = default;
    Watched(const T& value) : m_value(value) {}
    /// A copy takes the value only; the watch stays with the original.
    Watched(const Watched& other) : m_value(other.m_value) {}
    Watched& operator=(const Watched& other) {
        Set(other.m_value);
        return *this;
    }
    Watched& operator=(const T& value) {
        Set(value);
        return *this;
    }

    operator const T&() const { return m_value; }
    const T& Get() const { return m_value; }

    /// Stores `value`, then tells the observer (also when the value is unchanged).
    void Set(const T& value) {
        m_value = value;
        if (m_observer) m_observer(m_value);
    }

    /// `observer` is called with the new value after every write from now on; an empty function
    /// ends the watch. One observer at a time: a new one replaces the last.
    void Watch(Observer observer) { m_observer = std::move(observer); }

private:
    T m_value{};
    Observer m_observer;
};

/// Described as the plain value: the same JSON, the same kind, the same enum names.
template <class T>
struct FieldTraits<Watched<T>> : FieldTraits<T> {
    static_assert(FieldTraits<T>::kind != FieldType::Kind::Record && FieldTraits<T>::kind != FieldType::Kind::List,
                  "a watched field holds a plain value");
    static Json ToJson(const Watched<T>& v) { return FieldTraits<T>::ToJson(v.Get()); }
    static bool FromJson(Watched<T>& v, const Json& j, LoadContext& ctx) {
        T value = v.Get();
        if (!FieldTraits<T>::FromJson(value, j, ctx)) return false;
        v = value;
        return true;
    }
};

template <class E>
    requires std::is_enum_v<E>
struct EnumNames<Watched<E>> : EnumNames<E> {};

template <class E>
const char* EnumName(const Watched<E>& value) {
    return EnumName(value.Get());
}

} // namespace fq
