// Helpers for the audio tests: a fixture that leaves the listener as a new game has it, clips of
// a chosen length without files, and sources on fresh objects.
#pragma once
#include <cstdint>
#include <fstream>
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

    /// Writes a silent mono 16-bit WAV file of `frames` frames at `rate`; false when it cannot.
    static bool WriteSilentWav(const std::string& path, std::uint32_t frames, std::uint32_t rate) {
        const std::uint32_t dataBytes = frames * 2;
        auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
        auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
        std::ofstream out(path, std::ios::binary);
        out << "RIFF" + u32(36 + dataBytes) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) +
                   u16(2) + u16(16) + "data" + u32(dataBytes) + std::string(dataBytes, '\0');
        return static_cast<bool>(out);
    }

    /// Runs whole frames covering `seconds` of real time at the 30 fps step.
    static void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds * 30 + 0.5)); }
};

} // namespace fq::test
