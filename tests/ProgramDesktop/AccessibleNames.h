#pragma once

// What a program on the test desktop shows, read as a screen reader reads it (AT-SPI): while
// an instance lives, this process answers on the desktop's session bus as the accessibility
// bus's launcher ("org.a11y.Bus", enabled, the bus being the session bus itself), so Qt
// programs started meanwhile publish their accessible trees there.

#include <string>
#include <vector>

#include <memory>

#include <QtGlobal>

namespace qv::programtest {

class AccessibleNames {
public:
    AccessibleNames();
    ~AccessibleNames();
    AccessibleNames(const AccessibleNames&) = delete;
    AccessibleNames& operator=(const AccessibleNames&) = delete;

    // The accessible names of every object the program `pid` publishes, tree order.
    std::vector<std::string> of(qint64 pid) const;
    bool shows(qint64 pid, const std::string& name) const;

private:
    std::unique_ptr<class AccessibilityBusLauncher> launcher_;
};

}  // namespace qv::programtest
