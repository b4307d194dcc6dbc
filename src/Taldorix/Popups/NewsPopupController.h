#pragma once

// The announcement popup: the queue of unseen announcements, the one on screen and its
// timing. At most one presentation is tried a second. A presented announcement leaves the
// queue when it shows, but is written to the shown-ids file only once it was seen: on
// screen for its full time, or closed or opened by the user. One cut short (by a shutdown)
// shows again after a restart. Without a desktop (tests of the store) it keeps only the
// state; with one it shows and places the card's panel.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Taldorix/Popups/PopupDesktop.h"
#include "WidgetCore/DesktopNews.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/NewsQueue.h"
#include "WidgetCore/Preferences.h"

namespace qv {

class NewsPopupController {
public:
    static constexpr std::size_t storageLimit = 65536;  // bytes of the shown-ids file
    static constexpr double attemptSpacing = 1;

    NewsPopupController(std::filesystem::path storageURL, std::function<Instant()> presentationTime,
                        std::function<void()> onPresent);

    static constexpr int cardRows = 3;  // the card is as large as a price card of 3 rows

    // From then on cards show on this desktop; none keeps only the state.
    void setDesktop(std::shared_ptr<const PopupDesktop> desktop);

    NewsQueue& queue() { return queue_; }
    const NewsQueue& queue() const { return queue_; }
    const std::filesystem::path& storageURL() const { return storageURL_; }

    // Replaces the queue with the shown-ids file when it reads and decodes within its limit;
    // otherwise keeps the queue as it is and logs why. A file that cannot be read (damaged,
    // too large, a link) is replaced by the next write.
    void restore();
    // The announcements of one poll: they wait unless shown already.
    void ingest(const std::vector<DesktopNews>& items, Instant at);
    // One step of the popup at `now`; see the .cpp for the three cases.
    void tick(Instant now, const Preferences& preferences, bool prayerVisible);
    // The first moment from `now` on at which a tick (without the prayer's floor) changes
    // anything: the next presentation attempt while an announcement waits; for a shown card
    // its fade (every tick of it), or at once when its preferences or place on the desktop
    // differ from what it shows. A card holding still needs no tick.
    Instant nextChange(Instant now, const Preferences& preferences) const;
    // Hides the card and forgets its announcement; the queue stays.
    void dismiss();

    const std::optional<DesktopNews>& current() const { return current_; }
    const std::optional<Instant>& startedAt() const { return startedAt_; }
    const std::optional<Preferences>& renderedPreferences() const { return renderedPreferences_; }
    Instant nextPresentation() const { return nextPresentation_; }
    double alpha() const { return alpha_; }
    bool shown() const { return startedAt_.has_value(); }
    NewsPanel* panel() const { return panel_.get(); }
    // The frame last given to the panel.
    const std::optional<CardBounds>& frame() const { return frame_; }
    // The card's frame while it is on screen.
    std::optional<CardBounds> shownFrame() const { return panel_ && startedAt_ ? frame_ : std::nullopt; }
    // Whether the desktop asks for reduced motion: the card then does not fade out. Never
    // when unset.
    std::function<bool()> reduceMotion;

private:
    void saveQueue() const;
    // Writes the shown ids once the current announcement was seen.
    void remember();
    void updateContent(const Preferences& preferences);
    void updateFrame(const PopupScreen& screen, const Preferences& preferences);
    CardBounds frameOn(const PopupScreen& screen, const Preferences& preferences) const;

    NewsQueue queue_;
    std::optional<DesktopNews> current_;
    std::optional<Instant> startedAt_;
    std::optional<Preferences> renderedPreferences_;
    Instant nextPresentation_;
    double alpha_ = 0;
    bool unsaved_ = false;  // the current announcement is not yet in the file
    std::shared_ptr<const PopupDesktop> desktop_;
    std::unique_ptr<NewsPanel> panel_;
    std::optional<CardBounds> frame_;
    std::filesystem::path storageURL_;
    std::function<Instant()> presentationTime_;
    std::function<void()> onPresent_;
};

}  // namespace qv
