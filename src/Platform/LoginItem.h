#pragma once

// The login item: whether the application starts when the user logs in. On Linux it is an
// XDG autostart entry, "~/.config/autostart/<id>.desktop", that runs our program.

#include <filesystem>
#include <string>
#include <vector>

namespace qv {

enum class LoginItemStatus { notRegistered, enabled, requiresApproval, notFound };

const char* toString(LoginItemStatus status);

class LoginItemService {
public:
    virtual ~LoginItemService() = default;
    virtual LoginItemStatus status() const = 0;
    // Both throw on failure.
    virtual void registerItem() = 0;
    virtual void unregisterItem() = 0;
};

// The autostart entry. Its status:
//   no file                                              notRegistered
//   a file that is not a readable regular file           notFound (left alone)
//   a file whose Exec does not run our program           notRegistered (registering replaces it)
//   ours, but turned off by the desktop's startup settings
//     (Hidden=true or X-GNOME-Autostart-enabled=false)     requiresApproval
//   ours                                                 enabled
// Registering writes the entry (owner-only, atomic); unregistering removes it when it runs
// our program and leaves anyone else's file alone.
class AutostartEntry final : public LoginItemService {
public:
    struct Options {
        std::string id = "ir.taldorix.Taldorix";  // file name without ".desktop"
        std::string name = "Quillaven";
        std::vector<std::string> command;  // program (absolute path) and its arguments
        std::filesystem::path folder;      // default: $XDG_CONFIG_HOME/autostart (none without a home)
    };

    explicit AutostartEntry(Options options);

    LoginItemStatus status() const override;
    void registerItem() override;
    void unregisterItem() override;

    std::filesystem::path file() const;
    // The whole entry as it is written.
    std::string contents() const;

    static constexpr std::size_t sizeLimit = 64 * 1024;

private:
    Options options_;
};

}  // namespace qv
