// Names of parameterised test cases made from their descriptions, so that ctest lists
// every case under a stable name that can be picked with -R.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

// Letters and digits of the text in CamelCase, Polish letters without their marks:
// "0.99 m2 is band 1" -> "0_99M2IsBand1", "Gdańsk" -> "Gdansk", "-2" -> "Minus2".
// A decimal point or comma between digits becomes '_', and so does any separator
// between two numbers; anything else only separates words. An empty result is "Empty".
inline std::string CaseName(std::string_view text)
{
    static const struct { const char *utf8; char ascii; } polish[] = {
        {"ą", 'a'}, {"ć", 'c'}, {"ę", 'e'}, {"ł", 'l'}, {"ń", 'n'}, {"ó", 'o'}, {"ś", 's'}, {"ź", 'z'}, {"ż", 'z'},
        {"Ą", 'A'}, {"Ć", 'C'}, {"Ę", 'E'}, {"Ł", 'L'}, {"Ń", 'N'}, {"Ó", 'O'}, {"Ś", 'S'}, {"Ź", 'Z'}, {"Ż", 'Z'},
    };
    std::string name;
    bool wordStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            c = 0;
            for (const auto &p : polish) {
                if (text.substr(i).rfind(p.utf8, 0) == 0) {
                    c = p.ascii;
                    i += std::string_view(p.utf8).size() - 1;
                    break;
                }
            }
        }
        const bool digitBefore = !name.empty() && std::isdigit(static_cast<unsigned char>(name.back()));
        const bool digitAfter = i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
        if (c != 0 && std::isalnum(static_cast<unsigned char>(c))) {
            if (wordStart && digitBefore && std::isdigit(static_cast<unsigned char>(c)))
                name += '_';  // "band 2 (0.6)" -> "Band2_0_6", not "Band20_6"
            name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            wordStart = false;
        } else if ((c == '.' || c == ',') && digitBefore && digitAfter) {
            name += '_';
        } else if (c == '-' && digitAfter) {
            name += "Minus";
            wordStart = true;
        } else {
            wordStart = true;
        }
    }
    return name.empty() ? "Empty" : name;
}
