/*
 * Holds the table of the six shipped faces and picks a slot from the language and family. face()
 * indexes the table as slot × 2 plus 1 for bold, so the table order must follow the Slot enum,
 * regular before bold.
 */
#include "NativeWidgetsUI/Kit/FontFaces.h"

namespace qv::FontFaces {

const std::array<Face, 6>& faces() {
    static const std::array<Face, 6> table = {{
        {"IRANYekanWebFn", "iranyekanwebregularfanum.ttf", "Vazirmatn FD", 400, Slot::yekan, false},
        {"IRANYekanWebFn-Bold", "iranyekanwebboldfanum.ttf", "Vazirmatn FD", 700, Slot::yekan, true},
        {"Arad-Regular", "arad_regular.ttf", "Vazirmatn RD FD", 400, Slot::arad, false},
        {"Arad-Bold", "arad_bold.ttf", "Vazirmatn RD FD", 700, Slot::arad, true},
        {"Manrope-Regular", "manrope_regular.ttf", "Manrope", 400, Slot::latin, false},
        {"Manrope-Bold", "manrope_bold.ttf", "Manrope", 700, Slot::latin, true},
    }};
    return table;
}

Slot slot(Language language, std::string_view family) {
    if (!language.isPersian()) return Slot::latin;
    // This is a case-sensitive exact match; "Arad" falls to the default face.
    if (family == "arad") return Slot::arad;
    return Slot::yekan;
}

const Face& face(Slot slot, bool bold) { return faces()[static_cast<std::size_t>(slot) * 2 + (bold ? 1 : 0)]; }

}  // namespace qv::FontFaces
