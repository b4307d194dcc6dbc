#pragma once

// Small label helpers shared by the note windows: plain text only (a note's texts come from the
// user), wrapped, selectable where asked, at a fixed size, and coloured through the palette.

#include <QColor>
#include <QLabel>
#include <QString>

namespace qv::calendarui {

QLabel* plainLabel(const QString& text, double size, QWidget* parent, bool bold = false, bool selectable = false);
void setInk(QWidget& widget, const QColor& color);

}  // namespace qv::calendarui
