// A panel that shows the record's counters (lives, bones, coins) and rewrites them on request:
// whoever changes the record outside the panel's own flow asks it to refresh. The world map's
// level panel (LevelConfirm) is one; the developer panel refreshes it.
#pragma once
#include "platform/core/Component.h"

namespace fq {

class CountersPanel : public Component {
public:
    /// Shows the record's current lives, bones and coins.
    virtual void UpdateText() = 0;
};

} // namespace fq
