/*
 * Pins down the text scrambling and the digest that the save store builds on. Text is decoded from
 * UTF-8 to UTF-16 units, each unit is XORed with the low 16 bits of the key, and the result is
 * encoded as UTF-8 again. Two table-driven suites feed one check body each: one proves that
 * scrambling twice restores valid text, the other that malformed bytes turn into a fixed number of
 * replacement characters. The single tests cover the digest's form and the keys that would push
 * ASCII into the surrogate range, where the round trip is lost.
 */
#include <gtest/gtest.h>

#include "data/GameData.h"
#include "data/SaveStore.h"
#include "data/SecureEncryption.h"

namespace fq {
namespace {

TEST(SecureEncryptionTest, HashIsLowerCaseSha256Hex) {
    EXPECT_EQ(SecureEncryption::Hash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(SecureEncryption::Hash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The explicit length 3 keeps the NUL and the b; built from the bare literal, the string would
    // end after the a. The second check below then proves that the digest covers the bytes after
    // the NUL.
    std::string nul("a\0b", 3);
    EXPECT_EQ(SecureEncryption::Hash(nul).size(), 64u);
    EXPECT_NE(SecureEncryption::Hash(nul), SecureEncryption::Hash("a"));
}

TEST(SecureEncryptionTest, HexStringOfBytes) {
    // 0x00 and 0x0f show that each byte gives exactly two digits, leading zero included.
    const unsigned char bytes[] = {0x00, 0x0f, 0xa0, 0xff};
    EXPECT_EQ(SecureEncryption::GetHexStringFromHash(bytes, 4), "000fa0ff");
}

TEST(SecureEncryptionTest, NoDigestEqualsTheMissingDigestMarker) {
    // A digest consists only of the characters 0-9 and a-f, so a marker without any of them cannot
    // be mistaken for one.
    for (char c : SaveStore::k_NoHashMarker) EXPECT_FALSE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
}

TEST(SecureEncryptionTest, DefaultKeyKeepsAsciiOutOfTheSurrogates) {
    EXPECT_TRUE(SecureEncryption::KeyIsSafeForAscii(SaveStore::k_DefaultKey));
    EXPECT_FALSE(SecureEncryption::KeyIsSafeForAscii(0xD800));
    // 0xDC41 XOR 'A' (0x41) is 0xDC00, a low surrogate. ASCII changes only the low seven bits, so
    // the key's high bits alone decide whether results land in 0xD800-0xDFFF.
    EXPECT_FALSE(SecureEncryption::KeyIsSafeForAscii(0xDC41));
    EXPECT_TRUE(SecureEncryption::KeyIsSafeForAscii(0x7FFF0000)); // low 16 bits 0: no change
}

struct RoundTripCase {
    // Becomes the suffix of the test's name, so it must be unique in the suite and hold only
    // letters, digits or underscores.
    const char* name;
    std::string text;
    std::int32_t key;
};

class ScrambleRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ScrambleRoundTrip, TwiceGivesTheTextBackWithTheSameUnitCount) {
    const auto& c = GetParam();
    const std::string scrambled = SecureEncryption::EncptyDecrypt(c.text, c.key);
    // XOR maps one unit to one unit, so the unit count holds even where the byte count grows.
    EXPECT_EQ(SecureEncryption::Utf16Length(scrambled), SecureEncryption::Utf16Length(c.text));
    EXPECT_EQ(SecureEncryption::EncptyDecrypt(scrambled, c.key), c.text);
    // Empty text and a key whose low 16 bits are 0 are left out, because there the output equals
    // the input.
    if (!c.text.empty() && (c.key & 0xFFFF) != 0) {
        EXPECT_NE(scrambled, c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrambleRoundTrip,
    ::testing::Values(RoundTripCase{"empty", "", SaveStore::k_DefaultKey},
                      RoundTripCase{"json", GameData().ToJson(), SaveStore::k_DefaultKey},
                      RoundTripCase{"allAscii",
                                    [] {
                                        std::string s;
                                        // Appending one character at a time gets NUL into the text
                                        // as well, which a plain literal would cut off.
                                        for (int c = 0; c < 128; ++c) s += static_cast<char>(c);
                                        return s;
                                    }(),
                                    SaveStore::k_DefaultKey},
                      RoundTripCase{"highBitsIgnored", "{\"coins\":1}", 0x12345A17},
                      RoundTripCase{"negativeKey", "{\"coins\":1}", -12345},
                      RoundTripCase{"smallKey", "{\"coins\":1}", 7},
                      RoundTripCase{"zeroKey", "{\"coins\":1}", 0},
                      RoundTripCase{"nonAscii", "caf\xc3\xa9 \xe2\x82\xac", 0x0101},
                      RoundTripCase{"astral", "\xf0\x9f\x90\xb6 dog", 0x0003}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SecureEncryptionTest, UnitCountsOfUtf8) {
    EXPECT_EQ(SecureEncryption::Utf16Length("abc"), 3u);
    EXPECT_EQ(SecureEncryption::Utf16Length("\xc3\xa9"), 1u);
    EXPECT_EQ(SecureEncryption::Utf16Length("\xe2\x82\xac"), 1u);
    EXPECT_EQ(SecureEncryption::Utf16Length("\xf0\x9f\x90\xb6"), 2u); // a surrogate pair
    // With the default key each ASCII character becomes one 3-byte character.
    EXPECT_EQ(SecureEncryption::EncptyDecrypt("{}", SaveStore::k_DefaultKey).size(), 6u);
    // '{' is 0x7B, and 0x7B XOR 0x5A17, the low half of the default key, gives 0x5A6C.
    EXPECT_EQ(SecureEncryption::EncptyDecrypt("{", SaveStore::k_DefaultKey), "\xe5\xa9\xac"); // U+5A6C
}

struct InvalidCase {
    const char* name;
    std::string input;
    std::size_t replacements; // U+FFFD produced when decoding with key 0
};

class InvalidUtf8 : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidUtf8, BadBytesBecomeReplacementCharactersWithoutCrashing) {
    const auto& c = GetParam();
    // Key 0 makes the XOR a no-op, so only the effect of decoding and encoding is left to count.
    const std::string plain = SecureEncryption::EncptyDecrypt(c.input, 0);
    std::size_t found = 0;
    for (std::size_t at = plain.find("\xef\xbf\xbd"); at != std::string::npos; at = plain.find("\xef\xbf\xbd", at + 1))
        ++found;
    EXPECT_EQ(found, c.replacements);
    // The output is valid UTF-8: decoding it again changes nothing.
    EXPECT_EQ(SecureEncryption::EncptyDecrypt(plain, 0), plain);
    // And scrambling with a real key never crashes either.
    const std::string scrambled = SecureEncryption::EncptyDecrypt(c.input, SaveStore::k_DefaultKey);
    // Compared with the repaired text and not with the input: the bad bytes are already lost in
    // the first decoding.
    EXPECT_EQ(SecureEncryption::EncptyDecrypt(scrambled, SaveStore::k_DefaultKey), plain);
}

// A cut-off but so far valid sequence counts once: E2 82 before z gives 1. Where the second byte
// is already impossible, each byte counts: E0 80 AF gives 3 and F4 90 80 80 gives 4.
INSTANTIATE_TEST_SUITE_P(Cases, InvalidUtf8,
                         ::testing::Values(InvalidCase{"strayContinuation", "a\x80z", 1},
                                           InvalidCase{"truncatedTwoByte", "a\xc3", 1},
                                           InvalidCase{"truncatedThreeByte", "\xe2\x82z", 1},
                                           InvalidCase{"overlong", "\xc0\xaf", 2},
                                           InvalidCase{"overlongThree", "\xe0\x80\xaf", 3},
                                           InvalidCase{"encodedSurrogate", "\xed\xa0\x80", 3},
                                           InvalidCase{"aboveMax", "\xf4\x90\x80\x80", 4},
                                           InvalidCase{"f5", "\xf5", 1},
                                           InvalidCase{"ff", "\xff\xfe", 2},
                                           InvalidCase{"nul", std::string("a\0b", 3), 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SecureEncryptionTest, UnpairedSurrogatesFromTheKeyBecomeReplacementCharacters) {
    // Key 0xD800 turns 'A' (0x41) into the lone high surrogate 0xD841.
    const std::string out = SecureEncryption::EncptyDecrypt("AB", 0xD800);
    // 'B' becomes 0xD842, so two high surrogates stand in a row and form no pair. Each is replaced
    // on its own, and the letters cannot be recovered.
    EXPECT_EQ(out, "\xef\xbf\xbd\xef\xbf\xbd");
    // Key 0xDC00 turns 'A' into a lone low surrogate.
    EXPECT_EQ(SecureEncryption::EncptyDecrypt("A", 0xDC00), "\xef\xbf\xbd");
    // A surrogate pair XORed with 0 stays a pair.
    EXPECT_EQ(SecureEncryption::EncptyDecrypt("\xf0\x9f\x90\xb6", 0), "\xf0\x9f\x90\xb6");
}

} // namespace
} // namespace fq
