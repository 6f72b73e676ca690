#pragma once

#include <cstddef>
#include <string_view>

namespace hc::utf8 {

// Texts of the game are Chinese and English, so anything that counts or cuts characters must work in code
// points, never in bytes. Malformed input (a stray continuation byte, a sequence cut off at the end, an
// overlong form) is not rejected: each byte that does not start a well-formed sequence counts as one
// character of its own, so counting and cutting never read past the end and never split a good sequence.

/// Number of code points in a UTF-8 text.
size_t CountCodePoints(std::string_view text);
/// Byte length of the first count code points of the text (the whole length when it has fewer).
size_t PrefixLength(std::string_view text, size_t count);

} // namespace hc::utf8
