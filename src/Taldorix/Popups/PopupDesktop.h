#pragma once

// What the popup controllers need of the desktop, kept free of any window toolkit so the
// controllers run in tests with fakes: the screen for popups, the floating widget's frame,
// the full-screen test, the windows that show the cards and the windows a card opens.
// Rectangles are in the desktop's global space with y growing down (Qt's screen space).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WidgetCore/DesktopNews.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/Preferences.h"
#include "WidgetCore/PrayerTimes.h"
#include "WidgetCore/PricePopup.h"
#include "WidgetCore/WidgetSize.h"

namespace qv {

struct PopupScreen {
    CardBounds frame;  // the whole screen
    CardBounds work;   // less the desktop's panels
    bool operator==(const PopupScreen&) const = default;
};

// A frameless card window above other windows that never takes focus.
class PopupPanel {
public:
    virtual ~PopupPanel() = default;
    virtual void setFrame(const CardBounds& frame) = 0;
    virtual void setOpacity(double opacity) = 0;
    // Shows the card without activating it or the application.
    virtual void orderFront() = 0;
    // Hides the card and drops its content.
    virtual void orderOut() = 0;
    virtual bool visible() const = 0;
    // Whether the card's opacity shows on screen (under a compositing manager); without it
    // only the card's place and whether it shows at all are seen.
    virtual bool fades() const { return true; }
};

struct PriceCard {
    std::vector<PopupQuote> quotes;
    Preferences preferences;
    PricePopup popup;  // the count-ups as recorded; the view animates them by `now`
    std::function<Instant()> now;
    std::function<void(const std::string&)> onQuote;
};

struct NewsCard {
    DesktopNews news;
    Preferences preferences;
    std::function<void()> onClose;
    std::function<void()> onContinue;
};

struct PrayerCard {
    PrayerMoment moment;
    Preferences preferences;
};

class PricePanel : public PopupPanel {
public:
    virtual void setContent(PriceCard card) = 0;
};
class NewsPanel : public PopupPanel {
public:
    virtual void setContent(NewsCard card) = 0;
};
class PrayerPanel : public PopupPanel {
public:
    virtual void setContent(PrayerCard card) = 0;
};

struct PopupDesktop {
    // The floating widget's screen, else the primary, else the first; none without screens.
    std::function<std::optional<PopupScreen>()> popupScreen;
    // The floating widget's frame while it is shown.
    std::function<std::optional<CardBounds>()> widgetFrame;
    // Whether another program's window fills the screen.
    std::function<bool(const PopupScreen&)> frontmostIsFullscreen;
    std::function<std::unique_ptr<PricePanel>()> makePricePanel;
    std::function<std::unique_ptr<NewsPanel>()> makeNewsPanel;
    std::function<std::unique_ptr<PrayerPanel>()> makePrayerPanel;
    std::function<void(const std::string&)> openHistory;
    std::function<void(const DesktopNews&)> openNews;

    // The screen a card may open on now: none without a screen or under a full-screen window.
    std::optional<PopupScreen> usableScreen() const;
    std::optional<CardBounds> occupied() const { return widgetFrame ? widgetFrame() : std::nullopt; }
};

}  // namespace qv
