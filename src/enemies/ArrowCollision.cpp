// The arrow's hits.
#include "enemies/ArrowCollision.h"

#include "objects/AudioCtrl.h"
#include "objects/GFXCtrl.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

FQ_REGISTER_COMPONENT(ArrowCollision);

namespace {
struct Hit {
    const char* tag;
    const char* line;
};
// Tested in this order; the first match removes the arrow.
constexpr Hit k_Hits[] = {{"Player", "Arrow hit player?"},
                          {"PlayerBullet", "arrow destroyed by bullet"},
                          {"Ground", "Bullet collided with ground"},
                          {"Enemy", "arrow hit enemy"}};
} // namespace

// An object with none of the listed tags leaves the arrow in place and m_Hit unset, so a later
// contact can still count.
void ArrowCollision::OnCollisionBegin(const Collision& collision) {
    if (!collision.gameObject || m_Hit) return;
    for (const Hit& hit : k_Hits) {
        if (!collision.gameObject->CompareTag(hit.tag)) continue;
        m_Hit = true;
        Log::Info(hit.line);
        // Used when the collision carries no contact points; otherwise the first contact places
        // the effects.
        Vector3 at = transform().position();
        if (!collision.contacts.empty()) at = {collision.contacts.front().point.x, collision.contacts.front().point.y, 0};
        // The arrow's path also moves it in depth, which the fallback position would carry into
        // the sound and the effect.
        at.z = 0;
        // Either controller may be absent; its effect is then skipped and the arrow is still
        // removed.
        if (AudioCtrl::instance) AudioCtrl::instance->ArrowHit(at);
        if (GFXCtrl::instance) GFXCtrl::instance->ShowArrowHit(at);
        Engine::Instance().Destroy(&gameObject());
        return;
    }
}

} // namespace fq
