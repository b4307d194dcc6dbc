#pragma once

// The window every popup card lives in: frameless, above other windows, on every desktop,
// out of the taskbar and pager, and it never takes focus (a click still reaches its view).
// Its opacity follows the card's fade only under a compositing manager; without one the
// fade is skipped: the card shows opaque while its opacity is above 0 and hides at 0, so a
// half-transparent window is never left behind.

#include <memory>
#include <utility>

#include <QPointer>
#include <QWidget>

#include "Taldorix/Popups/PopupDesktop.h"

namespace qv {

class PopupWindow : public QWidget {
    Q_OBJECT
public:
    explicit PopupWindow(const char* accessibleName, QWidget* parent = nullptr);
    ~PopupWindow() override;

    void setCardFrame(const CardBounds& frame);
    void setCardOpacity(double opacity);
    void orderFront();
    // Hides the window and lets its content go at the next turn of the event loop (the
    // content may be the sender of the click that closes the card).
    void orderOut();
    // Takes `content` in place of the current one (which goes as in orderOut).
    void setContent(QWidget* content);

    QWidget* content() const { return content_; }
    bool orderedFront() const { return front_; }
    double cardOpacity() const { return opacity_; }
    bool fades() const { return compositing_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void dropContent();
    void apply();
    void repaintSoon();

    QPointer<QWidget> content_;
    bool compositing_ = false;
    bool front_ = false;
    double opacity_ = 1;
};

// A popup panel of the controllers shown in a PopupWindow, with a `View` made from each
// card the controller gives.
template <class Panel, class View, class Card>
class PopupWindowPanel final : public Panel {
public:
    explicit PopupWindowPanel(const char* accessibleName) : window_(new PopupWindow(accessibleName)) {}
    ~PopupWindowPanel() override {
        if (!window_) return;
        window_->hide();  // gone from the screen now, not when the event loop deletes it
        window_->deleteLater();
    }

    void setContent(Card card) override { window_->setContent(new View(std::move(card))); }
    void setFrame(const CardBounds& frame) override { window_->setCardFrame(frame); }
    void setOpacity(double opacity) override { window_->setCardOpacity(opacity); }
    void orderFront() override { window_->orderFront(); }
    void orderOut() override { window_->orderOut(); }
    bool visible() const override { return window_ && window_->orderedFront(); }
    bool fades() const override { return window_ && window_->fades(); }

    PopupWindow* window() const { return window_; }

private:
    QPointer<PopupWindow> window_;
};

}  // namespace qv
