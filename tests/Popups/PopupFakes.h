/*
 * Gives the popup controllers a scripted PopupDesktop and records what they do with it.
 * FakeDesktop::make wires each desktop hook to a lambda: screen, widget frame and full-screen
 * answers come from the struct's fields, opened histories and articles are appended to its
 * vectors, and each panel factory builds a FakePanel that writes into one of the struct's
 * PanelLogs. The logs are shared_ptrs held by both sides, so a test can still read what a panel
 * was told after the controller drops it. The lambdas capture this, so the FakeDesktop must
 * outlive the PopupDesktop it made.
 */
#pragma once

// A desktop for the popup controllers: screens, the floating widget's frame and the
// full-screen answer set by the test, and panels that record what they were told.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Taldorix/Popups/PopupDesktop.h"

namespace qv::testsupport {

// State one panel was driven into. An opacity of -1 means setOpacity was never called, and fades
// is what the panel answers, so a test can turn it off.
struct PanelLog {
    std::optional<CardBounds> frame;
    double opacity = -1;
    bool front = false;
    int contents = 0;
    int shows = 0;
    bool fades = true;
};

// Base is the panel interface whose methods are overridden here, and Card is the content type it
// is given.
template <class Base, class Card>
class FakePanel final : public Base {
public:
    explicit FakePanel(std::shared_ptr<PanelLog> log) : log_(std::move(log)) {}
    void setContent(Card card) override {
        ++log_->contents;
        last = std::make_shared<Card>(std::move(card));
        // lastCard is a static per Card type, so it holds the newest card given to any panel of
        // that type, even after the panel is destroyed.
        lastCard() = last;
    }
    void setFrame(const CardBounds& frame) override { log_->frame = frame; }
    void setOpacity(double opacity) override { log_->opacity = opacity; }
    // orderFront counts every show, and orderOut only clears front, so shows keeps counting across
    // hide and show cycles while visible follows front.
    void orderFront() override {
        log_->front = true;
        ++log_->shows;
    }
    void orderOut() override { log_->front = false; }
    bool visible() const override { return log_->front; }
    bool fades() const override { return log_->fades; }

    std::shared_ptr<Card> last;
    static std::shared_ptr<Card>& lastCard() {
        static std::shared_ptr<Card> card;
        return card;
    }

private:
    std::shared_ptr<PanelLog> log_;
};

// Two screens side by side, as Qt reports them (y down); the desktop's panel takes 30 pt
// at the top of each.
inline PopupScreen leftScreen() { return {{0, 0, 1280, 800}, {0, 30, 1280, 770}}; }
// Starts at x 1280, just right of leftScreen's 1280-wide frame, and its second rectangle is the
// first minus the 30 pt strip at the top.
inline PopupScreen rightScreen() { return {{1280, 0, 1024, 768}, {1280, 30, 1024, 738}}; }

struct FakeDesktop {
    std::optional<PopupScreen> screen = leftScreen();
    std::optional<CardBounds> widget;
    bool fullscreen = false;
    std::vector<std::string> histories;
    std::vector<std::string> articles;
    std::shared_ptr<PanelLog> price = std::make_shared<PanelLog>();
    std::shared_ptr<PanelLog> news = std::make_shared<PanelLog>();
    std::shared_ptr<PanelLog> prayer = std::make_shared<PanelLog>();
    // Counts prayer panel creations only, so a test can tell a new prayer panel from a reused one.
    int prayerPanels = 0;

    std::shared_ptr<PopupDesktop> make() {
        auto d = std::make_shared<PopupDesktop>();
        d->popupScreen = [this] { return screen; };
        d->widgetFrame = [this] { return widget; };
        d->frontmostIsFullscreen = [this](const PopupScreen&) { return fullscreen; };
        d->makePricePanel = [this] { return std::make_unique<FakePanel<PricePanel, PriceCard>>(price); };
        d->makeNewsPanel = [this] { return std::make_unique<FakePanel<NewsPanel, NewsCard>>(news); };
        d->makePrayerPanel = [this] {
            ++prayerPanels;
            return std::make_unique<FakePanel<PrayerPanel, PrayerCard>>(prayer);
        };
        d->openHistory = [this](const std::string& id) { histories.push_back(id); };
        d->openNews = [this](const DesktopNews& n) { articles.push_back(n.id); };
        return d;
    }
};

}  // namespace qv::testsupport
