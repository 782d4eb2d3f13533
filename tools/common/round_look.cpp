/*
 * Checks a colour given in any form the colour parser accepts and rewrites it as the "R,G,B" text
 * a round page carries, or says why not.
 */
#include "common/round_look.h"

#include "msg/colour_text.h"

std::optional<std::string> ReadColour(std::string_view text, std::string& error)
{
    COLORREF clr = 0;
    if (!ParseColourText(text, clr)) {
        error = "\"" + std::string(text) + "\" is not a colour; give R,G,B (each 0 to 255), #RRGGBB or a name such as red";
        return std::nullopt;
    }
    return std::to_string(GetRValue(clr)) + "," + std::to_string(GetGValue(clr)) + "," + std::to_string(GetBValue(clr));
}
