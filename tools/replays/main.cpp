// fq_replaymaker: makes level replays from routes, and plays replays back for pictures and traces.
//
//   fq_replaymaker [-j N] [--verbose] [--attempts] [--out DIR] ROUTE...
//       makes each route's replay (DIR/NAME.replay, DIR defaults to tests/e2e/replays)
//   fq_replaymaker --play REPLAY [--trace FILE] [--every N] [--shot FRAME FILE]...
//       plays a replay back: the dog's position every N frames (default 5) into FILE, pictures of
//       chosen frames; exits as `fetchquest --replay` would
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "ReplayMaker.h"
#include "Route.h"

namespace {

int MakeOne(const std::string& file, const fq::replays::MakerOptions& options, const std::string& outDir) {
    using namespace fq::replays;
    Route route;
    std::string error;
    if (!route.Load(file, error)) {
        std::cout << error << std::endl;
        return 2;
    }
    std::cout << "making " << route.replay << " from " << file << std::endl;
    int code = 0;
    {
        ReplayMaker maker(route, options, std::cout);
        if (!maker.Make()) {
            // A copy of the run from before an earlier step went on and said how it ended.
            if (maker.delegated()) return maker.delegatedCode();
            std::cout << route.replay << ": not made" << std::endl;
            code = 1;
        } else if (const std::string path = outDir + "/" + route.replay + ".replay"; !maker.Write(path, error)) {
            std::cout << error << std::endl;
            code = 1;
        } else {
            std::cout << "wrote " << path << std::endl;
        }
    }
    std::cout.flush();
    return code;
}

int Usage() {
    std::cerr << "usage: fq_replaymaker [-j N] [--verbose] [--attempts] [--out DIR] ROUTE...\n"
                 "       fq_replaymaker --play REPLAY [--trace FILE] [--every N] [--shot FRAME FILE]...\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    using namespace fq::replays;
    MakerOptions options;
    std::string outDir = std::string(FQ_SOURCE_DIR) + "/tests/e2e/replays";
    std::string play, traceFile;
    int every = 5;
    std::vector<std::pair<std::uint64_t, std::string>> shots;
    std::vector<std::string> routes;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "fq_replaymaker: " << a << " needs a value\n";
                std::exit(Usage());
            }
            return argv[++i];
        };
        if (a == "-j") options.jobs = std::max(1, std::atoi(value().c_str()));
        else if (a == "--verbose") options.verbose = true;
        else if (a == "--attempts") options.traceAttempts = options.verbose = true;
        else if (a == "--out") outDir = value();
        else if (a == "--play") play = value();
        else if (a == "--trace") traceFile = value();
        else if (a == "--every") every = std::max(1, std::atoi(value().c_str()));
        else if (a == "--shot") {
            const std::uint64_t at = std::strtoull(value().c_str(), nullptr, 10);
            shots.push_back({at, value()});
        } else if (!a.empty() && a[0] == '-') return Usage();
        else routes.push_back(a);
    }
    if (!play.empty()) {
        std::ofstream trace;
        if (!traceFile.empty()) trace.open(traceFile);
        return PlayBack(play, traceFile.empty() ? nullptr : &trace, every, shots, std::cout);
    }
    if (routes.empty()) return Usage();
    int code = 0;
    for (const std::string& file : routes) {
        // Each route in a process of its own, so every run starts from a game as fresh as the
        // program's when the test plays the replay back.
        std::cout.flush();
        const pid_t pid = ::fork();
        if (pid == 0) std::_Exit(MakeOne(file, options, outDir));
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) code = std::max(code, 1);
        else code = std::max(code, WEXITSTATUS(status));
    }
    return code;
}
