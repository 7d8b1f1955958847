// The single-instance component base: the first registered instance wins; a later copy destroys
// its own object. `Instance()` finds or creates the instance on demand. `Base` is the component
// class it derives from: Component, or an interface the single instance implements.
#pragma once
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace fq {

template <class T, class Base = Component>
class Singleton : public Base {
public:
    /// The registered instance; otherwise the first T in the loaded scenes; otherwise a new object
    /// named after the type carrying a new T.
    static T* Instance() {
        if (T* t = s_instance.Get()) return t;
        if (T* found = Engine::Instance().FindObjectOfType<T>(true)) {
            s_instance.Reset(found);
            return found;
        }
        GameObject* go = Engine::Instance().CreateObject(TypeRegistry::Instance().Of<T>().name);
        T* made = go->GetComponent<T>();
        if (!made) made = go->AddComponent<T>();
        s_instance.Reset(made);
        return made;
    }
    /// The registered instance without searching or creating (nullptr when none).
    static T* Registered() { return s_instance.Get(); }

    void Describe(Describer& d) override { d.Field("dontDestroy", dontDestroy); }

    /// Subclasses that override OnCreate call this first and stop when it returns false.
    bool SingletonCreate() {
        T* self = static_cast<T*>(this);
        if (T* other = s_instance.Get(); other && other != self) {
            Engine::Instance().Destroy(&this->gameObject());
            return false;
        }
        s_instance.Reset(self);
        if (dontDestroy) {
            this->gameObject().SetParent(nullptr);
            Engine::Instance().DontDestroyOnLoad(&this->gameObject());
        }
        return true;
    }
    void OnCreate() override { SingletonCreate(); }

protected:
    bool dontDestroy = false;

private:
    static inline Ref<T> s_instance;
};

} // namespace fq
