/*
 * Builds the small widgets every Settings page uses: labels, notes, dividers, a switch row and a
 * picker row. The free functions create children of the given parent. Each row's set() shows a
 * title and value with the control's signals blocked, so only user actions emit toggled() or
 * chosen(). PickerRow measures its title and options in arrange() after every set() and resize,
 * and stacks the picker under the title when they do not fit side by side.
 */
#include "Taldorix/Settings/SettingsControls.h"

#include <QFrame>
#include <algorithm>

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QSignalBlocker>

#include "Taldorix/Kit/ComboBox.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/Switch.h"

namespace qv::settings {

QLabel* label(QWidget* parent, double size, bool bold) {
    auto* l = new QLabel(parent);
    // Plain text, so a title containing markup characters is shown literally and never read as
    // rich text.
    l->setTextFormat(Qt::PlainText);
    kit::setFont(*l, size, bold);
    return l;
}

QLabel* note(QWidget* parent) {
    QLabel* l = label(parent, 11);
    l->setWordWrap(true);
    // The placeholder role supplies the secondary colour, so a note follows the palette without a
    // fixed colour.
    l->setForegroundRole(QPalette::PlaceholderText);
    return l;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

void setText(QLabel& label, const QString& text) {
    // Skipping equal text spares a relayout and keeps any selection in the label.
    if (label.text() != text) label.setText(text);
}

SwitchRow::SwitchRow(QWidget* parent) : QWidget(parent), title_(label(this)), switch_(new kit::Switch(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the title all spare width, which pushes the switch to the far edge.
    row->addWidget(title_, 1);
    row->addWidget(switch_);
    title_->setWordWrap(true);
    connect(switch_, &QAbstractButton::toggled, this, &SwitchRow::toggled);
}

void SwitchRow::set(const QString& title, bool on, bool enabled) {
    setText(*title_, title);
    switch_->setAccessibleName(title);
    // While the blocker lives, setChecked() emits nothing, so loading the copy cannot write an
    // edit back into the draft.
    const QSignalBlocker quiet(switch_);
    switch_->setChecked(on);
    setEnabled(enabled);
}

void SwitchRow::mousePressEvent(QMouseEvent* event) {
    // Only a press inside the title's rectangle toggles; a press on the empty space goes to
    // QWidget as usual.
    if (isEnabled() && title_->geometry().contains(event->position().toPoint())) switch_->toggle();
    else QWidget::mousePressEvent(event);
}

PickerRow::PickerRow(QWidget* parent)
    : QWidget(parent), title_(label(this)), picker_(new kit::ComboBox(this)), row_(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
    row_->setContentsMargins(0, 0, 0, 0);
    row_->addWidget(title_, 1);
    row_->addWidget(picker_);
    // The options change with the copy's language: the picker keeps room for the longest, and a
    // long title wraps; where the two do not fit side by side the picker goes under the title.
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    title_->setWordWrap(true);
    title_->setBuddy(picker_);
    // activated fires only for a user's choice, not for setCurrentIndex() in set(), so loading
    // stays silent.
    connect(picker_, &QComboBox::activated, this, &PickerRow::chosen);
}

QSize PickerRow::minimumSizeHint() const {
    // The narrowest useful width is the wider of picker and title, which is what the stacked
    // layout needs; the height comes from the current layout.
    return {std::max(picker_->minimumSizeHint().width(), title_->minimumSizeHint().width()), QWidget::minimumSizeHint().height()};
}

void PickerRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void PickerRow::arrange() {
    // The minimum left by the previous call is cleared before measuring, then set again from the
    // current options.
    picker_->setMinimumWidth(0);
    const int picker = std::max(picker_->sizeHint().width(), picker_->minimumSizeHint().width());
    picker_->setMinimumWidth(picker);  // never narrower than its longest option
    // The title's one-line width plus 8 pixels, never less than its own minimum hint.
    const int title = std::max(title_->fontMetrics().horizontalAdvance(title_->text()) + 8, title_->minimumSizeHint().width());
    const int sideBySide = title + row_->spacing() + picker;
    // For example, a row 300 wide with title 180, spacing 6 and picker 140 needs 326, so it
    // stacks.
    const auto direction = width() < sideBySide ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // Returning when the direction is unchanged avoids needless relayouts on every resize.
    if (row_->direction() == direction) return;
    row_->setDirection(direction);
    // Stacked, the picker sits at the left at its own width; side by side the alignment is
    // cleared.
    row_->setAlignment(picker_, direction == QBoxLayout::TopToBottom ? Qt::AlignLeft : Qt::Alignment());
}

void PickerRow::set(const QString& title, const QStringList& options, int current, bool enabled) {
    setText(*title_, title);
    picker_->setAccessibleName(title);
    const QSignalBlocker quiet(picker_);
    QStringList now;
    for (int i = 0; i < picker_->count(); ++i) now << picker_->itemText(i);
    // The items are rebuilt only when the option texts differ, for example after a language
    // change.
    if (now != options) {
        picker_->clear();
        picker_->addItems(options);
    }
    picker_->setCurrentIndex(current);
    setEnabled(enabled);
    // A new title or option list changes the widths arrange() compares.
    arrange();
}

}  // namespace qv::settings
