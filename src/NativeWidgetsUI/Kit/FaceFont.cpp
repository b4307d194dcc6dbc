/*
 * Builds FaceFont descriptions and turns them into QFonts through NativeFont. Results are cached
 * per thread by kind, slot, size and weight.
 */
#include "NativeWidgetsUI/Kit/FaceFont.h"

#include <map>
#include <tuple>

#include "NativeWidgetsUI/Kit/NativeFont.h"
#include "WidgetCore/Preferences.h"

namespace qv {

FaceFont FaceFont::face(const Preferences& preferences, double size, bool bold) {
    // The weight is only ever 400 or 700 here, and bold() reads it back at the 600 threshold.
    return {Kind::face, FontFaces::slot(preferences.language, preferences.font), size, bold ? 700 : 400};
}

FaceFont FaceFont::price(double size) { return {Kind::price, FontFaces::Slot::latin, size, 700}; }

FaceFont FaceFont::system(double size, int weight) { return {Kind::system, FontFaces::Slot::latin, size, weight}; }

QFont FaceFont::font() const {
    // A face asks for the same few fonts on every draw; they are kept per thread.
    thread_local std::map<std::tuple<int, int, double, int>, QFont> made;
    const auto key = std::make_tuple(int(kind), int(slot), size, weight);
    // A hit returns a copy of the kept font, so callers can change it freely.
    if (auto found = made.find(key); found != made.end()) return found->second;
    QFont font;
    switch (kind) {
    case Kind::face: font = NativeFont::font(slot, size, bold()); break;
    case Kind::price: font = NativeFont::priceFont(size); break;
    case Kind::system: font = NativeFont::systemFont(size, weight); break;
    }
    // Clearing everything once the cache passes 256 entries bounds it at 257 fonts without
    // tracking use.
    if (made.size() > 256) made.clear();
    made.emplace(key, font);
    return font;
}

}  // namespace qv
