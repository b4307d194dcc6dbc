#pragma once

#include <QSizeF>

namespace qv {

// The three sizes a system widget comes in, in points.
enum class WidgetFamily { small, medium, large };

inline QSizeF familySize(WidgetFamily family) {
    switch (family) {
    case WidgetFamily::small: return {158, 158};
    case WidgetFamily::medium: return {338, 158};
    case WidgetFamily::large: return {338, 354};
    }
    return {158, 158};
}

inline const char* familyName(WidgetFamily family) {
    switch (family) {
    case WidgetFamily::small: return "small";
    case WidgetFamily::medium: return "medium";
    case WidgetFamily::large: return "large";
    }
    return "small";
}

// The padding every widget entry puts around its face.
inline constexpr double kEntryPadding = 14;

}  // namespace qv
