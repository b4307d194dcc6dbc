#include "Platform/UpdateManager.h"

#include <array>
#include <optional>

#include "WidgetCore/Build.h"

namespace qv {

namespace {

// Strict major.minor.patch: each part 0 or one to nine digits without a leading zero.
std::optional<std::array<long, 3>> versionComponents(std::string_view text) {
    std::array<long, 3> parts{};
    std::size_t pos = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        if (k > 0) {
            if (pos >= text.size() || text[pos] != '.') return std::nullopt;
            ++pos;
        }
        const std::size_t start = pos;
        long value = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') value = value * 10 + (text[pos++] - '0');
        const std::size_t digits = pos - start;
        if (digits == 0 || digits > 9 || (digits > 1 && text[start] == '0')) return std::nullopt;
        parts[k] = value;
    }
    if (pos != text.size()) return std::nullopt;
    return parts;
}

bool newer(std::string_view a, std::string_view b) {
    auto x = versionComponents(a);
    auto y = versionComponents(b);
    return x && y && *x > *y;
}

}  // namespace

UpdateManager::UpdateManager(const Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

void UpdateManager::setPhase(std::string phase) {
    if (phase == phase_) return;
    phase_ = std::move(phase);
    emit phaseChanged();
}

bool UpdateManager::busy(std::string_view phase) {
    return phase == updatePhase::checking || phase == updatePhase::downloading || phase == updatePhase::verifying ||
           phase == updatePhase::installing;
}

void UpdateManager::start(bool automatic) { automatic_ = automatic; }

void UpdateManager::stop() {}

void UpdateManager::check(bool) {}

void UpdateManager::announced(std::string_view version) {
    if (!automatic_ || busy(phase_) || !newer(version, Build::version())) return;
    const Instant now = clock_.now();
    if (now < nextAnnouncedCheck_) return;
    nextAnnouncedCheck_ = now + announcedSpacing;
    check(false);
}

}  // namespace qv
