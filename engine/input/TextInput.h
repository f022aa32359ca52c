#pragma once
// Typed text as UTF-8: cleaning what comes in, and counting and cutting by character (a code
// point, however many bytes it takes), as text fields and their maximum lengths need.
//   SanitizeTypedText("Ada\n\xff") == "Ada"; Utf8Length("é!") == 2; Utf8Offset("é!", 1) == 2

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// Valid UTF-8 only, without control characters (C0, DEL, C1): anything else is dropped.
std::string SanitizeTypedText(std::string_view text);
// Characters in valid UTF-8 text.
size_t Utf8Length(std::string_view text);
// The byte offset of character index (the text's size for an index at or past its end).
size_t Utf8Offset(std::string_view text, size_t index);

}  // namespace eng
