/*
 * Turns the update manager's published values into what the strip shows. The manager overload
 * copies the manager's getters into an Input and hands it to the Input overload. That overload
 * picks the mark from the phase, clamps the percent, and keeps the version, byte counts and detail
 * only when the strip is not compact. byteCount writes sizes in decimal units in the system's
 * number format.
 */
#include "Taldorix/Updater/UpdateStripModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QLocale>

#include "Taldorix/Updater/UpdateManager.h"

namespace qv {

UpdateStripModel UpdateStripModel::make(const Input& in, bool persian, bool compact) {
    UpdateStripModel m;
    m.rightToLeft = persian;
    // A busy phase shows the spinner ahead of the other marks, the error phase shows retry, and
    // every other phase shows the check.
    if (UpdateManager::busy(in.phase))
        m.mark = Mark::spinner;
    else if (in.phase == UpdatePhase::error)
        m.mark = Mark::retry;
    else
        m.mark = Mark::check;
    m.label = in.label;
    m.labelLines = compact ? 1 : 3;
    if (!compact) m.version = in.nextVersion;
    m.progress = UpdateManager::showsProgress(in.phase);
    if (m.progress) {
        // The percent is clamped, so a manager value of 130 draws a full bar and -5 an empty one.
        m.percent = std::clamp(in.percent, 0, 100);
        if (!compact) m.bytes = byteCount(in.received) + " / " + byteCount(in.total);
    }
    if (!compact) m.detail = in.detail;
    // Only an error or a rollback makes a tap retry.
    m.tapRetries = in.phase == UpdatePhase::error || in.phase == UpdatePhase::rolledBack;
    return m;
}

UpdateStripModel UpdateStripModel::make(const UpdateManager& manager, bool persian, bool compact) {
    Input in;
    in.phase = manager.phase();
    in.label = manager.label(persian);
    in.percent = manager.percent();
    in.received = manager.received();
    in.total = manager.total();
    in.nextVersion = manager.nextVersion();
    in.detail = manager.detail();
    return make(in, persian, compact);
}

std::string UpdateStripModel::byteCount(std::int64_t bytes) {
    const QLocale locale = QLocale::system();
    if (bytes == 0) return "Zero KB";
    // Magnitudes under 1000 are counted in bytes, and only exactly 1 is singular; negative counts
    // take the same paths through llabs and fabs.
    if (std::llabs(bytes) < 1000) return locale.toString(static_cast<qlonglong>(bytes)).toStdString() + (bytes == 1 ? " byte" : " bytes");
    struct Unit {
        const char* name;
        double size;
        int decimals;
    };
    static constexpr Unit units[] = {{"KB", 1e3, 0}, {"MB", 1e6, 1}, {"GB", 1e9, 2}, {"TB", 1e12, 2}};
    const double value = static_cast<double>(bytes);
    const Unit* unit = &units[0];
    // Picks the largest unit not above the magnitude: 1 500 000 stays at MB, since 1e6 ≤ 1.5e6 <
    // 1e9, and is written "1.5 MB".
    for (const Unit& u : units)
        if (std::fabs(value) >= u.size) unit = &u;
    // A value that rounds up to the next unit is written in it ("1 MB", not "1,000 KB").
    double shown = value / unit->size;
    const double scale = std::pow(10.0, unit->decimals);
    // Worked case: 999 600 bytes is 999.6 KB, which rounds at 0 decimals to 1000, so it moves to
    // MB as 0.9996. That is written "1.0", which the stripping below turns into "1 MB". TB has no
    // next unit, so it keeps counts of 1000 and more.
    if (std::round(std::fabs(shown) * scale) / scale >= 1000.0 && unit != &units[3]) {
        ++unit;
        shown = value / unit->size;
    }
    QString text = locale.toString(shown, 'f', unit->decimals);
    // Trailing zero decimals are dropped ("4 MB", "4.2 MB").
    if (unit->decimals > 0) {
        const QString point = locale.decimalPoint();
        while (text.endsWith('0')) text.chop(1);
        if (text.endsWith(point)) text.chop(point.size());
    }
    return text.toStdString() + " " + unit->name;
}

}  // namespace qv
