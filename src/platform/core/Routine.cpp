#include "platform/core/Routine.h"

#include <exception>
#include <string>

#include "platform/core/Log.h"

namespace fq {

void Routine::promise_type::unhandled_exception() {
    // A failing routine ends with one log line; the game goes on.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("A routine failed: ") + e.what());
    } catch (...) {
        Log::Error("A routine failed");
    }
}

} // namespace fq
