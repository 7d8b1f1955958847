#include "ReplayMaker.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>
#include <optional>
#include <set>

#include "app/BuildList.h"
#include "app/ExpressionEvaluator.h"
#include "app/HeadlessRunner.h"
#include "app/JsonText.h"
#include "app/Replay.h"
#include "app/ScriptRunner.h"
#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "enemies/Enemy.h"
#include "enemies/FishSpawner.h"
#include "level/GameCtrl.h"
#include "platform/ads/AdNetworks.h"
#include "platform/analytics/AnalyticsServices.h"
#include "platform/content/ContentLoaders.h"
#include "platform/core/BackgroundWriter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/device/Browser.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvents.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Renderer.h"
#include "platform/storage/AppPaths.h"
#include "player/PlayerCtrl.h"

namespace fq::replays {

namespace fs = std::filesystem;

namespace {

constexpr int k_FramesPerSecond = 30;
/// Frames without progress while a direction is held before the dog counts as stuck.
constexpr int k_StuckFrames = 30;
/// Below its last footing by this much, a falling dog can no longer be saved by a tap.
constexpr float k_DropMargin = 0.3f;
/// How far past its target a stomp counts as missed.
constexpr float k_MissedBy = 2.5f;
/// Frames the countdown at the level start may take at most.
constexpr int k_CountdownFrames = 600;
/// How many other inputs of a step are tried when the step after it finds none.
constexpr int k_Alternatives = 4;
/// Frames after the win for the complete screen to award and show its stars.
constexpr int k_CompleteScreenFrames = 180;
/// Real seconds an attempt's copy of the game may take before it is ended as hung (an attempt
/// plays at most a few thousand frames, which takes a few seconds).
constexpr unsigned k_AttemptSeconds = 60;
/// Frames a scene change (the map, a level behind its loading screen) may take at most.
constexpr int k_SceneFrames = 900;
/// Frames the last level's ending may play before its complete screen (it ends by itself sooner).
constexpr int k_EndingFrames = 90 * k_FramesPerSecond;

const char* k_Jump = "HUD/MobileControls/btn_jump";
const char* k_Fire = "HUD/MobileControls/btn_fire";
const char* k_Right = "HUD/MobileControls/btn_move_right";
const char* k_Left = "HUD/MobileControls/btn_move_left";

/// The game as the program sets it up for a headless run, in `dataFolder`, seeded with `seed`.
void SetUpGame(const std::string& dataFolder, std::uint64_t seed, int frameRate) {
    Log::SetEchoLevel(LogLevel::Error);
    AppPaths::SetDataFolder(dataFolder);
    Engine::Instance().Reset();
    InstallContentLoaders();
    Physics2D::Install();
    BuildList::Install({});
    InputEvents::SetScreenSize({1280, 720});
    Input::Reset();
    Random::Seed(seed);
    Time::SetTargetFrameRate(frameRate);
    // As in the program's headless runs: an address is logged as not opened, no browser starts.
    auto noBrowser = std::make_shared<RecordingUrlOpener>();
    noBrowser->accept = false;
    Browser::Use(noBrowser);
}

std::string MakeTempFolder(const std::string& what) {
    // Thousands of attempts each copy the data folder and save durably: in memory (/dev/shm, unless
    // TMPDIR names a folder) the syncs cost nothing.
    std::vector<fs::path> bases;
    if (!std::getenv("TMPDIR")) bases.push_back("/dev/shm");
    bases.push_back(fs::temp_directory_path());
    std::string pattern;
    for (const fs::path& base : bases) {
        pattern = (base / ("fq-" + what + "-XXXXXX")).string();
        if (char* made = ::mkdtemp(pattern.data())) return made;
    }
    return pattern;
}

GameCtrl* Level() { return GameCtrl::instance.Get(); }
bool SceneActive(const std::string& name) {
    const Scene* scene = SceneManager::GetActiveScene();
    return scene && scene->name() == name;
}
bool Showing(const std::string& path) {
    const GameObject* go = Engine::Instance().Find(path, true);
    return go && go->activeInHierarchy();
}
PlayerCtrl* Dog() { return PlayerCtrl::instance.Get(); }
GameData* Record() { return DataCtrl::Instance() ? &DataCtrl::Instance()->gameData() : nullptr; }
GameState State() { return Level() ? Level()->currentState.Get() : GameState::Loading; }

Vector3 DogAt() {
    PlayerCtrl* dog = Dog();
    return dog ? dog->transform().position() : Vector3{0, 0, 0};
}

/// Gone, switched off or defeated: what a stomp or a shot is for.
bool Defeated(const std::string& name) {
    GameObject* go = Engine::Instance().Find(name, true);
    if (!go || go->IsDestroyRequested() || !go->activeInHierarchy()) return true;
    // An archer is named by its detection zone, which outlives it: the enemy is the zone's Body.
    if (!go->GetComponent<Enemy>() && go->GetComponentByTypeName("ShootArrow")) {
        GameObject* body = go->FindChild("Body");
        if (!body || body->IsDestroyRequested() || !body->activeInHierarchy()) return true;
        go = body;
    }
    // A fish spawner is the enemy of its pool: one bone on one of its fish stops it for good.
    if (const FishSpawner* spawner = go->GetComponent<FishSpawner>()) return spawner->IsDead();
    if (const Enemy* e = go->GetComponent<Enemy>()) return e->currentState == EnemyState::dead;
    return false;
}

bool CanThrow() {
    PlayerCtrl* dog = Dog();
    if (!dog) return false;
    const std::optional<Json> ready = dog->ReadField("fireNow");
    return ready && ready->is_boolean() && ready->get<bool>();
}

} // namespace

const char* ReasonText(Outcome::Reason r) {
    switch (r) {
        case Outcome::Reason::Reached: return "reached";
        case Outcome::Reason::Hurt: return "hurt";
        case Outcome::Reason::Died: return "died";
        case Outcome::Reason::Stuck: return "stuck";
        case Outcome::Reason::TimedOut: return "out of time";
        case Outcome::Reason::LevelEnded: return "the level ended first";
        case Outcome::Reason::NoTarget: return "no such target";
        case Outcome::Reason::Missed: return "ran past it";
        case Outcome::Reason::TooManyKills: return "an enemy too many was defeated";
    }
    return "?";
}

ReplayMaker::ReplayMaker(const Route& route, MakerOptions options, std::ostream& out)
    : m_route(route), m_options(options), m_out(out) {}

ReplayMaker::~ReplayMaker() {
    m_host.reset();
    Engine::Instance().Reset();
    if (!m_ownsFolders) return;
    std::error_code ec;
    if (!m_dataFolder.empty()) fs::remove_all(m_dataFolder, ec);
    if (!m_scratch.empty()) fs::remove_all(m_scratch, ec);
}

int ReplayMaker::frame() const { return static_cast<int>(Time::frameCount()); }

void ReplayMaker::Press(const std::string& button, bool down, bool record) {
    const Json event = down ? Json{{"press", button}} : Json{{"release", button}};
    std::string error;
    if (!m_host->ApplyInput(event, error)) m_out << m_route.file << ": " << error << std::endl;
    if (record) m_actions[Time::frameCount() + 1].push_back(event);
}

// ---- one attempt ---------------------------------------------------------------------------

Outcome ReplayMaker::Play(const Step& step, const std::vector<int>& presses, bool record) {
    using K = Step::Kind;
    Outcome o;
    GameData* record0 = Record();
    const int lives0 = record0 ? record0->lives : 0;
    const int health0 = record0 ? record0->health : 0;
    // Kills the step may still make: what the run has left, and with "spare" none but its target.
    const int score0 = record0 ? record0->score : 0;
    const int value = Level() && Level()->enemyValue > 0 ? Level()->enemyValue : 20;
    const bool targetStep = step.kind == K::Stomp || step.kind == K::Shoot;
    const int runLeft = step.kills >= 0 ? step.kills - score0 / value : 1 << 20;
    const int killsLeft = step.spare ? std::min(runLeft, targetStep ? 1 : 0) : runLeft;
    const int limit = static_cast<int>(std::lround((step.kind == K::Wait ? step.seconds : step.within) * k_FramesPerSecond));
    const std::set<int> taps(presses.begin(), presses.end());

    ExpressionEvaluator evaluator;
    Json right;
    if (step.kind == K::Until) {
        EvalFailure failure;
        if (!evaluator.Operand(step.right, right, failure)) right = step.right;
    }
    auto reached = [&](int k) {
        const Vector3 p = DogAt();
        switch (step.kind) {
            case K::Wait: return k >= limit;
            case K::To:
                if (!step.air && !(Dog() && Dog()->isGrounded)) return false;
                if (p.y < step.atLeast) return false;
                return m_held < 0 ? p.x <= step.x : p.x >= step.x;
            case K::Reach: return std::hypot(p.x - step.x, p.y + 0.44f - step.y) <= step.radius;
            case K::Until: {
                Json left;
                EvalFailure failure;
                if (!evaluator.Operand(step.left, left, failure)) return false;
                bool held = false;
                std::string why;
                return CompareJson(left, step.op, right, 0, held, why) && held;
            }
            case K::Stomp:
            case K::Shoot: return Defeated(step.target);
            case K::Finish: return State() == GameState::Win;
            case K::Die: {
                const GameData* g = Record();
                return g && g->lives < lives0 && State() == GameState::Move;
            }
            default: return true;
        }
    };
    if ((step.kind == K::Stomp || step.kind == K::Shoot) && !Engine::Instance().Find(step.target, true)) {
        o.reason = Outcome::Reason::NoTarget;
        return o;
    }

    const bool searchesProgress =
        step.kind == K::To || step.kind == K::Reach || step.kind == K::Finish || step.kind == K::Stomp;
    Vector3 p = DogAt();
    float markX = p.x, markY = p.y, footing = p.y;
    int markFrame = 0, lastSafe = 0, lastBehind = 0;
    // A stomp, a place to reach or a raised place to land on is missed once the dog has run past
    // it; the taps that could have made it come before the dog passed it.
    auto target = [&]() -> std::optional<Vector3> {
        if (m_held == 0) return std::nullopt;
        if (step.kind == K::Reach || (step.kind == K::To && step.atLeast > -1e8f)) return Vector3{step.x, p.y, 0};
        if (step.kind != K::Stomp) return std::nullopt;
        GameObject* go = Engine::Instance().Find(step.target, true);
        if (!go) return std::nullopt;
        return go->transform().position();
    };
    bool playing = State() == GameState::Move;
    bool wasHurt = false;
    for (int k = 0;; ++k) {
        // What reaches the game before this frame: a tap is down for one frame.
        if (m_jumpDown) {
            Press(k_Jump, false, record);
            m_jumpDown = false;
        }
        if (m_fireDown) {
            Press(k_Fire, false, record);
            m_fireDown = false;
        }
        // A dialogue box pauses the game until the player taps JUMP, as a player closes it. The box
        // let go of the held direction as it opened: once it is closed, the player holds it again.
        const bool dialogue = Level() && Level()->isPaused;
        if (m_dialogueOpen && !dialogue && m_held != 0) {
            const char* button = m_held > 0 ? k_Right : k_Left;
            Press(button, false, record);
            Press(button, true, record);
        }
        m_dialogueOpen = dialogue;
        if (taps.count(k) || dialogue) {
            Press(k_Jump, true, record);
            m_jumpDown = true;
        }
        if ((step.kind == K::Shoot || step.fire) && !dialogue && CanThrow()) {
            Press(k_Fire, true, record);
            m_fireDown = true;
        }
        m_host->RunFrame();
        const int done = k + 1;

        const GameState state = State();
        // After a respawn's countdown the controls are let go of; a player holds the button again.
        // So after a hurt in a "die" step: the knock lets go of them too.
        const bool backFromHurt = step.kind == K::Die && wasHurt && state == GameState::Move;
        if (((!playing && state == GameState::Move) || backFromHurt) && m_held != 0) {
            const char* button = m_held > 0 ? k_Right : k_Left;
            Press(button, false, record);
            Press(button, true, record);
        }
        playing = state == GameState::Move || state == GameState::Hurt;
        wasHurt = state == GameState::Hurt;

        p = DogAt();
        o.frames = done;
        o.x = p.x;
        o.y = p.y;
        GameData* g = Record();
        const int kills = g ? (g->score - score0) / value : 0;
        if (kills > killsLeft) {
            o.reason = Outcome::Reason::TooManyKills;
            o.failFrame = done;
            return o;
        }
        if (reached(done)) {
            o.reason = Outcome::Reason::Reached;
            return o;
        }
        // The death a "die" step waits for is no failure; losing the last life still is.
        const bool meantDeath = step.kind == K::Die && state != GameState::Lose;
        if (!meantDeath && ((g && g->lives < lives0) || state == GameState::Dead || state == GameState::Lose)) {
            o.reason = Outcome::Reason::Died;
            o.failFrame = std::min(done, lastSafe + 1);
            return o;
        }
        if (!meantDeath && ((g && g->health < health0) || state == GameState::Hurt)) {
            o.reason = Outcome::Reason::Hurt;
            o.failFrame = done;
            return o;
        }
        if (state == GameState::Win && step.kind != K::Wait) {
            o.reason = Outcome::Reason::LevelEnded;
            o.failFrame = done;
            return o;
        }
        // The last frame the dog stood, or was not yet below where it last stood: a tap after that
        // comes too late to save a fall.
        if (Dog() && Dog()->isGrounded) footing = p.y;
        if (p.y >= footing - k_DropMargin) lastSafe = done;
        if (const std::optional<Vector3> t = target()) {
            const float ahead = (p.x - t->x) * static_cast<float>(m_held);
            // An enemy on another level (the dog on a ledge above it) is not run past yet.
            const bool level = std::fabs(t->y - p.y) < 2;
            if (ahead < 0 || !level) lastBehind = done;
            if (ahead > k_MissedBy && level) {
                o.reason = Outcome::Reason::Missed;
                o.failFrame = lastBehind + 1;
                return o;
            }
        }
        if (searchesProgress && m_held != 0) {
            // Getting on counts sideways, or upwards (a dog against a wall jumping onto a step).
            if (std::fabs(p.x - markX) > 0.05f) {
                markX = p.x;
                markY = p.y;
                markFrame = done;
            } else if (p.y > markY + 0.05f) {
                markY = p.y;
                markFrame = done;
            } else if (done - markFrame >= k_StuckFrames) {
                o.reason = Outcome::Reason::Stuck;
                o.failFrame = markFrame;
                return o;
            }
        }
        if (done >= limit) {
            // Out of time: the taps that matter come before the dog stopped getting anywhere.
            o.reason = Outcome::Reason::TimedOut;
            o.failFrame = searchesProgress && m_held != 0 ? markFrame : done;
            return o;
        }
    }
}

// ---- attempts side by side -----------------------------------------------------------------

std::vector<Outcome> ReplayMaker::Try(const Step& step, const std::vector<std::vector<int>>& attempts) {
    struct Running {
        pid_t pid;
        int fd;
        std::size_t index;
        int slot;
    };
    std::vector<Outcome> results(attempts.size());
    std::vector<Running> running;
    std::vector<bool> slotBusy(static_cast<std::size_t>(std::max(1, m_options.jobs)), false);
    std::size_t next = 0;
    std::cout.flush();
    m_out.flush();
    while (next < attempts.size() || !running.empty()) {
        while (running.size() < slotBusy.size() && next < attempts.size()) {
            const int slot = static_cast<int>(std::find(slotBusy.begin(), slotBusy.end(), false) - slotBusy.begin());
            int fds[2];
            if (::pipe(fds) != 0) {
                results[next].reason = Outcome::Reason::TimedOut;
                ++next;
                continue;
            }
            const pid_t pid = ::fork();
            if (pid == 0) {
                // The copy of the game plays the attempt in its own data folder, silently.
                ::close(fds[0]);
                CloseSnapshotsInChild();
                const int null = ::open("/dev/null", O_WRONLY);
                if (null >= 0) {
                    ::dup2(null, 1);
                    ::dup2(null, 2);
                }
                const std::string folder = m_scratch + "/" + std::to_string(slot);
                std::error_code ec;
                fs::remove_all(folder, ec);
                fs::copy(m_dataFolder, folder, fs::copy_options::recursive, ec);
                AppPaths::SetDataFolder(folder);
                ::alarm(k_AttemptSeconds);
                const Outcome o = Play(step, attempts[next], false);
                const ssize_t written = ::write(fds[1], &o, sizeof o);
                ::_exit(written == static_cast<ssize_t>(sizeof o) ? 0 : 1);
            }
            ::close(fds[1]);
            if (pid < 0) {
                ::close(fds[0]);
                results[next].reason = Outcome::Reason::TimedOut;
                ++next;
                continue;
            }
            slotBusy[static_cast<std::size_t>(slot)] = true;
            running.push_back({pid, fds[0], next, slot});
            ++next;
        }
        int status = 0;
        const pid_t done = ::waitpid(-1, &status, 0);
        auto it = std::find_if(running.begin(), running.end(), [&](const Running& r) { return r.pid == done; });
        if (it == running.end()) continue;
        Outcome o;
        if (::read(it->fd, &o, sizeof o) != static_cast<ssize_t>(sizeof o)) {
            o.reason = Outcome::Reason::TimedOut;
            // A copy that hung or crashed says nothing about the input: the search cannot go on.
            if (WIFSIGNALED(status) && !m_copyFailed) {
                m_out << m_route.file << ": an attempt's copy of the game ended without a result (signal "
                      << WTERMSIG(status) << (WTERMSIG(status) == SIGALRM ? ": it hung" : "") << ")" << std::endl;
                m_copyFailed = true;
            }
        }
        results[it->index] = o;
        ::close(it->fd);
        slotBusy[static_cast<std::size_t>(it->slot)] = false;
        running.erase(it);
    }
    return results;
}

// ---- the whole game: the way in from the map and back --------------------------------------

bool ReplayMaker::RunUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        if (m_jumpDown) {
            Press(k_Jump, false, true);
            m_jumpDown = false;
        }
        if (m_fireDown) {
            Press(k_Fire, false, true);
            m_fireDown = false;
        }
        m_host->RunFrame();
    }
    return done();
}

void ReplayMaker::Tap(const std::string& button) {
    Press(button, true, true);
    m_host->RunFrame();
    Press(button, false, true);
    m_host->RunFrame();
}

bool ReplayMaker::EnterFromMap(const Step& step) {
    const std::string where = step.file + ":" + std::to_string(step.line) + ": " + step.text;
    const std::string number = std::to_string(step.level);
    if (!SceneActive("World_1")) {
        m_out << where << ": not on the map" << std::endl;
        return false;
    }
    Tap("Map/Board/Levels/" + number);
    RunUntil([] { return false; }, 2);
    if (!Showing("LevelConfirm/ConfirmPanel")) {
        m_out << where << ": the map's button " << number << " opened no level panel (is the level locked?)" << std::endl;
        return false;
    }
    Tap("LevelConfirm/ConfirmPanel/Panel/btn_play");
    if (!RunUntil([&] { return SceneActive(number) && State() == GameState::Move; }, k_SceneFrames + k_CountdownFrames)) {
        m_out << where << ": the level never started from the map" << std::endl;
        return false;
    }
    m_held = 0;
    m_dialogueOpen = false;
    if (m_options.verbose) m_out << "  " << step.text << ": playing from frame " << frame() << std::endl;
    return true;
}

bool ReplayMaker::ReturnToMap(const Step& step) {
    const std::string where = step.file + ":" + std::to_string(step.line) + ": " + step.text;
    if (m_held != 0) {
        Press(m_held > 0 ? k_Right : k_Left, false, true);
        m_held = 0;
    }
    // The complete screen opens a second after the win; after the last level's first finish the
    // game's ending comes first, watched to its end as a player who takes it in.
    if (!RunUntil([] { return Showing("LevelCompletePanel"); }, k_EndingFrames)) {
        m_out << where << ": the complete screen never opened" << std::endl;
        return false;
    }
    RunUntil([] { return false; }, k_CompleteScreenFrames);
    Tap("LevelCompletePanel/Panel/btn_world");
    if (!RunUntil([] { return SceneActive("World_1"); }, k_SceneFrames)) {
        m_out << where << ": the complete screen's map button led nowhere" << std::endl;
        return false;
    }
    // A moment on the map, as a player takes in the new stars: its buttons are painted.
    RunUntil([] { return false; }, k_FramesPerSecond);
    const GameData* g = Record();
    m_out << "  level " << step.level << ": stars " << (g ? SafeGet(g->numberOfStars, step.level, "numberOfStars") : 0)
          << ", back on the map at frame " << frame() << std::endl;
    return true;
}

void ReplayMaker::GameExpects() {
    int last = 0;
    for (const auto& [level, stars] : m_route.levelStars) {
        const std::string n = std::to_string(level);
        m_expects.push_back("expect data.numberOfStars[" + n + "]" + (stars >= 3 ? " == 3" : " >= " + std::to_string(stars)));
        last = level;
    }
    // Every level played is open, and so is the one after the last (the map shows it unlocked).
    for (int level = 1; level <= last; ++level)
        m_expects.push_back("expect data.isUnlocked[" + std::to_string(level) + "] == true");
    if (m_route.stopsAt > 0) {
        const std::string n = std::to_string(m_route.stopsAt);
        m_expects.push_back("expect data.isUnlocked[" + n + "] == false");
        m_expects.push_back("expect 'Map/Board/Levels/" + n + "'/Image.overrideSprite == \"sprite:ui/locked_btn\"");
    } else if (last < k_LastLevel && SceneManager::Exists(std::to_string(last + 1))) {
        m_expects.push_back("expect data.isUnlocked[" + std::to_string(last + 1) + "] == true");
    }
    if (last == k_LastLevel && m_route.stopsAt == 0) {
        m_expects.push_back("expect-log The ending plays");
        m_expects.push_back("expect-log The ending ended");
    }
    m_expects.push_back("expect scene.active == \"World_1\"");
    for (const std::string& e : m_route.expects) m_expects.push_back(e);
}

// ---- the search ----------------------------------------------------------------------------

bool ReplayMaker::Search(const Step& step, std::vector<int>& presses, Outcome& found, int& budget, Outcome& furthest,
                         int skip) {
    // Depth first over added taps: a failing attempt says when it could last have been saved, and
    // taps are tried from just before then backwards (the latest take-off clears the most).
    struct Node {
        std::vector<int> presses;
        Outcome outcome;
    };
    std::vector<Node> stack;
    {
        const std::vector<Outcome> first = Try(step, {presses});
        --budget;
        stack.push_back({presses, first.front()});
    }
    auto further = [&](const Outcome& o) {
        if ((m_held >= 0 && o.x > furthest.x) || (m_held < 0 && o.x < furthest.x)) furthest = o;
    };
    furthest = stack.back().outcome;
    while (!stack.empty() && !m_copyFailed) {
        Node node = std::move(stack.back());
        stack.pop_back();
        if (node.outcome.ok()) {
            if (skip-- > 0) continue;   // passed over: the run after it went nowhere
            presses = node.presses;
            found = node.outcome;
            return true;
        }
        further(node.outcome);
        if (static_cast<int>(node.presses.size()) >= step.presses || budget <= 0) continue;
        // A dog that fails at once (against a wall from the start) may still be saved by a tap now.
        const int hi = std::max(node.outcome.failFrame - 1, 0);
        const int lo = std::max(node.presses.empty() ? 0 : node.presses.back() + 2, hi - m_options.searchWindowFrames);
        std::vector<std::vector<int>> attempts;
        for (int t = hi; t >= lo && static_cast<int>(attempts.size()) < budget; --t) {
            std::vector<int> more = node.presses;
            more.push_back(t);
            attempts.push_back(more);
        }
        if (attempts.empty()) continue;
        const std::vector<Outcome> outcomes = Try(step, attempts);
        budget -= static_cast<int>(attempts.size());
        if (m_options.traceAttempts)
            for (std::size_t i = 0; i < outcomes.size(); ++i) {
                m_out << "    taps";
                for (int t : attempts[i]) m_out << " " << t;
                m_out << ": " << ReasonText(outcomes[i].reason) << " after " << outcomes[i].frames << " (save by "
                      << outcomes[i].failFrame << ") at (" << outcomes[i].x << ", " << outcomes[i].y << ")" << std::endl;
            }
        for (std::size_t i = 0; i < outcomes.size(); ++i)
            if (outcomes[i].ok() && skip-- <= 0) {
                presses = attempts[i];
                found = outcomes[i];
                return true;
            }
        // Deeper in the same order: the latest tap's children are looked at first (inputs that
        // reached the goal but were passed over are not built on).
        for (std::size_t i = outcomes.size(); i-- > 0;)
            if (!outcomes[i].ok()) stack.push_back({attempts[i], outcomes[i]});
    }
    return false;
}

bool ReplayMaker::RunStep(const Step& step, int skip) {
    using K = Step::Kind;
    const Vector3 before = DogAt();
    const int startFrame = frame();
    auto where = [&] { return (step.file.empty() ? m_route.file : step.file) + ":" + std::to_string(step.line) + ": " + step.text; };
    switch (step.kind) {
        case K::FromMap: return EnterFromMap(step);
        case K::ToMap: return ReturnToMap(step);
        case K::Hold:
            if (m_held == step.direction) return true;
            if (m_held != 0) Press(m_held > 0 ? k_Right : k_Left, false, true);
            if (step.direction != 0) Press(step.direction > 0 ? k_Right : k_Left, true, true);
            m_held = step.direction;
            return true;
        case K::Jump:
        case K::Fire:
            if (m_jumpDown || m_fireDown) {
                // Let go of the last tap first: one frame passes.
                Step idle;
                idle.kind = K::Wait;
                idle.seconds = 1.0f / k_FramesPerSecond;
                Play(idle, {}, true);
            }
            Press(step.kind == K::Jump ? k_Jump : k_Fire, true, true);
            (step.kind == K::Jump ? m_jumpDown : m_fireDown) = true;
            return true;
        default: break;
    }
    std::vector<int> presses;
    Outcome found, furthest;
    int budget = m_options.budgetPerStep;
    if (step.kind == K::Wait || step.kind == K::Die) {
        found = Play(step, {}, true);
        if (!found.ok()) {
            m_out << where() << ": " << ReasonText(found.reason) << (step.kind == K::Die ? " before a death" : " while waiting")
                  << std::endl;
            return false;
        }
        return true;
    }
    if (!Search(step, presses, found, budget, furthest, skip)) {
        m_out << where() << ": no input found after " << (m_options.budgetPerStep - budget) << " attempts; the furthest ("
              << ReasonText(furthest.reason) << " after " << furthest.frames << " frames) ended at (" << furthest.x << ", "
              << furthest.y << ")" << std::endl;
        return false;
    }
    const Outcome played = Play(step, presses, true);
    if (!played.ok() || played.frames != found.frames) {
        m_out << where() << ": the chosen input did not play the same way again (" << ReasonText(played.reason) << " after "
              << played.frames << " frames, expected " << found.frames << ")" << std::endl;
        return false;
    }
    if (m_options.verbose || step.kind == K::Finish) {
        const Vector3 after = DogAt();
        m_out << "  " << step.text << ": frames " << startFrame << "-" << frame() << ", (" << before.x << ", " << before.y
              << ") -> (" << after.x << ", " << after.y << "), taps " << presses.size() << ", attempts "
              << (m_options.budgetPerStep - budget) << std::endl;
    }
    return true;
}

// ---- copies of the game to go back to -----------------------------------------------------

ReplayMaker::Snapshot ReplayMaker::TakeSnapshot() {
    Snapshot s;
    int fds[2];
    if (::pipe(fds) != 0) return s;
    m_out.flush();
    std::cout.flush();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return s;
    }
    if (pid == 0) {
        // The copy: wait until told to go on, or end quietly when the pipe closes.
        ::close(fds[1]);
        CloseSnapshotsInChild();
        int skip = 0;
        const ssize_t got = ::read(fds[0], &skip, sizeof skip);
        ::close(fds[0]);
        if (got != static_cast<ssize_t>(sizeof skip)) ::_exit(0);
        s.resumed = true;
        s.skip = skip;
        m_ownsFolders = false;   // the process that took the copy waits for it, then clears up
        return s;
    }
    ::close(fds[0]);
    s.pid = pid;
    s.fd = fds[1];
    m_snapshotFds.push_back(fds[1]);
    return s;
}

void ReplayMaker::Release(Snapshot& s) {
    if (s.pid <= 0) return;
    ::close(s.fd);
    std::erase(m_snapshotFds, s.fd);
    int status = 0;
    ::waitpid(s.pid, &status, 0);
    s = Snapshot{};
}

void ReplayMaker::CloseSnapshotsInChild() {
    // A copy must not hold the pipes of the others open, or they would never see theirs close.
    for (int fd : m_snapshotFds) ::close(fd);
    m_snapshotFds.clear();
}

// ---- the whole run -------------------------------------------------------------------------

bool ReplayMaker::Make() {
    m_dataFolder = MakeTempFolder("replay-data");
    m_scratch = MakeTempFolder("replay-attempts");
    // Every attempt is a forked copy of this process, and a fork keeps no thread but its own: a
    // save handed to a writer thread would never be written there, and waiting for it would never
    // end. The maker's saves are written at once instead (the game state is the same either way).
    BackgroundWriter::SetDefaultMode(BackgroundWriter::Mode::Inline);
    SetUpGame(m_dataFolder, m_route.seed, k_FramesPerSecond);
    if (!SceneManager::LoadSceneNow("Boot")) {
        m_out << m_route.file << ": the boot scene could not be loaded" << std::endl;
        return false;
    }
    m_host = std::make_unique<HeadlessRunner>(nullptr);
    if (m_route.game) {
        // The whole game: the levels whose scenes exist, in order, from the boot screen's way to
        // the map onwards (a new record, as a first launch).
        std::string error;
        if (!m_route.Compose([](const std::string& scene) { return SceneManager::Exists(scene); }, error)) {
            m_out << error << std::endl;
            return false;
        }
        if (m_route.steps.empty()) {
            m_out << m_route.file << ": not one of its levels has a scene" << std::endl;
            return false;
        }
        if (m_route.stopsAt > 0)
            m_out << "  level " << m_route.stopsAt << " has no scene yet: the game stops before it" << std::endl;
        if (!RunUntil([] { return SceneManager::GetActiveScene() && SceneManager::GetActiveScene()->name() == "World_1"; },
                      k_SceneFrames)) {
            m_out << m_route.file << ": the boot screen never opened the map" << std::endl;
            return false;
        }
    } else if (!SceneManager::Exists(m_route.scene)) {
        m_out << m_route.file << ": there is no scene " << m_route.scene << std::endl;
        return false;
    }
    if (!m_route.game) {
        // As the level replays start: the level loads at the first frame, over the boot scene.
        m_host->RequestScene(m_route.scene);
        m_actions[1].push_back({{"load", m_route.scene}});
        m_host->RunFrame();
        for (int i = 0; i < k_CountdownFrames && State() != GameState::Move; ++i) m_host->RunFrame();
        if (State() != GameState::Move) {
            m_out << m_route.file << ": the level never started" << std::endl;
            return false;
        }
    }
    // Before each step a copy of the game waits; when a step finds no input, the copy taken before
    // the step ahead of it goes on instead, passing over that step's input it found before.
    Snapshot before;   // the game at the start of the previous step
    int beforeSkip = 0;
    for (std::size_t i = 0; i < m_route.steps.size(); ++i) {
        const Step& step = m_route.steps[i];
        Snapshot here = step.IsGoal() ? TakeSnapshot() : Snapshot{};
        int skip = 0;
        while (here.resumed) {
            // This is the copy, told to go on: no earlier copy is ours to go back to, but a new one
            // of this moment lets the step be tried with its next input after this one.
            skip = here.skip;
            m_out << "  " << step.text << ": again, passing over " << skip << " input" << (skip == 1 ? "" : "s")
                  << " found before" << std::endl;
            before = Snapshot{};
            here = TakeSnapshot();
        }
        if (RunStep(step, skip)) {
            if (step.IsGoal()) {
                Release(before);
                before = here;
                beforeSkip = skip;
            }
            continue;
        }
        Release(here);
        if (before.pid <= 0 || beforeSkip >= k_Alternatives || m_copyFailed) {
            Release(before);
            return false;
        }
        // Hand the run over to the copy before the last goal step and wait for its result.
        const int next = beforeSkip + 1;
        const ssize_t written = ::write(before.fd, &next, sizeof next);
        ::close(before.fd);
        std::erase(m_snapshotFds, before.fd);
        int status = 0;
        ::waitpid(before.pid, &status, 0);
        m_delegatedCode = written == static_cast<ssize_t>(sizeof next) && WIFEXITED(status) ? WEXITSTATUS(status) : 1;
        return false;
    }
    Release(before);
    // The complete screen: let go of the controls and let it award and show the stars.
    if (m_held != 0) {
        Press(m_held > 0 ? k_Right : k_Left, false, true);
        m_held = 0;
    }
    if (State() == GameState::Win) {
        // After the last level's first finish the game's ending plays before the complete screen.
        RunUntil([] { return Showing("LevelCompletePanel"); }, k_EndingFrames);
        Step tail;
        tail.kind = Step::Kind::Wait;
        tail.seconds = static_cast<float>(k_CompleteScreenFrames) / k_FramesPerSecond;
        Play(tail, {}, true);
    }
    m_endFrame = Time::frameCount();
    return CheckEnd();
}

int ReplayMaker::LevelExpects() {
    GameObject* panel = Engine::Instance().Find("LevelCompletePanel", true);
    int level = 0;
    if (panel)
        if (Component* screen = panel->GetComponentByTypeName("LevelCompleteCtrl"))
            if (std::optional<Json> n = screen->ReadField("levelNumber"); n && n->is_number()) level = n->get<int>();
    m_expects.clear();
    const bool finished = std::any_of(m_route.steps.begin(), m_route.steps.end(),
                                      [](const Step& s) { return s.kind == Step::Kind::Finish; });
    if (finished) {
        m_expects.push_back("expect GameCtrl.currentState == \"Win\"");
        m_expects.push_back("expect LevelCompletePanel.active == true");
    }
    if (finished && level > 0 && m_route.stars > 0) {
        const std::string stars = "data.numberOfStars[" + std::to_string(level) + "]";
        m_expects.push_back("expect " + stars + (m_route.stars >= 3 ? " == 3" : " >= " + std::to_string(m_route.stars)));
        // Two stars unlock the next level, unless it has no scene yet (no button then leads nowhere).
        const std::string next = std::to_string(level + 1);
        if (m_route.stars >= 2 && level < 15)
            m_expects.push_back("expect data.isUnlocked[" + next + "] == " + (SceneManager::Exists(next) ? "true" : "false"));
    }
    if (m_route.kills >= 0) {
        const int value = Level() ? Level()->enemyValue : 20;
        m_expects.push_back("expect data.score <= " + std::to_string(value * m_route.kills));
    }
    for (const std::string& e : m_route.expects) m_expects.push_back(e);
    if (finished) m_expects.push_back("expect-log Number of stars awarded");
    return level;
}

bool ReplayMaker::CheckEnd() {
    m_expects.clear();
    int level = 0;
    if (m_route.game) GameExpects();
    else level = LevelExpects();

    ScriptRunner runner(*m_host, m_out);
    int failed = 0;
    for (std::size_t i = 0; i < m_expects.size(); ++i)
        if (runner.RunLine(m_expects[i], m_route.file, 0) != ScriptRunner::k_Passed) ++failed;
    const int score = Level() ? Level()->GetScore() : 0;
    const int value = Level() && Level()->enemyValue > 0 ? Level()->enemyValue : 20;
    const GameData* g = Record();
    m_out << m_route.replay << ": " << m_endFrame << " frames (" << (m_endFrame / k_FramesPerSecond / 60) << ":"
          << (m_endFrame / k_FramesPerSecond % 60 < 10 ? "0" : "") << (m_endFrame / k_FramesPerSecond % 60) << "), ";
    if (m_route.game) {
        m_out << m_route.levelStars.size() << " levels played";
        if (m_route.stopsAt > 0) m_out << ", stopped before level " << m_route.stopsAt << " (no scene yet)";
        m_out << ", coins " << (g ? g->coins : 0) << ", bones " << (g ? g->bones : 0) << ", lives " << (g ? g->lives : 0)
              << std::endl;
    } else {
        m_out << "kills " << score / value << ", coins " << (Level() ? Level()->coinsCollectedOnLevel : 0) << ", stars "
              << (g && level > 0 ? SafeGet(g->numberOfStars, level, "numberOfStars") : 0) << std::endl;
    }
    return failed == 0;
}

bool ReplayMaker::Write(const std::string& path, std::string& error) const {
    std::ofstream out(path + ".tmp", std::ios::binary);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    for (const std::string& line : m_route.description) out << "# " << line << "\n";
    out << "# Made by the replay maker from " << fs::path(m_route.file).filename().string()
        << "; make it again with scripts/make-replays.\n";
    Json header = {{"replay", 1}, {"seed", m_route.seed}, {"scene", "Boot"}, {"frameRate", k_FramesPerSecond},
                   {"fixedStep", std::round(Time::fixedDeltaTime() * 1e6) / 1e6}, {"checksumEvery", 30}};
    out << header.dump() << "\n";
    for (const auto& [f, events] : m_actions) out << Json{{"f", f}, {"in", events}}.dump() << "\n";
    out << Json{{"end", m_endFrame}}.dump() << "\n";
    for (const std::string& e : m_expects) {
        if (e.rfind("expect-log ", 0) == 0) out << Json{{"expect-log", e.substr(11)}}.dump() << "\n";
        else out << Json{{"expect", e.substr(7)}}.dump() << "\n";
    }
    out.close();
    std::error_code ec;
    fs::rename(path + ".tmp", path, ec);
    if (ec) error = "cannot write " + path + ": " + ec.message();
    return !ec;
}

// ---- playing a replay back -----------------------------------------------------------------

int PlayBack(const std::string& replayPath, std::ostream* trace, int every,
             const std::vector<std::pair<std::uint64_t, std::string>>& shots, std::ostream& out) {
    ReplayFile replay;
    std::string error;
    if (!replay.Load(replayPath, error)) {
        out << error << std::endl;
        return ScriptRunner::k_ScriptError;
    }
    const std::string data = MakeTempFolder("replay-play");
    SetUpGame(data, replay.header.seed, replay.header.frameRate);
    int code = ScriptRunner::k_ScriptError;
    if (SceneManager::LoadSceneNow(replay.header.scene)) {
        HeadlessRunner host(nullptr);
        ScriptRunner runner(host, out);
        code = ScriptRunner::k_Passed;
        for (std::uint64_t f = 1; f <= replay.endFrame && code != ScriptRunner::k_ScriptError; ++f) {
            if (auto it = replay.actions.find(f); it != replay.actions.end())
                for (const Json& action : it->second) {
                    if (action.contains("load")) host.RequestScene(action["load"].get<std::string>());
                    else if (action.contains("cmd")) runner.RunLine(action["cmd"].get<std::string>(), replayPath, 0);
                    else if (!host.ApplyInput(action, error)) out << replayPath << ": " << error << std::endl;
                }
            host.RunFrame();
            if (trace && every > 0 && f % static_cast<std::uint64_t>(every) == 0 && Dog()) {
                const Vector3 p = DogAt();
                *trace << f << " " << p.x << " " << p.y << " " << (Dog()->isGrounded ? 1 : 0) << "\n";
            }
            for (const auto& [at, file] : shots)
                if (at == f && !SaveScreenshot(file)) out << "the picture " << file << " could not be written" << std::endl;
        }
        for (const auto& check : replay.checks) code = std::max(code, runner.RunLine(check.script, replayPath, check.line));
    }
    Engine::Instance().Reset();
    // As the program ends: a service's worker must not outlive the queue it reports to.
    AnalyticsServices::Reset();
    AdNetworks::Reset();
    std::error_code ec;
    fs::remove_all(data, ec);
    return code;
}

} // namespace fq::replays
