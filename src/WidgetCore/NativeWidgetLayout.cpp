/*
 * Places up to six cards in a grid of one or two columns, sharing the widget size evenly once the
 * gaps are taken out.
 */
#include "WidgetCore/NativeWidgetLayout.h"

#include <algorithm>

namespace qv {

NativeWidgetLayout::NativeWidgetLayout(int count_, WidgetSize size_, double gap_)
    : count(std::clamp(count_, 1, 6)), size(size_), gap(gap_) {}

int NativeWidgetLayout::columns() const { return count == 1 ? 1 : 2; }

// Rounds the division up: 5 cards give (5+1)/2 = 3 rows.
int NativeWidgetLayout::rows() const { return (count + columns() - 1) / columns(); }

CardBounds NativeWidgetLayout::card(int index, Language language) const {
    const int cols = columns(), rowCount = rows();
    // The floor at 0 keeps a gap wider than the widget from producing a negative size.
    const double w = std::max((size.width - (cols - 1) * gap) / cols, 0.0);
    const double h = std::max((size.height - (rowCount - 1) * gap) / rowCount, 0.0);
    const int column = language.isPersian() ? cols - 1 - index % cols : index % cols;
    double x = column * (w + gap);
    // An odd count of 3 or more centres the last card. With width 300 and gap 10, w is 145 and x
    // is 77.5.
    if (count >= 3 && count % 2 != 0 && index == count - 1) x = (size.width - w) / 2;
    const double y = (index / cols) * (h + gap);
    return {x, y, w, h};
}

}  // namespace qv
