// The calendar window's widgets and how they are laid out; the rest is in CalendarView.cpp.

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Taldorix/Calendar/CalendarGrid.h"
#include "Taldorix/Calendar/CalendarLabels.h"
#include "Taldorix/Calendar/CalendarView.h"
#include "Taldorix/Calendar/IranianOrnaments.h"
#include "Taldorix/Calendar/NativeEmptyState.h"
#include "Taldorix/Calendar/NoteRowList.h"
#include "Taldorix/Kit/Cards.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/SchemeWatcher.h"

namespace qv {
namespace {

// Plain text on one line unless asked.
QLabel* label(QWidget* parent, double size, bool bold = false) {
    // plainLabel wraps by default; the header, month, heading and caption labels here stay on one
    // line.
    QLabel* l = calendarui::plainLabel({}, size, parent, bold);
    l->setWordWrap(false);
    return l;
}

QToolButton* arrow(QWidget* parent) {
    // A fixed 34×30 size keeps both arrows equal, so the stretches centre the month title between
    // them. StrongFocus lets the arrows take focus by both tab and click.
    auto* b = new QToolButton(parent);
    b->setIconSize(QSize(16, 16));
    b->setFixedSize(34, 30);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

}  // namespace

// Creates and lays out the children only. Texts, fonts, colours and icons are left to applyLook,
// which the constructor calls after connecting the signals.
void CalendarView::build() {
    // From top to bottom: the header card, then a row with the 280-wide notes panel, a divider and
    // the calendar column, then the error line.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 20, 24, 20);
    root->setSpacing(20);

    header_ = new kit::Card(this, 20);
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(16, 16, 16, 16);
    headerTitle_ = label(header_, 24, true);
    widgetButton_ = new QPushButton(header_);
    headerRow->addWidget(headerTitle_, 0, Qt::AlignVCenter);
    headerRow->addStretch(1);
    headerRow->addWidget(widgetButton_, 0, Qt::AlignVCenter);
    root->addWidget(header_);

    auto* main = new QHBoxLayout;
    main->setSpacing(24);

    auto* panel = new QWidget(this);
    panel->setFixedWidth(280);
    auto* notes = new QVBoxLayout(panel);
    notes->setContentsMargins(0, 0, 0, 0);
    notes->setSpacing(14);
    notesHeading_ = label(panel, 17, true);
    dayTitle_ = label(panel, 13);
    notes->addWidget(notesHeading_);
    notes->addWidget(dayTitle_);
    // The page order matters: the list is page 0 and the empty page is page 1, which refreshNotes
    // and showsEmptyState rely on.
    notesStack_ = new QStackedWidget(panel);
    list_ = new NoteRowList(notesStack_);
    notesStack_->addWidget(list_);
    auto* emptyPage = new QWidget(notesStack_);
    auto* emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->setContentsMargins(0, 0, 0, 0);
    emptyCard_ = new kit::Card(emptyPage, 18);
    // The empty card is at least 260 high, and the stretch added below keeps it at the top of its
    // page instead of filling it.
    emptyCard_->setMinimumHeight(260);
    auto* emptyInside = new QVBoxLayout(emptyCard_);
    emptyInside->setContentsMargins(0, 0, 0, 0);
    // The title and detail start empty; refreshNotes sets them whenever the day has no notes.
    empty_ = new NativeEmptyState("calendar.badge.plus", {}, {}, emptyCard_);
    emptyInside->addWidget(empty_, 0, Qt::AlignVCenter);
    emptyLayout->addWidget(emptyCard_);
    emptyLayout->addStretch(1);
    notesStack_->addWidget(emptyPage);
    notes->addWidget(notesStack_, 1);
    newNote_ = new QPushButton(panel);
    // The stylesheet in applyLook selects the button by this name.
    newNote_->setObjectName("newNote");
    notes->addWidget(newNote_);
    main->addWidget(panel);

    divider_ = new QFrame(this);
    divider_->setFrameShape(QFrame::VLine);
    divider_->setFrameShadow(QFrame::Plain);
    main->addWidget(divider_);

    column_ = new kit::Card(this, 22);
    auto* calendar = new QVBoxLayout(column_);
    calendar->setContentsMargins(16, 16, 16, 16);
    calendar->setSpacing(12);
    auto* monthRow = new QHBoxLayout;
    previous_ = arrow(column_);
    next_ = arrow(column_);
    monthTitle_ = label(column_, 19, true);
    monthTitle_->setAlignment(Qt::AlignCenter);
    monthRow->addWidget(previous_);
    monthRow->addStretch(1);
    monthRow->addWidget(monthTitle_);
    monthRow->addStretch(1);
    monthRow->addWidget(next_);
    calendar->addLayout(monthRow);
    grid_ = new CalendarGrid(column_);
    calendar->addWidget(grid_);
    today_ = new QPushButton(column_);
    today_->setFont(kit::font(14));
    today_->setMinimumHeight(32);
    calendar->addWidget(today_);
    decoration_ = new QWidget(column_);
    decoration_->setFixedHeight(50);
    // The arch and the caption share one grid cell, so the caption is drawn over the arch's bottom
    // centre.
    auto* stack = new QGridLayout(decoration_);
    stack->setContentsMargins(0, 0, 0, 0);
    arch_ = new IranianArch(decoration_);
    archCaption_ = label(decoration_, 12);
    stack->addWidget(arch_, 0, 0);
    stack->addWidget(archCaption_, 0, 0, Qt::AlignHCenter | Qt::AlignBottom);
    calendar->addWidget(decoration_);
    // Stretch 1 gives the column the width that the fixed panel leaves. AlignTop keeps the column
    // at its own height instead of the row's.
    main->addWidget(column_, 1, Qt::AlignTop);
    root->addLayout(main, 1);

    error_ = label(this, 12);
    // Unlike the other labels, the store's message wraps and can be selected with the mouse.
    error_->setWordWrap(true);
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    root->addWidget(error_);

    // Made last. The constructor connects its schemeChanged signal, and palette() reads its
    // dark().
    scheme_ = new kit::SchemeWatcher(this);
}

}  // namespace qv
