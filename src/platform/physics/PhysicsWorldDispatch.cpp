// Contact dispatch: the recorded begins and ends become pairs, and every pair's hooks (begin,
// stay, end) reach the components of both sides after the step.
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace fq {

void PhysicsWorld::FlushEvents() {
    if (m_busy || m_world.IsLocked() || m_events.empty()) return;
    m_busy = true;
    ProcessEvents();
    m_busy = false;
}

void PhysicsWorld::Dispatch() {
    ProcessEvents();
    ProcessHeldEnds();
    for (std::size_t i = 0; i < m_pairs.size(); ++i) {
        // Hooks cannot change the pair list here: what they cause is recorded and processed below.
        if (m_pairs[i].beganStep == m_stepCount) continue;
        Deliver(Hook::Stay, m_pairs[i], nullptr);
    }
    ProcessEvents();
}

void PhysicsWorld::ProcessEvents() {
    // Hooks may add events (a collider disabled in a hook): they are handled in this same pass.
    for (std::size_t i = 0; i < m_events.size(); ++i) {
        ContactEvent e = std::move(m_events[i]);
        if (e.begin) OnBegin(e);
        else OnEnd(e);
    }
    m_events.clear();
}

void PhysicsWorld::ProcessHeldEnds() {
    if (m_heldEnds.empty()) return;
    std::vector<ContactEvent> held = std::move(m_heldEnds);
    m_heldEnds.clear();
    for (ContactEvent& e : held) OnEnd(e);
}

void PhysicsWorld::ReleaseHeldEnds(const Collider2D::Impl& c) {
    const std::uint64_t serial = c.tag.serial;
    for (std::size_t i = 0; i < m_heldEnds.size();) {
        if (m_heldEnds[i].serialA == serial || m_heldEnds[i].serialB == serial) {
            m_events.push_back(std::move(m_heldEnds[i]));
            m_heldEnds.erase(m_heldEnds.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void PhysicsWorld::OnBegin(ContactEvent& e) {
    Collider2D* a = e.a.Get();
    Collider2D* b = e.b.Get();
    // Gone, or attached anew since the notice: that contact no longer exists.
    if (!a || !b || !a->m_impl || !b->m_impl) return;
    if (a->m_impl->tag.serial != e.serialA || b->m_impl->tag.serial != e.serialB) return;
    const auto key = std::minmax(e.serialA, e.serialB);
    auto it = m_pairIndex.find(key);
    if (it != m_pairIndex.end()) {
        ++m_pairs[it->second].touching;
        return;
    }
    ContactPair pair;
    pair.a = e.a;
    pair.b = e.b;
    pair.serialA = e.serialA;
    pair.serialB = e.serialB;
    pair.touching = 1;
    pair.sensor = e.sensor;
    pair.beganStep = m_stepCount;
    if (Rigidbody2D::Impl* h = a->m_impl->home; h && &h->owner->gameObject() != &a->gameObject())
        pair.bodyObjectA = h->owner->gameObject().ref();
    if (Rigidbody2D::Impl* h = b->m_impl->home; h && &h->owner->gameObject() != &b->gameObject())
        pair.bodyObjectB = h->owner->gameObject().ref();
    m_pairIndex.emplace(key, m_pairs.size());
    m_pairs.push_back(pair);
    Deliver(Hook::Begin, pair, &e);
}

void PhysicsWorld::OnEnd(ContactEvent& e) {
    const auto key = std::minmax(e.serialA, e.serialB);
    auto it = m_pairIndex.find(key);
    if (it == m_pairIndex.end()) return;
    const std::size_t index = it->second;
    if (--m_pairs[index].touching > 0) return;
    ContactPair ended = std::move(m_pairs[index]);
    m_pairIndex.erase(it);
    if (index + 1 != m_pairs.size()) {
        m_pairs[index] = std::move(m_pairs.back());
        m_pairIndex[std::minmax(m_pairs[index].serialA, m_pairs[index].serialB)] = index;
    }
    m_pairs.pop_back();
    Deliver(Hook::End, ended, &e);
}

void PhysicsWorld::Deliver(Hook hook, const ContactPair& pair, const ContactEvent* e) {
    if (hook == Hook::Stay) {
        const Collider2D* a = pair.a.Get();
        const Collider2D* b = pair.b.Get();
        // A collider attached anew since has its own contacts; this pair's end is on its way.
        if (!a || !b || !a->m_impl || !b->m_impl || a->m_impl->tag.serial != pair.serialA ||
            b->m_impl->tag.serial != pair.serialB)
            return;
    }
    // `pair` stays put while hooks run (they cannot change the pair list); its Refs are read
    // again on every use because a hook may have destroyed either side.
    DeliverSide(hook, pair.sensor, pair.a, pair.b, pair.bodyObjectA, e, true);
    DeliverSide(hook, pair.sensor, pair.b, pair.a, pair.bodyObjectB, e, false);
}

bool PhysicsWorld::HasListeners(const GameObject& go, std::uint32_t hooks) {
    for (const auto& c : go.components())
        if ((c->hooks() & hooks) && c->enabled()) return true;
    return false;
}

namespace {
std::uint32_t HookBit(bool sensor, int hook) {
    static constexpr std::uint32_t bits[2][3] = {{k_HookCollisionBegin, k_HookCollisionStay, k_HookCollisionEnd},
                                                 {k_HookTriggerBegin, k_HookTriggerStay, k_HookTriggerEnd}};
    return bits[sensor ? 1 : 0][hook];
}
} // namespace

void PhysicsWorld::DeliverSide(Hook hook, bool sensor, const Ref<Collider2D>& selfRef, const Ref<Collider2D>& otherRef,
                               const Ref<GameObject>& bodyObject, const ContactEvent* e, bool selfIsA) {
    // Only components that override the hook hear it (for the others it would do nothing).
    const std::uint32_t bit = HookBit(sensor, static_cast<int>(hook));
    bool filled = false;
    Engine& engine = Engine::Instance();
    for (int t = 0; t < 2; ++t) {
        Collider2D* self = selfRef.Get();
        if (!self) return;   // that side is gone: only the survivor hears of the end
        GameObject* target = t == 0 ? &self->gameObject() : bodyObject.Get();
        if (!target || !target->activeInHierarchy() || !HasListeners(*target, bit)) continue;
        if (sensor) {
            Collider2D* o = otherRef.Get();
            if (!o) continue;   // a trigger hook needs the other collider; it is gone
            switch (hook) {
            case Hook::Begin: engine.ForEachActiveComponent(*target, bit, [o](Component& c) { c.OnTriggerBegin(*o); }); break;
            case Hook::Stay: engine.ForEachActiveComponent(*target, bit, [o](Component& c) { c.OnTriggerStay(*o); }); break;
            case Hook::End: engine.ForEachActiveComponent(*target, bit, [o](Component& c) { c.OnTriggerEnd(*o); }); break;
            }
        } else {
            if (!filled) {
                FillCollision(hook, *self, otherRef.Get(), e, selfIsA);
                filled = true;
            }
            const Collision* col = &m_collision;
            switch (hook) {
            case Hook::Begin: engine.ForEachActiveComponent(*target, bit, [col](Component& c) { c.OnCollisionBegin(*col); }); break;
            case Hook::Stay: engine.ForEachActiveComponent(*target, bit, [col](Component& c) { c.OnCollisionStay(*col); }); break;
            case Hook::End: engine.ForEachActiveComponent(*target, bit, [col](Component& c) { c.OnCollisionEnd(*col); }); break;
            }
        }
    }
}

void PhysicsWorld::FillCollision(Hook hook, Collider2D& self, Collider2D* other, const ContactEvent* e, bool selfIsA) {
    Collision& col = m_collision;
    col.gameObject = other ? &other->gameObject() : nullptr;
    col.collider = other;
    col.otherCollider = &self;
    col.rigidbody = other ? other->attachedRigidbody() : nullptr;
    col.contacts.clear();
    const b2Body* selfBody = self.m_impl ? self.m_impl->body : nullptr;
    const b2Body* otherBody = other && other->m_impl ? other->m_impl->body : nullptr;
    if (hook == Hook::Begin && e) {
        col.relativeVelocity = FromB2(selfIsA ? e->relativeVelocity : -e->relativeVelocity);
        const b2Vec2 n = selfIsA ? -e->normal : e->normal;
        for (int i = 0; i < e->pointCount; ++i) col.contacts.push_back({FromB2(e->points[i]), FromB2(n)});
        return;
    }
    const b2Vec2 vs = selfBody ? selfBody->GetLinearVelocity() : b2Vec2(0, 0);
    const b2Vec2 vo = otherBody ? otherBody->GetLinearVelocity() : b2Vec2(0, 0);
    col.relativeVelocity = FromB2(vo - vs);
    if (hook != Hook::Stay || !selfBody || !other || !other->m_impl) return;
    const FixtureTag* mine = &self.m_impl->tag;
    const FixtureTag* theirs = &other->m_impl->tag;
    // The shared static body holds the contacts of every static collider: the other side's list
    // is the short one (two static sides never touch).
    const b2Body* listed = self.m_impl->shared && otherBody ? otherBody : selfBody;
    for (const b2ContactEdge* ce = listed->GetContactList(); ce; ce = ce->next) {
        b2Contact* c = ce->contact;
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        const FixtureTag* ta = Tag(c->GetFixtureA());
        const FixtureTag* tb = Tag(c->GetFixtureB());
        float sign;
        if (ta == mine && tb == theirs) sign = -1;   // Box2D's normal points from A (this) to B
        else if (ta == theirs && tb == mine) sign = 1;
        else continue;
        const int n = c->GetManifold()->pointCount;
        if (n == 0) continue;
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        for (int i = 0; i < n; ++i) col.contacts.push_back({FromB2(wm.points[i]), FromB2(sign * wm.normal)});
    }
}

} // namespace fq
