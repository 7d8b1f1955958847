// The running level: its one implementation is the level controller.
#include "level/LevelState.h"

#include "level/GameCtrl.h"

namespace fq {

LevelState* LevelState::Current() { return GameCtrl::instance.Get(); }

} // namespace fq
