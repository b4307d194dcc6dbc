#pragma once

// The note details window's content for one note id. It keeps only the id and looks the note
// up in the store whenever the notes change, so it follows edits made anywhere and turns into
// its missing state once the note is gone (or its unavailable state when the notes file could
// not be read). A change of another note leaves it alone; a change of this one updates the
// shown parts in place.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "Taldorix/Calendar/NoteDetailsModel.h"

class QDialog;
class QLabel;
class QPushButton;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;

namespace qv {

class AppStore;
class NoteEditor;
class NoteStatusBadge;

namespace kit {
class Alert;
class SymbolView;
}

class NoteDetailsView : public QWidget {
    Q_OBJECT

public:
    NoteDetailsView(AppStore& store, std::string id, std::function<void()> openCalendar, QWidget* parent = nullptr);

    NoteDetailsModel::State state() const { return state_; }
    // The parts of the current state, for tests (null when not shown).
    QPushButton* editButton() const { return edit_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* stopButton() const { return stop_; }
    QPushButton* openLinkButton() const;
    QPushButton* mapButton() const;
    QPushButton* calendarButton() const { return calendar_; }
    QProgressBar* progress() const;
    QScrollArea* scrollArea() const { return scroll_; }
    NoteEditor* editor() const;
    kit::Alert* deleteAlert() const;

    void editNote();
    void confirmDelete();

private:
    // What the widgets were built for; a change of any of these builds them anew, anything
    // else is updated in place (so scrolling, focus and selections stay).
    struct Frame {
        NoteDetailsModel::State state;
        Language language;
        bool dark;
        bool operator==(const Frame&) const = default;
    };

    void follow();
    void rebuild();
    void buildPresent(QVBoxLayout& layout);
    void buildAbsent(QVBoxLayout& layout);
    void update(const CalendarNote& note);

    AppStore& store_;
    std::string id_;
    std::function<void()> openCalendar_;
    NoteDetailsModel::State state_ = NoteDetailsModel::State::missing;
    std::optional<Frame> frame_;
    std::optional<CalendarNote> shownNote_;
    std::string shownError_;
    bool shownReadFailed_ = false;
    QWidget* body_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    kit::SymbolView* symbol_ = nullptr;
    NoteStatusBadge* badge_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* date_ = nullptr;
    QWidget* bodyCard_ = nullptr;
    QLabel* text_ = nullptr;
    QWidget* linkBlock_ = nullptr;
    kit::SymbolView* linkSymbol_ = nullptr;
    QLabel* link_ = nullptr;
    QPushButton* openLink_ = nullptr;
    QWidget* placeBlock_ = nullptr;
    kit::SymbolView* placeSymbol_ = nullptr;
    QLabel* place_ = nullptr;
    QPushButton* map_ = nullptr;
    QLabel* schedule_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* next_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* calendar_ = nullptr;
    QPointer<QDialog> editor_;
    QPointer<QDialog> alert_;
};

// The window content the coordinator shows for a note id.
std::unique_ptr<QWidget> makeNoteDetailsWindow(AppStore& store, const std::string& id,
                                               std::function<void()> openCalendar);

}  // namespace qv
