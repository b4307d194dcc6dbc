#pragma once

// Opening outside addresses: web links (http and https only) and the map search for a place.
// Every address is checked again right before it is opened, whoever built it; a refused one
// is not opened and the caller gets a message saying why.

#include <string>
#include <string_view>

#include <QString>
#include <QUrl>

#include "WidgetCore/Language.h"

namespace qv::kit {

enum class LinkProblem { none, empty, tooLong, spacesOrControls, notWeb, malformed, noPlace };

struct LinkCheck {
    QUrl url;  // valid only when problem is none
    LinkProblem problem = LinkProblem::none;
    bool ok() const { return problem == LinkProblem::none; }
};

// The longest link opened, in UTF-8 bytes.
inline constexpr std::size_t linkLimit = 2048;

// An http or https address with a host, no user or password, no white space or control
// characters, at most linkLimit bytes (the text as given: trimming is the caller's choice).
LinkCheck checkWebLink(std::string_view text);
// The web map's search page for a place: "https://www.google.com/maps/search/?api=1&query="
// with the place percent-encoded by our own encoder ("+" and "&" included). A place that is
// empty after trimming is refused.
LinkCheck mapSearch(std::string_view place);

// What the user reads when a link is refused; empty for none.
QString problemText(Language language, LinkProblem problem);

struct OpenResult {
    bool opened = false;
    QString message;  // why not, in the language; empty when opened
};

// Checks and opens with the desktop's browser.
OpenResult openWebLink(std::string_view text, Language language);
OpenResult openMapSearch(std::string_view place, Language language);

}  // namespace qv::kit
