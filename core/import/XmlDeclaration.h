// The XML declaration that may open a document.
#pragma once

#include <string_view>

// Whether `text`, from "<?xml" to its "?>", is a declaration as XML 1.0 writes it: a version
// "1." and digits, then optionally an encoding name and a standalone "yes" or "no", in this order,
// each after white space, values in single or double quotes.
bool isXmlDeclaration(std::string_view text);
