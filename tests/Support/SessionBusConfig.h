#pragma once

#include <string>

namespace qv::testsupport {

// A private session bus for tests: it listens at "<folder>/bus" and lets every peer own any
// name, send anywhere and watch all traffic. With `anyUser` it also lets other users connect
// (as a shared bus would), so that a test can call from another user id.
inline std::string sessionBusConfig(const std::string& folder, bool anyUser = false) {
    return R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=)" + folder + R"(/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">)" + std::string(anyUser ? "\n    <allow user=\"*\"/>" : "") + R"(
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
}

}  // namespace qv::testsupport
