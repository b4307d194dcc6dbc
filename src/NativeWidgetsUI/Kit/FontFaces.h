#pragma once

#include <array>
#include <string_view>

#include "WidgetCore/Language.h"

namespace qv::FontFaces {

// The three font slots: the default Persian face, the alternative Persian face, the Latin face.
enum class Slot { yekan, arad, latin };

// What each shipped font file carries. Qt selects fonts by family and weight, so the face
// names the programs ask for map to a registered family at weight 400 or 700.
struct Face {
    std::string_view name;    // the face asked for, "IRANYekanWebFn-Bold"
    std::string_view file;    // the resource file, "iranyekanwebboldfanum.ttf"
    std::string_view family;  // the family Qt registers from that file, "Vazirmatn FD"
    int weight;               // 400 or 700
    Slot slot;
    bool bold;
};

// The six faces, regular before bold, slot by slot.
const std::array<Face, 6>& faces();

// English selects the Latin face whatever the family; otherwise "arad" the alternative Persian
// face and any other family the default one.
Slot slot(Language language, std::string_view family);
const Face& face(Slot slot, bool bold);

}  // namespace qv::FontFaces
