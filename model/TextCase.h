#pragma once
// Case handling for the searches the user types: simple per-character Unicode case mappings.
// Bytes that are not valid UTF-8 are copied unchanged, so no text is ever lost or mangled.

#include <string>
#include <string_view>
#include <vector>

// Each character replaced by its simple lower-case mapping.
std::string lowerCaseText(std::string_view text);
// The first character of each blank-separated word in upper case, every other character in
// lower case ("van gOGH" -> "Van Gogh").
std::string capitalizedText(std::string_view text);
// Whether two texts are equal once both are lower-cased.
bool equalsIgnoringCase(std::string_view a, std::string_view b);
// Whether text holds needle once both are lower-cased.
bool containsIgnoringCase(std::string_view text, std::string_view needle);
// The text cut at every single blank: two blanks in a row, or one at either end, give an empty
// word (the name-word search relies on that).
std::vector<std::string> blankSeparatedWords(std::string_view text);
