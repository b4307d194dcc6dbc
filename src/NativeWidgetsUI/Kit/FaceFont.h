#pragma once

#include <QFont>

#include "NativeWidgetsUI/Kit/FontFaces.h"

namespace qv {

struct Preferences;

// A font as a view model names it: the face of the settings, the Latin price face or the
// stand-in for the system font, at a fixed size in points.
struct FaceFont {
    enum class Kind { face, price, system };

    Kind kind = Kind::face;
    FontFaces::Slot slot = FontFaces::Slot::yekan;
    double size = 12;
    int weight = 400;

    static FaceFont face(const Preferences& preferences, double size, bool bold);
    static FaceFont price(double size);
    static FaceFont system(double size, int weight = 400);

    bool bold() const { return weight >= 600; }
    QFont font() const;

    bool operator==(const FaceFont&) const = default;
};

}  // namespace qv
