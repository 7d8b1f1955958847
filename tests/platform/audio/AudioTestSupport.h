// Helpers for the audio tests: a fixture that leaves the listener as a new game has it, clips of
// a chosen length without files, and sources on fresh objects.
#pragma once
#include <memory>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "support/TestSupport.h"

namespace fq::test {

class AudioTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AudioListener::SetPaused(false);
        AudioListener::SetVolume(1);
    }
    void TearDown() override {
        AudioListener::SetPaused(false);
        AudioListener::SetVolume(1);
        EngineTest::TearDown();
    }

    /// A clip that lasts `seconds`, as the loader would make it from a file's headers.
    static std::shared_ptr<AudioClip> MakeClip(const std::string& name, float seconds) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = name;
        clip->lengthSeconds = seconds;
        clip->frequency = 44100;
        clip->channels = 1;
        clip->samples = static_cast<std::int64_t>(seconds * 44100);
        clip->readable = true;
        return clip;
    }

    static AudioSource* MakeSource(const std::string& objectName, std::shared_ptr<AudioClip> clip = nullptr) {
        GameObject* go = Engine::Instance().CreateObject(objectName);
        auto* source = go->AddComponent<AudioSource>();
        source->clip = std::move(clip);
        return source;
    }

    /// Runs whole frames covering `seconds` of real time at the 30 fps step.
    static void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds * 30 + 0.5)); }
};

} // namespace fq::test
