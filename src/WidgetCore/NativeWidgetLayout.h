#pragma once

#include <string_view>

#include "WidgetCore/Language.h"
#include "WidgetCore/WidgetSize.h"

namespace qv {

// The card grid of a system widget: one column for one card, else two; no insets.
struct NativeWidgetLayout {
    int count = 1;  // 1...6
    WidgetSize size;
    double gap = 0;

    NativeWidgetLayout(int count, WidgetSize size, double gap);

    int columns() const;
    int rows() const;
    // The frame of a card, y down from the grid's top-left; columns mirrored for "fa".
    CardBounds card(int index, Language language) const;
};

}  // namespace qv
