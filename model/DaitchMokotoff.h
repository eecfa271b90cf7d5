#pragma once
// Daitch-Mokotoff Soundex: a surname coded as six digits by how it sounds. Letters that can sound
// two ways (CH as in "Bach" or in "chair", CK, C, J, RS/RZ) give the word several codes; two
// words sound alike when they share any code.

#include <string>
#include <string_view>
#include <vector>

// The codes of one word, each six digits, sorted, without repeats.
// Case and accents are ignored ("Müller" codes as "Muller"); characters that are not the Latin
// letters A-Z after that are skipped. A word without any such letter has no code.
std::vector<std::string> daitchMokotoffCodes(std::string_view word);
