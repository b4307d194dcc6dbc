#pragma once

// The calendar window's content: a header card, the selected day's notes beside a Jalali
// month grid, Go to today, the arch ornament on tall windows and the store's notes message.
// It keeps only the displayed month and the selected day; notes are the store's, changed
// through the note editor and the store's delete. The whole window lays out left to right
// in every language; only the month grid runs right to left.

#include <functional>
#include <memory>
#include <string>

#include <QPointer>
#include <QWidget>

#include "Taldorix/Calendar/CalendarWindowModel.h"

class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace qv {

class AppStore;
class CalendarGrid;
class IranianArch;
class NativeEmptyState;
class NoteEditor;
class NoteRowList;
namespace kit {
class Alert;
class Card;
class SchemeWatcher;
}  // namespace kit

// What the window asks of the window coordinator.
struct CalendarActions {
    std::function<void()> showCalendarWidget;
    std::function<void(const std::string& id)> openNote;
};

class CalendarView : public QWidget {
    Q_OBJECT

public:
    CalendarView(AppStore& store, Instant date, CalendarActions actions, QWidget* parent = nullptr);
    ~CalendarView() override;

    const CalendarWindowModel& model() const { return model_; }

    void selectDay(Instant date);
    void moveMonth(int months);
    void goToToday();
    void newNote();
    void editNote(const std::string& id);
    void confirmDelete(const std::string& id);

    // The parts, for tests.
    CalendarGrid* grid() const { return grid_; }
    NoteRowList* noteList() const { return list_; }
    NativeEmptyState* emptyState() const { return empty_; }
    bool showsEmptyState() const;
    QPushButton* newNoteButton() const { return newNote_; }
    QPushButton* widgetButton() const { return widgetButton_; }
    QPushButton* todayButton() const { return today_; }
    QToolButton* previousButton() const { return previous_; }
    QToolButton* nextButton() const { return next_; }
    QLabel* monthTitle() const { return monthTitle_; }
    QLabel* dayTitle() const { return dayTitle_; }
    QLabel* errorLine() const { return error_; }
    QWidget* decoration() const { return decoration_; }
    NoteEditor* editor() const;
    kit::Alert* deleteAlert() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void applyLook();
    void refreshPlace();
    void refreshGrid();
    void refreshNotes();
    void refreshError();
    void clockMoved();
    Palette palette() const;

    AppStore& store_;
    CalendarActions actions_;
    CalendarWindowModel model_;
    std::string todayKey_;
    kit::SchemeWatcher* scheme_ = nullptr;

    kit::Card* header_ = nullptr;
    QLabel* headerTitle_ = nullptr;
    QPushButton* widgetButton_ = nullptr;
    QLabel* notesHeading_ = nullptr;
    QLabel* dayTitle_ = nullptr;
    QStackedWidget* notesStack_ = nullptr;
    NoteRowList* list_ = nullptr;
    kit::Card* emptyCard_ = nullptr;
    NativeEmptyState* empty_ = nullptr;
    QPushButton* newNote_ = nullptr;
    QFrame* divider_ = nullptr;
    kit::Card* column_ = nullptr;
    QToolButton* previous_ = nullptr;
    QToolButton* next_ = nullptr;
    QLabel* monthTitle_ = nullptr;
    CalendarGrid* grid_ = nullptr;
    QPushButton* today_ = nullptr;
    QWidget* decoration_ = nullptr;
    IranianArch* arch_ = nullptr;
    QLabel* archCaption_ = nullptr;
    QLabel* error_ = nullptr;
    QPointer<QDialog> editor_;
    QPointer<QDialog> alert_;
};

// The window content the coordinator shows, starting on `day`.
std::unique_ptr<QWidget> makeCalendarWindow(AppStore& store, Instant day, CalendarActions actions);

}  // namespace qv
