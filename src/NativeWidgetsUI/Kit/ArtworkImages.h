#pragma once

#include <string_view>

#include <QImage>

namespace qv::ArtworkImages {

// The picture "artwork/<name>.png" of the resource bundle, loaded once per process and kept;
// a null image when it cannot be loaded (then nothing is kept and the next call tries again).
// Any thread may ask.
QImage image(std::string_view name);
bool cached(std::string_view name);

}  // namespace qv::ArtworkImages
