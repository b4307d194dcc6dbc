#pragma once

// Whether a person can reach every control of a window as it is laid out now: each visible
// control must lie inside its parents, or inside what a scroll bar can bring into view, and
// must be at least as wide as its own minimum size hint (else its text is cut). Checked on the
// real window (the desktop walk) and on pages shown offscreen alike.

#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>

namespace qv::test {

namespace reach {

inline std::string describe(const QWidget& w) {
    std::string out = w.metaObject()->className();
    if (!w.objectName().isEmpty()) out += " #" + w.objectName().toStdString();
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(&w)) text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(&w)) text = button->text();
    else if (const auto* combo = qobject_cast<const QComboBox*>(&w)) text = combo->currentText();
    if (text.isEmpty()) text = w.accessibleName();
    if (!text.isEmpty()) out += " \"" + text.left(40).toStdString() + "\"";
    return out;
}

// Inside a combo box, a scroll bar, a line edit and the like: parts of another control.
inline bool partOfAnotherControl(const QWidget& w, const QWidget& window) {
    for (const QWidget* p = w.parentWidget(); p && p != &window; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSlider*>(p) ||
            p->inherits("QLineEdit") || p->inherits("QAbstractSpinBox"))
            return true;
    return false;
}

inline bool isControl(const QWidget& w) {
    if (qobject_cast<const QScrollBar*>(&w)) return false;
    if (const auto* label = qobject_cast<const QLabel*>(&w)) return !label->text().isEmpty() || !label->pixmap().isNull();
    return w.focusPolicy() != Qt::NoFocus;
}

// The width a combo box needs to show its current text whole.
inline int comboNeeds(QComboBox& combo) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.currentText = combo.currentText();
    option.currentIcon = combo.itemIcon(combo.currentIndex());
    option.iconSize = combo.iconSize();
    int width = combo.fontMetrics().horizontalAdvance(combo.currentText());
    if (!option.currentIcon.isNull()) width += combo.iconSize().width() + 4;
    return combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(width, combo.height()), &combo).width();
}

}  // namespace reach

// One line per fault: "<what>: outside its parent <parent> at x..." and the like; empty when
// every visible control can be reached and shows whole.
inline std::vector<std::string> unreachableControls(QWidget& window) {
    std::vector<std::string> faults;
    constexpr int slack = 1;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->isWindow() || w->width() <= 0 || w->height() <= 0) continue;
        if (!reach::isControl(*w) || reach::partOfAnotherControl(*w, window)) continue;
        const std::string name = reach::describe(*w);

        const QSize minimum = w->minimumSizeHint();
        if (minimum.isValid() && w->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored &&
            w->width() + slack < minimum.width())
            faults.push_back(name + ": " + std::to_string(w->width()) + " wide, narrower than its minimum " +
                             std::to_string(minimum.width()));
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && w->width() + slack < reach::comboNeeds(*combo))
            faults.push_back(name + ": " + std::to_string(w->width()) + " wide, cuts its text (needs " +
                             std::to_string(reach::comboNeeds(*combo)) + ")");

        QRect r(QPoint(0, 0), w->size());
        for (QWidget* current = w; current != &window;) {
            QWidget* parent = current->parentWidget();
            if (!parent) break;
            r.translate(current->pos());
            auto* area = qobject_cast<QAbstractScrollArea*>(parent->parentWidget());
            if (area && parent == area->viewport()) {
                // What the scroll bars can bring into view; a bar that is switched off brings nothing.
                const auto room = [](const QScrollBar* bar, Qt::ScrollBarPolicy policy) {
                    return policy == Qt::ScrollBarAlwaysOff ? 0 : bar->maximum();
                };
                const int h = room(area->horizontalScrollBar(), area->horizontalScrollBarPolicy());
                const int v = room(area->verticalScrollBar(), area->verticalScrollBarPolicy());
                const QRect reachable(-area->horizontalScrollBar()->value(), -area->verticalScrollBar()->value(),
                                      parent->width() + h, parent->height() + v);
                if (!reachable.adjusted(-slack, -slack, slack, slack).contains(r)) {
                    faults.push_back(name + ": out of reach of " + reach::describe(*area) + " (at x " +
                                     std::to_string(r.x()) + ", width " + std::to_string(r.width()) + "; reachable " +
                                     std::to_string(reachable.x()) + ".." + std::to_string(reachable.right()) + ")");
                    break;
                }
                r = parent->rect();  // brought into view, it shows within the viewport
            } else if (!parent->rect().adjusted(-slack, -slack, slack, slack).contains(r)) {
                faults.push_back(name + ": outside " + reach::describe(*parent) + " (at x " + std::to_string(r.x()) +
                                 ", width " + std::to_string(r.width()) + " in " + std::to_string(parent->width()) +
                                 "; y " + std::to_string(r.y()) + ", height " + std::to_string(r.height()) + " in " +
                                 std::to_string(parent->height()) + ")");
                break;
            }
            current = parent;
        }
    }
    return faults;
}

}  // namespace qv::test
