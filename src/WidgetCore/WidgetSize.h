#pragma once

namespace qv {

// Width and height in points.
struct WidgetSize {
    double width = 0;
    double height = 0;
    bool operator==(const WidgetSize&) const = default;
};

// A rectangle in points; whether y grows up or down is the user's convention.
struct CardBounds {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    bool operator==(const CardBounds&) const = default;
};

}  // namespace qv
