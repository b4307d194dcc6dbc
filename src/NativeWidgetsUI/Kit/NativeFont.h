#pragma once

#include <QFont>
#include <QString>

#include "NativeWidgetsUI/Kit/FontFaces.h"

namespace qv {

struct Preferences;

// The fonts of the widget faces: the six files of the resource bundle registered once per
// process, and fixed-size fonts of the face the snapshot's settings choose. Sizes are in the
// faces' points, one point being one device-independent pixel: Text measures them on a 72 dpi
// device and scales them to the device it draws on.
namespace NativeFont {

// Registers the files on first use (any thread, once); true when all six registered.
// Needs a QGuiApplication. A file that does not register is skipped.
bool registration();
// The family Qt registered for a face, else the family the face table names.
QString family(FontFaces::Slot slot, bool bold);
QFont font(FontFaces::Slot slot, double size, bool bold);
QFont font(const Preferences& preferences, double size, bool bold);
// The family of the Latin bold face that English price numbers use ("Manrope" when the file
// cannot be read).
const QString& priceFace();
QFont priceFont(double size);
// Stand-in for the system font of the original faces (small Latin numerals and dates).
QFont systemFont(double size, int weight);

}  // namespace NativeFont
}  // namespace qv
