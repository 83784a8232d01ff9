#pragma once

#include <string>

// A tip as the shift shows it: rounded to a whole number (halves to even), written plainly and
// followed directly by the language's currency sign, "12$".
std::string WholeTipText(float tip);
