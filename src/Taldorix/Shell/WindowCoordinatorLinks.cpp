// The application's own links: checked at the boundary, then opened through the coordinator.
#include <QLoggingCategory>

#include <algorithm>

#include "Taldorix/Shell/DeepLink.h"
#include "Taldorix/Shell/WindowCoordinator.h"
#include "Taldorix/Store/AppStore.h"
#include "WidgetCore/Asset.h"
#include "WidgetCore/CalendarNote.h"
#include "WidgetCore/CalendarNotes.h"
#include "WidgetCore/Dates.h"

namespace qv {

namespace {

Q_LOGGING_CATEGORY(linksLog, "qv.links")

// The reason only: the link itself is outside text of any length.
bool drop(const char* reason) {
    qCWarning(linksLog, "Dropped an application link: %s", reason);
    return false;
}

}  // namespace

bool WindowCoordinator::openWidgetURL(std::string_view raw) {
    const DeepLink::Parsed parsed = DeepLink::parse(raw);
    if (!parsed.link) return drop(parsed.refusal.c_str());
    const DeepLink& link = *parsed.link;
    switch (link.target) {
    case DeepLink::Target::show:
        settings();
        return true;
    case DeepLink::Target::calendar:
        // A day that does not parse still opens the calendar, without a date.
        calendar(link.value ? Dates::day(*link.value) : std::nullopt);
        return true;
    case DeepLink::Target::note: {
        if (!link.value) return drop("note link without an id");
        const auto& items = store_.calendarNotes().items;
        if (std::none_of(items.begin(), items.end(), [&](const CalendarNote& n) { return n.id == *link.value; }))
            return drop("no note has that id");
        note(*link.value);
        return true;
    }
    case DeepLink::Target::history: {
        if (!link.value) return drop("history link without an id");
        const auto& catalog = store_.catalog();
        if (std::none_of(catalog.begin(), catalog.end(), [&](const Asset& a) { return a.id == *link.value; }))
            return drop("no asset has that id");
        history(*link.value);
        return true;
    }
    }
    return false;
}

}  // namespace qv
