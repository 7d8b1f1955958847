// The nesting check of JSON text, done on the bytes before parsing.
#include "platform/core/JsonLimits.h"

namespace fq {

// Brackets inside strings do not count: [{"a":"["}] gives 2. Closing brackets are not matched by
// kind.
int JsonNestingDepth(std::string_view text, int stopAt) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped byte, so \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) {
                deepest = depth;
                if (deepest >= stopAt) return stopAt;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The check above keeps stray closing brackets from taking the depth below zero.
            --depth;
        }
    }
    return deepest;
}

} // namespace fq
