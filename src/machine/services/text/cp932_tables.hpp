// glibc iconv's code page 932 as tables, for C libraries without a CP932 of their own (the web
// build). Made at build time by tools/make_cp932_tables.cpp from the build machine's glibc.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velumo::cp932_tables {

// What a single byte is on its own: a character, the lead byte of a pair, or neither.
inline constexpr std::uint32_t LEAD_BYTE = 0xFFFF'FFFE;
inline constexpr std::uint32_t NO_CHARACTER = 0xFFFF'FFFF;
extern const std::uint32_t SINGLE_BYTES[256];

// The character of each pair: [lead byte - 0x80][second byte], 0 for none. Every character of a
// pair is in the Basic Multilingual Plane, and none is U+0000.
extern const std::uint16_t PAIRS[128][256];

// Every character CP932 converts, in ascending order, and its code: below 0x100 a single byte,
// NOTHING for one that converts to no bytes at all, else lead byte * 256 + second byte.
inline constexpr std::uint16_t NOTHING = 0xFFFF;
extern const std::size_t ENCODED_COUNT;
extern const std::uint32_t ENCODED_CHARACTERS[];
extern const std::uint16_t ENCODED_CODES[];

}  // namespace velumo::cp932_tables
