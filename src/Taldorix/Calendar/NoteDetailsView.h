#pragma once

// The note details window's content for one note id. It keeps only the id and looks the note
// up in the store whenever the notes change, so it follows edits made anywhere and turns into
// its missing state once the note is gone (or its unavailable state when the notes file could
// not be read).

#include <functional>
#include <memory>
#include <string>

#include <QPointer>
#include <QWidget>

#include "Taldorix/Calendar/NoteDetailsModel.h"

class QDialog;
class QPushButton;
class QProgressBar;
class QVBoxLayout;

namespace qv {

class AppStore;
class NoteEditor;

namespace kit {
class Alert;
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
    QPushButton* openLinkButton() const { return openLink_; }
    QPushButton* calendarButton() const { return calendar_; }
    QProgressBar* progress() const { return progress_; }
    NoteEditor* editor() const;
    kit::Alert* deleteAlert() const;

    void editNote();
    void confirmDelete();

private:
    void rebuild();
    void buildPresent(QVBoxLayout& layout, const CalendarNote& note);
    void buildAbsent(QVBoxLayout& layout);

    AppStore& store_;
    std::string id_;
    std::function<void()> openCalendar_;
    NoteDetailsModel::State state_ = NoteDetailsModel::State::missing;
    QWidget* body_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* openLink_ = nullptr;
    QPushButton* calendar_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPointer<QDialog> editor_;
    QPointer<QDialog> alert_;
};

// The window content the coordinator shows for a note id.
std::unique_ptr<QWidget> makeNoteDetailsWindow(AppStore& store, const std::string& id,
                                               std::function<void()> openCalendar);

}  // namespace qv
