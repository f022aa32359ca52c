/*
 * Appends one value to the end of out: strings and characters as they are, integers in decimal,
 * floating-point numbers through Culture::General and booleans as words.
 */
#include "engine/core/Text.h"

#include "engine/core/Culture.h"

namespace eng {

void AppendText(std::string& out, std::string_view s) { out.append(s); }
// A null pointer appends nothing; std::string::append must not be given one.
void AppendText(std::string& out, const char* s) { out.append(s ? s : ""); }
void AppendText(std::string& out, const std::string& s) { out.append(s); }
void AppendText(std::string& out, char c) { out.push_back(c); }
void AppendText(std::string& out, bool b) { out.append(BoolText(b)); }
void AppendText(std::string& out, int32_t v) { out.append(std::to_string(v)); }
void AppendText(std::string& out, uint32_t v) { out.append(std::to_string(v)); }
void AppendText(std::string& out, int64_t v) { out.append(std::to_string(v)); }
void AppendText(std::string& out, uint64_t v) { out.append(std::to_string(v)); }
void AppendText(std::string& out, float v) { out.append(Culture::General(v)); }
void AppendText(std::string& out, double v) { out.append(Culture::General(v)); }

}  // namespace eng
