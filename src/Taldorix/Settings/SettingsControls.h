#pragma once

// The small building blocks of the Settings pages: labels in the application's faces, notes
// in the secondary colour, a switch row, a labelled picker and a divider. Each setter changes
// only what differs and never fires the control's own signals, so a page can show the copy
// again after every edit.

#include <QComboBox>
#include <QLabel>
#include <QStringList>
#include <QWidget>

class QBoxLayout;
class QFrame;

namespace qv::kit {
class Switch;
}

namespace qv::settings {

// A label at `size` points (bold or regular); a note is 11 pt, secondary and wrapped.
QLabel* label(QWidget* parent, double size = 14, bool bold = false);
QLabel* note(QWidget* parent);
QFrame* divider(QWidget* parent);
// Sets the text only when it changed (keeps selections and layouts quiet).
void setText(QLabel& label, const QString& text);

// A title, a flexible space and a switch. The title also toggles the switch.
class SwitchRow : public QWidget {
    Q_OBJECT
public:
    explicit SwitchRow(QWidget* parent = nullptr);
    void set(const QString& title, bool on, bool enabled = true);
    kit::Switch* toggle() const { return switch_; }
    QLabel* title() const { return title_; }

signals:
    void toggled(bool on);

protected:
    void mousePressEvent(class QMouseEvent* event) override;

private:
    QLabel* title_;
    kit::Switch* switch_;
};

// A title and a pop-up menu of options, side by side, or the menu under the title where the
// row is too narrow for both.
class PickerRow : public QWidget {
    Q_OBJECT
public:
    explicit PickerRow(QWidget* parent = nullptr);
    void set(const QString& title, const QStringList& options, int current, bool enabled = true);
    QComboBox* picker() const { return picker_; }
    QLabel* title() const { return title_; }
    QSize minimumSizeHint() const override;

signals:
    void chosen(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();

    QLabel* title_;
    QComboBox* picker_;
    QBoxLayout* row_;
};

}  // namespace qv::settings
