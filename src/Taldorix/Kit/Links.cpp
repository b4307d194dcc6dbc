/*
 * Checks an address before it is opened and turns the result into an OpenResult. checkWebLink runs
 * cheap checks first: empty, byte length, encoding and control characters, scheme, then
 * CalendarNote's rule. Last, the text is parsed strictly with Qt, and the parsed URL's scheme,
 * host and user info are checked again. mapSearch builds the map search address from an encoded
 * place and then must pass the same parse, pinned to the map host over https. open is the only
 * path to QDesktopServices here; a refused check becomes a message in the caller's language.
 */
#include "Taldorix/Kit/Links.h"

#include <QDesktopServices>

#include "NativeWidgetsUI/Kit/NativeWidgetLinks.h"
#include "Taldorix/Texts/KitTexts.h"
#include "WidgetCore/CalendarNote.h"
#include "WidgetCore/Utf8.h"

namespace qv::kit {
namespace {

constexpr std::string_view mapPrefix = "https://www.google.com/maps/search/?api=1&query=";
constexpr std::string_view mapHost = "www.google.com";

bool spaceOrControl(std::string_view text) {
    // Decoded to UTF-16 first, so each character is tested by its Unicode category, not by bytes;
    // U+FFFD is refused as well.
    const QString wide = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (const QChar c : wide) {
        const auto category = c.category();
        if (c.isSpace() || category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph || c == QChar(0xFFFD))
            return true;
    }
    return false;
}

bool webScheme(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    // Everything before the first colon, lowercased for ASCII only, so "HTTPS:" passes this step.
    std::string scheme(text.substr(0, colon));
    for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return scheme == "http" || scheme == "https";
}

LinkCheck refused(LinkProblem problem) { return {QUrl(), problem}; }

// The URL as Qt reads it must still be the web address that was checked.
LinkCheck parsed(std::string_view text) {
    // StrictMode makes a bad percent-encoding leave the URL invalid instead of being corrected.
    QUrl url = QUrl::fromEncoded(QByteArray(text.data(), static_cast<qsizetype>(text.size())), QUrl::StrictMode);
    const QString scheme = url.scheme();
    // Any user info is refused, as is a missing host or a scheme other than http or https.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty() || !url.userInfo().isEmpty())
        return refused(LinkProblem::malformed);
    return {url, LinkProblem::none};
}

OpenResult open(const LinkCheck& check, Language language) {
    // A refused check returns here with its message and is never passed to the desktop.
    if (!check.ok()) return {false, problemText(language, check.problem)};
    if (!QDesktopServices::openUrl(check.url)) return {false, Texts::qtext(language, Texts::Kit::linkOpenFailed)};
    return {true, {}};
}

}  // namespace

LinkCheck checkWebLink(std::string_view text) {
    // Length is checked before the text is decoded and scanned character by character.
    if (text.empty()) return refused(LinkProblem::empty);
    if (text.size() > linkLimit) return refused(LinkProblem::tooLong);
    if (!utf8::valid(text) || spaceOrControl(text)) return refused(LinkProblem::spacesOrControls);
    if (!webScheme(text)) return refused(LinkProblem::notWeb);
    if (!CalendarNote::validLink(text)) return refused(LinkProblem::malformed);
    return parsed(text);
}

LinkCheck mapSearch(std::string_view place) {
    // Trimming only decides whether there is a place at all; the text encoded below is the place
    // as given.
    const QString trimmed = QString::fromUtf8(place.data(), static_cast<qsizetype>(place.size())).trimmed();
    if (trimmed.isEmpty()) return refused(LinkProblem::noPlace);
    const std::string address = std::string(mapPrefix) + NativeWidgetLinks::percentEncode(place);
    // The encoded address is what gets measured, so a place that grows past the limit when encoded
    // is refused.
    if (address.size() > linkLimit) return refused(LinkProblem::tooLong);
    LinkCheck check = parsed(address);
    // Even when it parses, the address must keep exactly the map host and https; otherwise it is
    // refused as malformed.
    if (check.ok() && (check.url.host() != QLatin1String(mapHost.data(), mapHost.size()) ||
                       check.url.scheme() != QLatin1String("https")))
        return refused(LinkProblem::malformed);
    return check;
}

QString problemText(Language language, LinkProblem problem) {
    using Texts::Kit;
    switch (problem) {
    case LinkProblem::none: return {};
    case LinkProblem::empty: return Texts::qtext(language, Kit::linkEmpty);
    case LinkProblem::tooLong: return Texts::qtext(language, Kit::linkTooLong);
    case LinkProblem::spacesOrControls: return Texts::qtext(language, Kit::linkSpacesOrControls);
    case LinkProblem::notWeb: return Texts::qtext(language, Kit::linkNotWeb);
    case LinkProblem::malformed: return Texts::qtext(language, Kit::linkMalformed);
    case LinkProblem::noPlace: return Texts::qtext(language, Kit::mapNoPlace);
    }
    // Reached only by a value outside the listed ones, which then reads as malformed.
    return Texts::qtext(language, Kit::linkMalformed);
}

// Both entry points check again right before opening.
OpenResult openWebLink(std::string_view text, Language language) { return open(checkWebLink(text), language); }

OpenResult openMapSearch(std::string_view place, Language language) { return open(mapSearch(place), language); }

}  // namespace qv::kit
