#pragma once

// Starts the application from its desktop entry on behalf of the sandboxed widget host. A
// child started by a confined process would inherit the confinement, so a small helper is
// forked before the sandbox is applied; the host can only ask it to start the application
// (one byte), never say what to run: the helper itself reads the application's link-handler
// entry. The helper ends when the host closes its end (the host exiting included).

namespace qv::widgets {

class AppStarter {
public:
    AppStarter() = default;
    ~AppStarter();
    AppStarter(const AppStarter&) = delete;
    AppStarter& operator=(const AppStarter&) = delete;
    AppStarter(AppStarter&& other) noexcept;
    AppStarter& operator=(AppStarter&& other) noexcept;

    // Forks the helper; call while this process has a single thread.
    static AppStarter fork();

    bool available() const { return fd_ >= 0; }
    // Asks the helper to start the application; false when there is no helper.
    bool start() const;

    // What the helper does on each request: the application's command from its link-handler
    // entry, started in a session of its own; false when no usable entry was found.
    static bool startApplication();

private:
    explicit AppStarter(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace qv::widgets
