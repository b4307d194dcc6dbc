#pragma once

// The rows of the selected day's notes: each a delete button at the left and a note card
// beside it. Rows are painted by a list view that only lays out and draws what is on screen,
// so a day with a thousand notes stays quick. A click on the card opens the note, the trash
// button asks to delete it, and the card's context menu offers Edit note and Open details.
// Keyboard: Return opens, Delete asks to delete, the menu key opens the context menu.

#include <string>
#include <vector>

#include <QListView>

#include "Taldorix/Calendar/CalendarWindowModel.h"

class QMenu;

namespace qv {

class NoteRowModel;
class NoteRowDelegate;

// Where the parts of a row sit, for a row of the given width.
struct NoteRowGeometry {
    QRectF deleteButton;
    QRectF card;
    QRectF column;   // the texts inside the card
    QRectF title;
    QRectF badge;
    QRectF reminder;  // empty without a reminder line
    QRectF icons;     // empty without link and place
    QRectF stripe;    // the note's colour at the card's right
    double height;    // the row with the gap under it
};

class NoteRowList : public QListView {
    Q_OBJECT

public:
    static constexpr double rowGap = 9;
    static constexpr double buttonSize = 24;

    explicit NoteRowList(QWidget* parent = nullptr);
    ~NoteRowList() override;

    // Returns whether anything changed.
    bool setRows(std::vector<NoteRow> rows, Language language);
    const std::vector<NoteRow>& rows() const;
    NoteRowGeometry geometryOf(int row) const;
    // The context menu of a row as it would open now (the caller owns it).
    QMenu* menuFor(int row);

signals:
    void openRequested(const std::string& id);
    void editRequested(const std::string& id);
    void deleteRequested(const std::string& id);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void requestDelete(int row);

    NoteRowModel* model_;
    NoteRowDelegate* delegate_;
    Language language_;
};

}  // namespace qv
