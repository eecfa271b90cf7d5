// The floor for opening a file: read it whole, split its lines and their first two tokens, and
// write nothing. Whole-process timings of kinloom-cli are compared with this program's.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: floor_split FILE\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "floor_split: cannot read " << argv[1] << "\n";
        return 1;
    }
    in.seekg(0, std::ios::end);
    std::string text(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    std::string_view all(text);
    size_t lines = 0, tokenBytes = 0;
    size_t pos = 0;
    while (pos < all.size()) {
        size_t eol = all.find_first_of("\r\n", pos);
        if (eol == std::string_view::npos) eol = all.size();
        std::string_view line = all.substr(pos, eol - pos);
        pos = eol + 1;
        if (line.empty()) continue;
        size_t a = line.find(' ');
        size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
        tokenBytes += (a == std::string_view::npos ? line.size() : a) +
                      (b == std::string_view::npos ? 0 : b - a);
        ++lines;
    }
    std::printf("%zu lines, %zu token bytes\n", lines, tokenBytes);
    return 0;
}
