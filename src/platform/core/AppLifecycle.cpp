// The suspend listeners.
#include "platform/core/AppLifecycle.h"

#include "platform/core/BackgroundWriter.h"

#include <utility>
#include <vector>

namespace fq {

namespace {

struct Entry {
    int id = 0;
    AppLifecycle::Listener listener;
};

std::vector<Entry>& Listeners() {
    static std::vector<Entry> listeners;
    return listeners;
}

int g_nextId = 1;

} // namespace

int AppLifecycle::AddSuspendListener(Listener listener) {
    const int id = g_nextId++;
    Listeners().push_back({id, std::move(listener)});
    return id;
}

void AppLifecycle::RemoveSuspendListener(int id) {
    auto& list = Listeners();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->id == id) {
            list.erase(it);
            return;
        }
}

void AppLifecycle::NotifySuspended() {
    // A copy: listeners may remove themselves (a scene change) while being told.
    const std::vector<Entry> now = Listeners();
    for (const Entry& e : now) {
        bool stillThere = false;
        for (const Entry& live : Listeners()) stillThere = stillThere || live.id == e.id;
        if (stillThere && e.listener) e.listener();
    }
    // What the listeners saved reaches the disk before the app sleeps: a phone may end an app in
    // the background without another word.
    BackgroundWriter::WaitForAll();
}

} // namespace fq
