// The quit button's operation.
#pragma once
#include "platform/core/Component.h"

namespace fq {

class AppClose : public Component {
public:
    void Describe(Describer& d) override;
    /// Logs "QUIT GAME!" and asks the application to quit.
    void CloseApp();
};

} // namespace fq
