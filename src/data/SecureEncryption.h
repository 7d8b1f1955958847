// The save file's digest and scramble: SHA-256 in lower-case hex, and a unit-by-unit exclusive or
// of the text's UTF-16 code units with a 16-bit key.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace fq {

class SecureEncryption {
public:
    SecureEncryption() = delete;

    /// SHA-256 of the bytes of `data`, as 64 lower-case hexadecimal digits (two per byte, in
    /// byte order). An empty string only if the crypto library fails (logged).
    static std::string Hash(std::string_view data);

    /// Scrambles (or unscrambles: it is its own inverse) `data`: the UTF-8 text is decoded to
    /// UTF-16 code units, each unit is combined with `key` by exclusive or and cut to 16 bits, and
    /// the units are encoded as UTF-8 again.
    /// Invalid input never crashes and never produces invalid UTF-8:
    ///  - each ill-formed UTF-8 sequence in `data` (stray continuation byte, truncated or overlong
    ///    sequence, encoded surrogate, value above U+10FFFF) is decoded as one U+FFFD per
    ///    maximal ill-formed part, as the Unicode standard recommends;
    ///  - a unit that the exclusive or turns into an unpaired surrogate is encoded as U+FFFD.
    /// So the round trip gives the text back exactly when neither case occurs, which holds for
    /// ASCII text (every JSON text of the save file) with a key whose low 16 bits keep every ASCII
    /// code outside the surrogate range 0xD800..0xDFFF (see KeyIsSafeForAscii).
    static std::string EncptyDecrypt(std::string_view data, std::int32_t key);

    /// Number of UTF-16 code units of the UTF-8 text (ill-formed parts counted as U+FFFD).
    static std::size_t Utf16Length(std::string_view data);

    /// True when `key` maps every ASCII code to a unit outside the surrogate range.
    static bool KeyIsSafeForAscii(std::int32_t key);

    /// The raw digest bytes as lower-case hexadecimal, two digits each.
    static std::string GetHexStringFromHash(const unsigned char* hash, std::size_t length);
};

} // namespace fq
