// The menu theme switch.
#include "music/ThemeMusic.h"

#include "music/MusicPlayer.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(ThemeMusic);

void ThemeMusic::Describe(Describer& d) { d.Field("menuTheme", menuTheme); }

void ThemeMusic::OnStart() {
    MusicPlayer* player = MusicPlayer::instance();
    if (!player) {
        // A menu scene opened on its own (tests, designers) has no music player.
        Log::Warning("Music Player error, start from main scene");
        return;
    }
    if (MusicPlayer::SameClip(player->GetStem(0), menuTheme)) return;
    player->SetStem(0, menuTheme);
    StartRoutine(player->RestartAllStems());
}

} // namespace fq
