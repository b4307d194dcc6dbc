#pragma once

// The windows the coordinator opens: their sizes and minimum sizes in points.

#include <QSize>

namespace qv {

enum class WindowKind { settings, calendar, converter, history, note, news };

struct WindowSpec {
    QSize size;
    QSize minimum;
};

inline WindowSpec windowSpec(WindowKind kind) {
    switch (kind) {
    case WindowKind::settings: return {{1120, 700}, {980, 640}};
    case WindowKind::calendar: return {{960, 740}, {800, 680}};
    case WindowKind::converter: return {{700, 760}, {600, 640}};
    case WindowKind::history: return {{780, 680}, {620, 620}};
    case WindowKind::note: return {{620, 650}, {500, 420}};
    case WindowKind::news: return {{660, 640}, {400, 360}};
    }
    return {};
}

}  // namespace qv
