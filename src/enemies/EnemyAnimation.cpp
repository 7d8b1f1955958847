// The enemy's walk and hurt poses.
#include "enemies/EnemyAnimation.h"

#include <cmath>

#include "enemies/Enemy.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Animator.h"

namespace fq {

// Compares position and health with the values kept from the frame before to choose the poses.
// OnStart takes the first readings, so the first frame sees neither a leap nor a hit.
FQ_REGISTER_COMPONENT(EnemyAnimation);

void EnemyAnimation::Describe(Describer& d) { d.Field("walkSpeed", walkSpeed, AtLeast(0)); }

void EnemyAnimation::OnStart() {
    m_Enemy = GetComponent<Enemy>();
    Animator* own = GetComponent<Animator>();
    m_Animator = own ? own : gameObject().GetComponentInChildren<Animator>();
    m_LastPosition = transform().position();
    m_LastHealth = m_Enemy ? m_Enemy->health : 0;
}

void EnemyAnimation::OnFrame() {
    const Vector3 p = transform().position();
    const float dt = Time::deltaTime();
    // With no time passed the speed would be a division by zero, so the walk flag keeps its last
    // value.
    if (m_Animator && dt > 0) {
        const float dx = p.x - m_LastPosition.x, dy = p.y - m_LastPosition.y;
        // A step of 0.01 units in 0.02 s is 0.5 units per second, above the default 0.1.
        m_Animator->SetBool("isWalking", std::sqrt(dx * dx + dy * dy) / dt > walkSpeed);
    }
    m_LastPosition = p;
    if (!m_Enemy) return;
    const float health = m_Enemy->health;
    if (m_Animator && health < m_LastHealth && health > 0 && m_Enemy->currentState != EnemyState::dead)
        m_Animator->Play("Hurt");
    m_LastHealth = health;
}

} // namespace fq
