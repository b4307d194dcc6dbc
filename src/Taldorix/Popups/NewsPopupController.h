#pragma once

// The announcement popup's state: the queue of unseen announcements, the one on screen and
// its timing. At most one presentation is tried a second; a presented announcement is
// written to the shown-ids file before it shows. Its window comes with the desktop widget.

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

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

    NewsQueue& queue() { return queue_; }
    const NewsQueue& queue() const { return queue_; }
    const std::filesystem::path& storageURL() const { return storageURL_; }

    // Replaces the queue with the shown-ids file when it reads and decodes within its limit;
    // otherwise keeps the queue as it is. Nothing is reported.
    void restore();
    // The announcements of one poll: they wait unless shown already.
    void ingest(const std::vector<DesktopNews>& items, Instant at);
    // One step of the popup at `now`; see the .cpp for the three cases.
    void tick(Instant now, const Preferences& preferences, bool prayerVisible);
    // Hides the card and forgets its announcement; the queue stays.
    void dismiss();

    const std::optional<DesktopNews>& current() const { return current_; }
    const std::optional<Instant>& startedAt() const { return startedAt_; }
    const std::optional<Preferences>& renderedPreferences() const { return renderedPreferences_; }
    Instant nextPresentation() const { return nextPresentation_; }
    double alpha() const { return alpha_; }
    bool shown() const { return startedAt_.has_value(); }

    // Whether a card may open now (a screen for popups, no full-screen window in front);
    // always when unset.
    std::function<bool()> canShow;
    // Whether the desktop asks for reduced motion: the card then does not fade out. Never
    // when unset.
    std::function<bool()> reduceMotion;

private:
    void saveQueue() const;

    NewsQueue queue_;
    std::optional<DesktopNews> current_;
    std::optional<Instant> startedAt_;
    std::optional<Preferences> renderedPreferences_;
    Instant nextPresentation_;
    double alpha_ = 0;
    std::filesystem::path storageURL_;
    std::function<Instant()> presentationTime_;
    std::function<void()> onPresent_;
};

}  // namespace qv
