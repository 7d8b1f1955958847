/*
 * Turns bytes into a hexadecimal digest and scrambles UTF-8 text by way of its UTF-16 code units.
 * DecodeUtf8 hands out units one at a time to a callback, so the scramble can change each unit as
 * it arrives while the length query merely counts them. The scramble gathers its changed units in
 * a vector, because EncodeUtf8 must look one unit ahead to join surrogate pairs. No state is kept
 * between calls, so they may come in any order.
 */
#include "data/SecureEncryption.h"

#include <openssl/evp.h>
#include <vector>

#include "platform/core/Log.h"

namespace fq {
namespace {

constexpr char32_t k_Replacement = 0xFFFD;

/// Decodes UTF-8 to UTF-16 units; each maximal ill-formed subpart becomes one U+FFFD.
template <typename Sink>
void DecodeUtf8(std::string_view s, Sink&& sink) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char b = p[i];
        if (b < 0x80) {
            sink(static_cast<char16_t>(b));
            ++i;
            continue;
        }
        int need;
        char32_t cp;
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        // C0 and C1 are left out because they could only begin overlong forms of ASCII.
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            cp = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;      // no overlong forms
            if (b == 0xED) hi = 0x9F;      // no encoded surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            cp = b & 0x07;
            if (b == 0xF0) lo = 0x90;      // no overlong forms
            if (b == 0xF4) hi = 0x8F;      // nothing above U+10FFFF
        } else {
            sink(static_cast<char16_t>(k_Replacement)); // C0, C1, F5..FF or a stray continuation byte
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            // Only the second byte has a narrowed range; later ones take any continuation byte,
            // 80..BF.
            unsigned char lower = k == 0 ? lo : 0x80, upper = k == 0 ? hi : 0xBF;
            if (j >= n || p[j] < lower || p[j] > upper) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (p[j] & 0x3F);
        }
        if (!ok) {
            sink(static_cast<char16_t>(k_Replacement)); // the valid prefix [i, j) is one ill-formed part
            // The byte that failed is not consumed but decoded afresh, so E2 82 41 gives one
            // U+FFFD and then 'A'. Since j is at least i + 1, the loop still advances.
            i = j;
            continue;
        }
        if (cp >= 0x10000) {
            // Split into two ten-bit halves: U+1F600 leaves 0xF600, which gives the units D83D and
            // DE00.
            cp -= 0x10000;
            sink(static_cast<char16_t>(0xD800 + (cp >> 10)));
            sink(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            sink(static_cast<char16_t>(cp));
        }
        i = j;
    }
}

// Does not check for surrogates or values above U+10FFFF; EncodeUtf8 replaces unpaired surrogates
// before calling it.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

/// Encodes UTF-16 units as UTF-8; an unpaired surrogate becomes U+FFFD.
void EncodeUtf8(const std::vector<char16_t>& units, std::string& out) {
    const std::size_t n = units.size();
    for (std::size_t i = 0; i < n; ++i) {
        char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                AppendUtf8(out, cp);
                // The low surrogate is already used up; without this step it would be read again
                // as unpaired and add a U+FFFD.
                ++i;
            } else {
                AppendUtf8(out, k_Replacement);
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            AppendUtf8(out, k_Replacement);
        } else {
            AppendUtf8(out, u);
        }
    }
}

} // namespace

std::string SecureEncryption::GetHexStringFromHash(const unsigned char* hash, std::size_t length) {
    static constexpr char k_Digits[] = "0123456789abcdef";
    std::string hex(length * 2, '0');
    for (std::size_t i = 0; i < length; ++i) {
        // The high half of the byte comes first, so 0x3A becomes "3a".
        hex[2 * i] = k_Digits[hash[i] >> 4];
        hex[2 * i + 1] = k_Digits[hash[i] & 0x0F];
    }
    return hex;
}

std::string SecureEncryption::Hash(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        Log::Error("SHA-256 digest failed in the crypto library");
        return {};
    }
    return GetHexStringFromHash(digest, length);
}

std::string SecureEncryption::EncptyDecrypt(std::string_view data, std::int32_t key) {
    // Only the low 16 bits count, so -1 acts as 0xFFFF and keys 65536 apart scramble alike.
    const auto k = static_cast<char16_t>(static_cast<std::uint32_t>(key) & 0xFFFFu);
    std::vector<char16_t> units;
    // Enough for any input, as no byte yields more than one unit: even a four-byte sequence gives
    // just two.
    units.reserve(data.size());
    DecodeUtf8(data, [&](char16_t u) { units.push_back(static_cast<char16_t>(u ^ k)); });
    std::string out;
    // Three bytes per unit is the upper bound, since a surrogate pair spends two units on four
    // bytes.
    out.reserve(units.size() * 3);
    EncodeUtf8(units, out);
    return out;
}

std::size_t SecureEncryption::Utf16Length(std::string_view data) {
    std::size_t count = 0;
    DecodeUtf8(data, [&](char16_t) { ++count; });
    return count;
}

bool SecureEncryption::KeyIsSafeForAscii(std::int32_t key) {
    const auto k = static_cast<std::uint32_t>(key) & 0xFFFFu;
    // An ASCII code changes only the low seven bits of the key, and the surrogate range starts and
    // ends on multiples of 0x80. So the results lie all inside it or all outside: 0xD7FF passes,
    // 0xD805 fails.
    for (std::uint32_t c = 0; c < 0x80; ++c) {
        std::uint32_t u = c ^ k;
        if (u >= 0xD800 && u <= 0xDFFF) return false;
    }
    return true;
}

} // namespace fq
