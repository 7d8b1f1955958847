/*
 * Turns a line-based route text into an ordered list of steps, stopping at the first bad line with
 * a "path:line: reason" message. Load reads the file and hands it to Parse, which takes header
 * lines itself and gives every other line to ParseStep, where the goal steps share one reader for
 * their trailing options. A scene route leaves Parse with its steps ready. A game route leaves it
 * with level entries only, and its steps come from calling AddLevel for each entry, in play order
 * because each call appends. Results pile up in the Route's own lists without being cleared, so
 * parse into a fresh object.
 */
#include "Route.h"

#include <fstream>
#include <sstream>

#include "app/JsonText.h"
#include "app/ScriptParser.h"

namespace fq::replays {

namespace {

// Strips one matching pair of quotes and leaves anything else as it is, including a lone quote
// character, which the length check keeps from counting as its own partner.
std::string Unquote(const std::string& s) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) return s.substr(1, s.size() - 2);
    return s;
}

// Accepts a word only if the whole of it is a number: "12" passes, "12s" fails because stof stops
// after two characters. In that second case `out` has already been set to 12, so its value means
// something only after a true result. Words with no number, or one too large for a float, make
// stof throw and come back as false.
bool Number(const std::string& text, float& out) {
    try {
        std::size_t used = 0;
        out = std::stof(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

/// Reads the trailing options of a goal step ("presses N", "within S", "air"); false on a word
/// that is none of them.
bool GoalOptions(const std::vector<std::string>& words, std::size_t from, Step& step, std::string& error) {
    // An option with a value steps `i` once more to pass over its number. If the number is missing
    // or malformed, the option word itself falls through to the last branch and is reported as
    // unexpected, as are "at" and "air" on any step but "to".
    for (std::size_t i = from; i < words.size(); ++i) {
        float v = 0;
        if (words[i] == "spare") {
            step.spare = true;
        } else if (words[i] == "fire") {
            step.fire = true;
        } else if (words[i] == "air" && step.kind == Step::Kind::To) {
            step.air = true;
        } else if (words[i] == "at" && step.kind == Step::Kind::To && i + 1 < words.size() && Number(words[i + 1], v)) {
            // The height gets a tenth of slack: "at 5" asks for at least 4.9.
            step.atLeast = v - 0.1f;
            ++i;
        } else if ((words[i] == "presses" || words[i] == "within") && i + 1 < words.size() && Number(words[i + 1], v)) {
            if (words[i] == "presses") step.presses = static_cast<int>(v);
            else step.within = v;
            ++i;
        } else {
            error = "unexpected \"" + words[i] + "\" (goal options: presses N, within S, spare, fire" +
                    std::string(step.kind == Step::Kind::To ? ", at Y, air" : "") + ")";
            return false;
        }
    }
    return true;
}

// Fills `s` from the words of one line. `w` must hold at least one word and `error` must come in
// empty, since "to" and "reach" look at it to see whether a message was already set. The `(error =
// ..., false)` form sets the message and yields false in one expression.
bool ParseStep(const std::vector<std::string>& w, Step& s, std::string& error) {
    using K = Step::Kind;
    const std::string& k = w[0];
    auto need = [&](std::size_t n, const char* form) {
        if (w.size() >= n) return true;
        error = std::string("expected: ") + form;
        return false;
    };
    if (k == "right" || k == "left" || k == "stop") {
        s.kind = K::Hold;
        s.direction = k == "right" ? 1 : k == "left" ? -1 : 0;
        return w.size() == 1 || (error = k + " takes nothing more", false);
    }
    if (k == "jump" || k == "fire") {
        s.kind = k == "jump" ? K::Jump : K::Fire;
        return w.size() == 1 || (error = k + " takes nothing more", false);
    }
    if (k == "wait") {
        s.kind = K::Wait;
        if (!need(2, "wait SECONDS")) return false;
        return (w.size() == 2 && Number(w[1], s.seconds)) || (error = "expected: wait SECONDS", false);
    }
    if (k == "die") {
        s.kind = K::Die;
        float v = 0;
        if (w.size() == 1) return true;
        if (w.size() == 3 && w[1] == "within" && Number(w[2], v)) return s.within = v, true;
        return error = "expected: die [within S]", false;
    }
    if (k == "to") {
        s.kind = K::To;
        // `need` runs first so that w[1] is read only when it exists. If it failed, its message
        // stays; an empty error here means X was there but was no number.
        if (!need(2, "to X [at Y] [air]") || !Number(w[1], s.x))
            return error.empty() ? (error = "expected: to X [at Y] [air]", false) : false;
        return GoalOptions(w, 2, s, error);
    }
    if (k == "reach") {
        s.kind = K::Reach;
        if (!need(3, "reach X Y [R]") || !Number(w[1], s.x) || !Number(w[2], s.y))
            return error.empty() ? (error = "expected: reach X Y [R]", false) : false;
        std::size_t from = 3;
        // The radius is optional, so the fourth word decides: in "reach 10 4 2 fire" it is a
        // number and options start at word 4, while in "reach 10 4 fire" the radius keeps its
        // default and options start at word 3.
        if (w.size() > 3 && Number(w[3], s.radius)) from = 4;
        return GoalOptions(w, from, s, error);
    }
    if (k == "until") {
        s.kind = K::Until;
        if (!need(4, "until A OP B")) return false;
        // Both operands stay as written, quotes included, unlike the target of "stomp" and
        // "shoot".
        s.left = w[1];
        s.op = w[2];
        s.right = w[3];
        if (s.op != "==" && s.op != "!=" && s.op != "<" && s.op != "<=" && s.op != ">" && s.op != ">=")
            return error = "unknown comparison " + s.op, false;
        return GoalOptions(w, 4, s, error);
    }
    if (k == "stomp" || k == "shoot") {
        s.kind = k == "stomp" ? K::Stomp : K::Shoot;
        if (!need(2, "stomp NAME / shoot NAME")) return false;
        s.target = Unquote(w[1]);
        return GoalOptions(w, 2, s, error);
    }
    if (k == "finish") {
        s.kind = K::Finish;
        return GoalOptions(w, 1, s, error);
    }
    error = "unknown step " + k;
    return false;
}

} // namespace

bool Route::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path, error);
}

bool Route::Parse(const std::string& text, const std::string& path, std::string& err) {
    file = path;
    std::istringstream in(text);
    std::string raw;
    bool leading = true;
    for (int number = 1; std::getline(in, raw); ++number) {
        std::string line = Trim(raw);
        if (line.empty()) {
            // A blank line ends the description just as a first real line does, so later # lines
            // are plain comments.
            leading = false;
            continue;
        }
        if (line[0] == '#') {
            if (leading) description.push_back(Trim(line.substr(1)));
            continue;
        }
        leading = false;
        line = Trim(StripComment(line));
        const std::vector<std::string> words = SplitOperands(line);
        if (words.empty()) continue;
        std::string error;
        auto fail = [&](const std::string& why) {
            err = path + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        const std::string& k = words[0];
        float v = 0;
        if (k == "replay" || k == "scene") {
            if (words.size() != 2) return fail("expected: " + k + " NAME");
            (k == "replay" ? replay : scene) = Unquote(words[1]);
        } else if (k == "seed") {
            if (words.size() != 2 || !Number(words[1], v)) return fail("expected: seed N");
            // Number only vets the word; the seed is read again as an integer because a float
            // cannot hold every whole number above 16777216.
            seed = std::stoull(words[1]);
        } else if (k == "stars" || k == "kills") {
            if (words.size() != 2 || !Number(words[1], v)) return fail("expected: " + k + " N");
            (k == "stars" ? stars : kills) = static_cast<int>(v);
        } else if (k == "game") {
            if (words.size() != 1) return fail("game takes nothing more");
            game = true;
        } else if (k == "level") {
            if (words.size() != 3 || !Number(words[1], v) || v < 1) return fail("expected: level N ROUTE");
            levels.push_back({static_cast<int>(v), Unquote(words[2]), number});
        } else if (k == "expect") {
            const std::size_t at = line.find("expect");
            // Kept as text with its leading word; its content is not checked here.
            expects.push_back(Trim(line.substr(at)));
        } else {
            Step step;
            step.line = number;
            step.text = line;
            if (!ParseStep(words, step, error)) return fail(error);
            steps.push_back(step);
        }
    }
    if (replay.empty()) return err = path + ": no \"replay NAME\" line", false;
    if (game) {
        if (!steps.empty() || !scene.empty()) return err = path + ": a game route has levels, not a scene or steps", false;
        if (levels.empty()) return err = path + ": no \"level N ROUTE\" lines", false;
        for (std::size_t i = 1; i < levels.size(); ++i)
            if (levels[i].number <= levels[i - 1].number)
                return err = path + ":" + std::to_string(levels[i].line) + ": the levels go in order", false;
        return true;
    }
    if (scene.empty()) return err = path + ": no \"scene NAME\" line", false;
    if (steps.empty()) return err = path + ": no steps", false;
    for (Step& step : steps) {
        // Done after the loop because the "kills" line may stand below the steps it applies to.
        step.kills = kills;
        step.file = path;
    }
    return true;
}

// Appends one level as entry from the map, the level route's own steps, then the return to the
// map. Both checks come before the first append, so a failure leaves the steps untouched.
bool Route::AddLevel(const Level& level, std::string& error) {
    // Level routes are looked up beside the game route: "routes/all.route" gives "routes", and a
    // bare file name gives ".".
    const std::string dir = file.find('/') == std::string::npos ? "." : file.substr(0, file.rfind('/'));
    Route run;
    if (!run.Load(dir + "/" + level.route + ".route", error)) {
        error = file + ":" + std::to_string(level.line) + ": " + error;
        return false;
    }
    if (run.game) return error = file + ":" + std::to_string(level.line) + ": " + level.route + " is a game route", false;
    Step in;
    in.kind = Step::Kind::FromMap;
    in.level = level.number;
    in.line = level.line;
    in.file = file;
    in.text = "level " + std::to_string(level.number) + " from the map";
    steps.push_back(in);
    // The normal run's kill limit is that run's own promise, made from a new start. In the whole
    // game the dog arrives with the bones the levels before left it, and a bone more in flight
    // can defeat an enemy more: the levels' stars are held here, their kill limits are not.
    for (Step step : run.steps) {
        step.kills = -1;
        step.spare = false;
        steps.push_back(step);
    }
    Step out = in;
    out.kind = Step::Kind::ToMap;
    out.text = "level " + std::to_string(level.number) + " back to the map";
    steps.push_back(out);
    // The level's own expect lines are about its scene at its end; the game ends on the map.
    levelStars.push_back({level.number, run.stars});
    return true;
}

} // namespace fq::replays
