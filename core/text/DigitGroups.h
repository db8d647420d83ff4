// Thousands separated by ",", as the program writes every count and amount it shows.
#pragma once

#include <string>
#include <string_view>

// "1234567" becomes "1,234,567"; the digits are those of an integer part, without a sign.
std::string groupThousands(std::string_view integerDigits);
