// The application going to the background, as the game sees it: the program reports it (a
// phone's home button or an incoming call, the window minimised or losing focus), and the
// components that must keep progress or hold the game listen. Everything runs on the main loop.
#pragma once
#include <functional>

namespace fq {

class AppLifecycle {
public:
    using Listener = std::function<void()>;
    /// Adds a listener for the app being suspended; the number removes it again.
    static int AddSuspendListener(Listener listener);
    static void RemoveSuspendListener(int id);
    /// Tells every listener, in the order they were added, then waits for the pending file
    /// writes. A listener may add or remove listeners; those changes apply from the next notice.
    static void NotifySuspended();
};

} // namespace fq
