#pragma once
// The words and numbers of a script line, shared by play scripts and window scripts so both
// read a line the same way.
#include <string>
#include <vector>

namespace app::script {

// Splits a line into words; "quoted text" is one word (\" and \\ inside quotes); '#' outside
// quotes starts a comment. False with `error` set on an unclosed quote or a control character.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error);

// A plain decimal number ("12", "-0.5", ".25", "3e2"): no hex, no inf or nan, nothing that
// overflows or underflows a double, at most 32 characters. Scripts bound every number they
// read, so a typo never turns into an endless wait.
bool parseNumber(const std::string& text, double& value);
// A whole number in [minimum, maximum].
bool parseWhole(const std::string& text, long long minimum, long long maximum, long long& value);

// "+30h", "-2d", "+1h30m", "+90s", "+250ms": a signed sum of parts, each a number and a unit
// (d, h, m, s, ms). False on anything else or beyond a hundred years.
bool parseDuration(const std::string& text, double& seconds);

}  // namespace app::script
