#pragma once

// The filled prominent button: the one main action of a window or sheet, filled with the
// accent. Disabled, the fill pales so it still reads as the main action that cannot act yet.

#include <QColor>

class QPushButton;

namespace qv::kit {

// The colour of a prominent button's title and symbol.
QColor prominentText(const QColor& accent);
// Fills `button` with `accent`; call again when the accent changes.
void setProminent(QPushButton& button, const QColor& accent);

}  // namespace qv::kit
