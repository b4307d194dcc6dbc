/*
 * The full text of an announcement, read from and written to JSON with four string keys. It is
 * checked by reusing the announcement rules on its id, title and summary.
 */
#include "WidgetCore/DesktopNewsArticle.h"

#include "WidgetCore/DesktopNews.h"
#include "WidgetCore/Json.h"
#include "WidgetCore/Utf8.h"

namespace qv {

DesktopNewsArticle DesktopNewsArticle::fromJson(const json::Json& v) {
    json::requireObject(v, "article");
    return DesktopNewsArticle{json::requireString(v, "id"), json::requireString(v, "title"),
                              json::requireString(v, "summary"), json::requireString(v, "body")};
}

json::OrderedJson DesktopNewsArticle::toJson() const {
    json::OrderedJson o;
    o["id"] = id;
    o["title"] = title;
    o["summary"] = summary;
    o["body"] = body;
    return o;
}

bool DesktopNewsArticle::valid(std::string_view requested) const {
    // Without an end of validity the instant plays no part.
    return id == requested && DesktopNews(id, title, summary, true, std::nullopt).valid(Instant{}) &&
           utf8::scalarCount(body) <= bodyLimit;
}

}  // namespace qv
