#pragma once

// The sheet in which a note is written or changed. It edits a copy; only Save hands the
// finished note to the store, and it stays open with the store's message when the store
// refuses it. Escape cancels; Return saves while Save is enabled.

#include <memory>

#include "Taldorix/Calendar/NoteEditorModel.h"
#include "Taldorix/Kit/Sheet.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qv {

class AppStore;
class IranianFrieze;
class JalaliDatePicker;

class NoteEditor : public kit::Sheet {
    Q_OBJECT

public:
    static constexpr int width = 620;
    static constexpr int height = 700;

    NoteEditor(AppStore& store, CalendarNote note, QWidget* parent);

    const NoteEditorModel& model() const { return model_; }
    // The parts, for tests.
    QLineEdit* titleField() const { return title_; }
    QPlainTextEdit* bodyField() const { return body_; }
    QLineEdit* linkField() const { return link_; }
    QLineEdit* locationField() const { return location_; }
    QComboBox* colorPicker() const { return color_; }
    QComboBox* reminderPicker() const { return reminder_; }
    QComboBox* hourPicker() const { return hour_; }
    QComboBox* minutePicker() const { return minute_; }
    QComboBox* countPicker() const { return count_; }
    QComboBox* intervalPicker() const { return interval_; }
    JalaliDatePicker* datePicker() const { return date_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* openButton() const { return open_; }
    QPushButton* mapButton() const { return map_; }
    QLabel* titleCounter() const { return titleCounter_; }
    QLabel* saveError() const { return saveError_; }
    // The messages shown now, top to bottom.
    QStringList messages() const;

    // Save: true when the store took the note (the sheet then closes).
    bool saveNote();

private:
    void build();
    void refresh();
    void fillIntervals();

    AppStore& store_;
    NoteEditorModel model_;
    IranianFrieze* frieze_ = nullptr;
    QLabel* headerDate_ = nullptr;
    JalaliDatePicker* date_ = nullptr;
    QLineEdit* title_ = nullptr;
    QPlainTextEdit* body_ = nullptr;
    QLabel* titleCounter_ = nullptr;
    QLabel* bodyCounter_ = nullptr;
    QLabel* missingTitle_ = nullptr;
    QLineEdit* link_ = nullptr;
    QPushButton* open_ = nullptr;
    QLineEdit* location_ = nullptr;
    QPushButton* map_ = nullptr;
    QComboBox* color_ = nullptr;
    QComboBox* reminder_ = nullptr;
    QComboBox* hour_ = nullptr;
    QComboBox* minute_ = nullptr;
    QComboBox* count_ = nullptr;
    QComboBox* interval_ = nullptr;
    QLabel* reminderNote_ = nullptr;
    QWidget* passedTimeRow_ = nullptr;
    QLabel* passedTime_ = nullptr;
    QLabel* badLink_ = nullptr;
    QLabel* longLocation_ = nullptr;
    QLabel* storeError_ = nullptr;
    QLabel* saveError_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
};

}  // namespace qv
