/*
 * Runs the calendar window. The constructor builds the widgets, connects the buttons, the grid,
 * the note list and the store's signals to handlers, and then applies the look. Every navigation
 * step (a tapped day, a month step, Go to today) first updates the CalendarWindowModel and then
 * calls refreshPlace, which sets both titles and rebuilds the grid and the day's notes from the
 * store. Store signals refresh only what they touch: the notes, the error line, the look, or the
 * day shown as today. Edits and deletes open a NoteEditor or a kit Alert, held in QPointers, and
 * are refused while the store reports a failed notes read.
 */
#include "Taldorix/Calendar/CalendarView.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QUuid>

#include "NativeWidgetsUI/Kit/Colors.h"
#include "Taldorix/Calendar/CalendarGrid.h"
#include "Taldorix/Calendar/CalendarLabels.h"
#include "Taldorix/Calendar/IranianOrnaments.h"
#include "Taldorix/Calendar/NativeEmptyState.h"
#include "Taldorix/Calendar/NoteEditor.h"
#include "Taldorix/Calendar/NoteRowList.h"
#include "Taldorix/Kit/Alert.h"
#include "Taldorix/Kit/Cards.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/SchemeWatcher.h"
#include "Taldorix/Kit/Symbols.h"
#include "Taldorix/Store/AppStore.h"
#include "Taldorix/Texts/CalendarTexts.h"
#include "Taldorix/Texts/CalendarWindowTexts.h"
#include "WidgetCore/Dates.h"
#include "WidgetCore/IranianCalendar.h"
#include "WidgetCore/Preferences.h"

namespace qv {
namespace {

using Texts::CalendarWindow;
using calendarui::setInk;

// Linear scan by id. The pointer points into the store's list, so it is only good until the notes
// change. It is null when no note has that id, for example after the note was deleted.
const CalendarNote* findNote(const CalendarNotes& notes, const std::string& id) {
    for (const CalendarNote& note : notes.items)
        if (note.id == id) return &note;
    return nullptr;
}

}  // namespace

CalendarView::CalendarView(AppStore& store, Instant date, CalendarActions actions, QWidget* parent)
    : QWidget(parent), store_(store), actions_(std::move(actions)), model_(date) {
    // build() creates every widget pointer that the connects below and applyLook use; until it
    // runs they are all null.
    build();
    // The whole window is forced left to right in every language; only the alignments set in
    // applyLook follow the language.
    setLayoutDirection(Qt::LeftToRight);
    resize(960, 740);

    connect(grid_, &CalendarGrid::daySelected, this, &CalendarView::selectDay);
    connect(previous_, &QToolButton::clicked, this, [this] { moveMonth(-1); });
    connect(next_, &QToolButton::clicked, this, [this] { moveMonth(1); });
    connect(today_, &QPushButton::clicked, this, &CalendarView::goToToday);
    connect(newNote_, &QPushButton::clicked, this, &CalendarView::newNote);
    // Both actions are optional; an empty std::function is skipped rather than called, which would
    // throw std::bad_function_call.
    connect(widgetButton_, &QPushButton::clicked, this, [this] {
        if (actions_.showCalendarWidget) actions_.showCalendarWidget();
    });
    connect(list_, &NoteRowList::openRequested, this, [this](const std::string& id) {
        if (actions_.openNote) actions_.openNote(id);
    });
    connect(list_, &NoteRowList::editRequested, this, &CalendarView::editNote);
    connect(list_, &NoteRowList::deleteRequested, this, &CalendarView::confirmDelete);

    // A change to the notes affects both the grid's marks and the day's list, so both are rebuilt;
    // the month and the selection stay as they are.
    connect(&store_, &AppStore::calendarNotesChanged, this, [this] {
        refreshGrid();
        refreshNotes();
    });
    connect(&store_, &AppStore::notesErrorChanged, this, &CalendarView::refreshError);
    connect(&store_, &AppStore::preferencesChanged, this, &CalendarView::applyLook);
    connect(&store_, &AppStore::nowChanged, this, &CalendarView::clockMoved);
    connect(scheme_, &kit::SchemeWatcher::schemeChanged, this, &CalendarView::applyLook);
    // Runs once here so the first paint already has texts, colours and the model's month; later
    // runs come from preference or scheme changes.
    applyLook();
}

CalendarView::~CalendarView() = default;

// Built on each call from the current preferences and the system scheme, so no colours are kept
// across a scheme change.
Palette CalendarView::palette() const { return Palette(store_.preferences(), scheme_->dark()); }

// Resets every property that depends on language or colour. It ends with refreshPlace and
// refreshError because the titles, the grid tiles and the note rows also carry texts and colours.
void CalendarView::applyLook() {
    const Language language = store_.preferences().language;
    const Palette p = palette();
    const auto t = [language](CalendarWindow key) { return Texts::qtext(language, key); };
    kit::applyPalette(*this, p);
    setAutoFillBackground(true);
    setFont(kit::font(14));

    header_->setGradient(Colors::withOpacity(p.accent, 0.10), p.card);
    headerTitle_->setFont(kit::font(24, true));
    headerTitle_->setText(t(CalendarWindow::headerTitle));
    widgetButton_->setText(t(CalendarWindow::widgetButton));
    widgetButton_->setAccessibleName(widgetButton_->text());
    widgetButton_->setIcon(kit::symbolIcon("rectangle.on.rectangle", 16, p.foreground));
    widgetButton_->setFont(kit::font(13));

    // Only the notes heading and the day title follow the language's reading side.
    const Qt::Alignment side = language.rightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
    notesHeading_->setFont(kit::font(17, true));
    notesHeading_->setText(t(CalendarWindow::notesHeading));
    notesHeading_->setAlignment(side | Qt::AlignVCenter);
    setInk(*notesHeading_, p.accent);
    dayTitle_->setFont(kit::font(13));
    dayTitle_->setAlignment(side | Qt::AlignVCenter);
    setInk(*dayTitle_, p.secondary);
    emptyCard_->setFill(p.card);

    newNote_->setText(t(CalendarWindow::newNote));
    newNote_->setAccessibleName(newNote_->text());
    newNote_->setIcon(kit::symbolIcon("plus", 14, Qt::white));
    newNote_->setFont(kit::font(14));
    // The object name set in build makes this stylesheet apply to the new-note button only; the
    // disabled rule is what shows while the notes cannot be read.
    newNote_->setStyleSheet(QStringLiteral("QPushButton#newNote { background: %1; color: white; border: none; "
                                           "border-radius: 7px; padding: 8px 12px; }"
                                           "QPushButton#newNote:disabled { background: %2; color: %3; }")
                                .arg(p.accent.name(), Colors::withOpacity(p.accent, 0.35).name(QColor::HexArgb),
                                     p.secondary.name()));

    setInk(*divider_, p.border);
    column_->setFill(Colors::withOpacity(p.card, 0.45));
    const auto tc = [language](Texts::Calendar key) { return Texts::qtext(language, key); };
    previous_->setIcon(kit::symbolIcon("chevron.left", 16, p.foreground));
    // Tooltips may be read as rich text, so the escaped form keeps translated characters literal;
    // the accessible name gets the raw text.
    previous_->setToolTip(tc(Texts::Calendar::previousMonth).toHtmlEscaped());
    previous_->setAccessibleName(tc(Texts::Calendar::previousMonth));
    next_->setIcon(kit::symbolIcon("chevron.right", 16, p.foreground));
    next_->setToolTip(tc(Texts::Calendar::nextMonth).toHtmlEscaped());
    next_->setAccessibleName(tc(Texts::Calendar::nextMonth));
    monthTitle_->setFont(kit::font(19, true));
    setInk(*monthTitle_, p.accent);
    today_->setText(t(CalendarWindow::goToToday));
    today_->setAccessibleName(today_->text());
    today_->setFont(kit::font(14));
    arch_->setStroke(Colors::withOpacity(p.accent, 0.23), 1.5);
    archCaption_->setText(t(CalendarWindow::archCaption));
    archCaption_->setFont(kit::font(12));
    setInk(*archCaption_, p.accent);
    error_->setFont(kit::font(12));
    setInk(*error_, p.negative);

    refreshPlace();
    refreshError();
}

// Called after every model change: the titles follow the model's month and selected day, then the
// grid and the list are rebuilt for them.
void CalendarView::refreshPlace() {
    const Language language = store_.preferences().language;
    monthTitle_->setText(QString::fromStdString(IranianCalendar::title(model_.month(), language)));
    dayTitle_->setText(QString::fromStdString(Dates::display(model_.selected(), language, "jalali", false)));
    grid_->setAccessibleName(monthTitle_->text());
    refreshGrid();
    refreshNotes();
}

// Records today's key so that clockMoved can tell when the day rolls over. The grid gets fresh
// content built from the model, the clock and all the notes.
void CalendarView::refreshGrid() {
    const Language language = store_.preferences().language;
    const Palette p = palette();
    todayKey_ = IranianCalendar::key(store_.now());
    grid_->setContent(CalendarGridContent::of({model_.month(), model_.selected(), store_.now(), p, language},
                                              store_.calendarNotes()));
}

void CalendarView::refreshNotes() {
    const Language language = store_.preferences().language;
    const Palette p = palette();
    // When the notes could not be read, the rows are built without editing and the empty page
    // explains the failure instead of inviting a new note.
    const bool unreadable = store_.notesReadFailed();
    std::vector<NoteRow> rows;
    for (const CalendarNote& note : CalendarWindowModel::dayNotes(store_.calendarNotes(), model_.selected()))
        rows.push_back(noteRow(note, p, language, unreadable));
    // Taken before rows is moved into the list.
    const bool empty = rows.empty();
    list_->setRows(std::move(rows), language);
    if (empty) {
        using Texts::Calendar;
        if (unreadable)
            empty_->set("exclamationmark.triangle", Texts::qtext(language, Calendar::unavailableTitle),
                        Texts::qtext(language, Calendar::unavailableDetail));
        else
            empty_->set("calendar.badge.plus", Texts::qtext(language, CalendarWindow::emptyTitle),
                        Texts::qtext(language, CalendarWindow::emptyDetail));
    }
    // Page 0 is the note list and page 1 the empty card, in the order build adds them.
    notesStack_->setCurrentIndex(empty ? 1 : 0);
    newNote_->setEnabled(!unreadable);
}

void CalendarView::refreshError() {
    error_->setText(QString::fromStdString(store_.notesError()));
    // A hidden label takes no room in the layout, so no gap is left while there is no message.
    error_->setVisible(!store_.notesError().empty());
}

// The store's clock ticks every second; the grid only changes when the day does.
void CalendarView::clockMoved() {
    // For example, a tick at 23:59:59 keeps the same key and does nothing; the next tick changes
    // the key and rebuilds the grid, so the today marking moves.
    if (IranianCalendar::key(store_.now()) != todayKey_) refreshGrid();
}

// Depends on the page order set in build.
bool CalendarView::showsEmptyState() const { return notesStack_->currentIndex() == 1; }

void CalendarView::selectDay(Instant date) {
    model_.select(date);
    refreshPlace();
}

void CalendarView::moveMonth(int months) {
    model_.moveMonth(months);
    refreshPlace();
}

void CalendarView::goToToday() {
    model_.goToToday(store_.now());
    refreshPlace();
}

void CalendarView::newNote() {
    // Checked again here because the method is public and can be reached without the disabled
    // button.
    if (store_.notesReadFailed()) return;
    // The new note's id is a random UUID, in upper case and without braces.
    const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    auto* editor = new NoteEditor(store_, CalendarWindowModel::newNote(model_.selected(), id), this);
    // The dialog deletes itself when it closes. editor_ is a QPointer, so it then reads as null
    // instead of dangling.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor_ = editor;
    editor->present();
}

void CalendarView::editNote(const std::string& id) {
    const CalendarNote* note = findNote(store_.calendarNotes(), id);
    // The id comes from a row that may be out of date; a missing note or unreadable notes make the
    // request do nothing.
    if (!note || store_.notesReadFailed()) return;
    auto* editor = new NoteEditor(store_, *note, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor_ = editor;
    editor->present();
}

void CalendarView::confirmDelete(const std::string& id) {
    const CalendarNote* note = findNote(store_.calendarNotes(), id);
    if (!note || store_.notesReadFailed()) return;
    const Language language = store_.preferences().language;
    using Texts::Calendar;
    // The note's title is copied into a QString here, so the alert does not keep the pointer into
    // the store's list.
    const kit::AlertSpec spec{Texts::qtext(language, Calendar::deleteTitle), QString::fromStdString(note->title),
                              Texts::qtext(language, Calendar::deleteConfirm),
                              Texts::qtext(language, Calendar::deleteCancel), true};
    auto* alert = new kit::Alert(this, spec);
    alert_ = alert;
    // The callback captures the id by value, not the note pointer, so the store is asked to delete
    // by id when the user confirms; a cancel does nothing.
    alert->present([this, id](bool confirmed) {
        if (confirmed) store_.deleteNote(id);
    });
}

// Both dialogs are held as QDialog pointers. The casts give tests the concrete types, and they
// yield null once the dialog is gone.
NoteEditor* CalendarView::editor() const { return static_cast<NoteEditor*>(editor_.data()); }
kit::Alert* CalendarView::deleteAlert() const { return static_cast<kit::Alert*>(alert_.data()); }

void CalendarView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Tile height and the arch follow the window height. At the constructor's 740, each tile is
    // (740 - 420) / 6 ≈ 53.3 high and the arch stays hidden, because it needs 800.
    const double h = event->size().height();
    grid_->setDayHeight(CalendarWindowModel::dayHeight(h));
    decoration_->setVisible(CalendarWindowModel::showDecoration(h));
}

std::unique_ptr<QWidget> makeCalendarWindow(AppStore& store, Instant day, CalendarActions actions) {
    // Returned as a plain QWidget, so the coordinator needs only this factory and not the
    // CalendarView type.
    return std::make_unique<CalendarView>(store, day, std::move(actions));
}

}  // namespace qv
