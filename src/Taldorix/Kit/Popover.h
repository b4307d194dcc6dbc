#pragma once

// A popover: a small rounded window anchored to the control that opened it, with an arrow
// pointing at that control. It closes on Escape, on a click outside and when its anchor goes
// away; `dismissed` tells the opener either way.

#include <QFrame>
#include <QPointer>
#include <QRect>

namespace qv::kit {

// Where the popover sits relative to its anchor; the arrow is on the anchor's side.
enum class PopoverEdge { below, above };

struct PopoverPlacement {
    QRect frame;       // the popover's window, arrow included, in global coordinates
    PopoverEdge edge;  // the side it ended up on
    int arrowX;        // the arrow tip's x inside the frame
};

// Centred on the anchor on the preferred side; on the other side when the preferred one has
// no room on the screen; moved sideways to stay on the screen.
PopoverPlacement placePopover(const QRect& anchor, const QSize& content, const QRect& screen, PopoverEdge preferred);

class Popover : public QFrame {
    Q_OBJECT

public:
    static constexpr int arrowHeight = 8;
    static constexpr int radius = 12;

    explicit Popover(QWidget* parent = nullptr);

    // The popover's content, laid out inside its rounded body (owned by the popover).
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    // The size of the content area (without the arrow).
    void setContentSize(const QSize& size);

    // Shows the popover at its anchor (a widget on screen) and gives it the keyboard.
    void showFor(QWidget* anchor, PopoverEdge preferred = PopoverEdge::below);
    PopoverEdge edge() const { return edge_; }
    QWidget* anchor() const { return anchor_; }

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void layoutContent();

    QWidget* content_ = nullptr;
    QSize contentSize_{240, 160};
    QPointer<QWidget> anchor_;
    PopoverEdge edge_ = PopoverEdge::below;
    int arrowX_ = 0;
};

}  // namespace qv::kit
