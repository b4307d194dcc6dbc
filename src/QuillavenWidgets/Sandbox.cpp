/*
 * Builds and applies a Landlock confinement of the calling process. widgetPlan gathers the paths
 * that exist now into a read-only list and a read-write list. applySandbox probes the kernel's
 * ABI, creates a ruleset whose handled rights match that ABI, adds one path-beneath rule per
 * listed path, then sets no-new-privs and restricts itself. A handled right that no rule grants is
 * denied. The TCP rights are handled but no network rule is ever added, so every TCP bind and
 * connect is refused. All rules must be added before restrict_self, which comes last.
 */
#include "QuillavenWidgets/Sandbox.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "WidgetCore/XdgPaths.h"

namespace qv::widgets {
namespace {

// The kernel's interface, spelled out here because the distribution's header predates the
// network and scope fields.
struct RulesetAttr {
    // The filesystem rights the ruleset governs; any of them not granted by a rule beneath a path
    // is denied there.
    std::uint64_t handledAccessFs;
    // The TCP rights governed; with no network rule added, each one handled here is refused
    // outright.
    std::uint64_t handledAccessNet;
    std::uint64_t scoped;
};

// Packed so the 32-bit descriptor follows the 64-bit mask with no padding, in the layout the
// kernel reads for a path-beneath rule.
struct __attribute__((packed)) PathBeneathAttr {
    std::uint64_t allowedAccess;
    std::int32_t parentFd;
};

// Raw numbers of landlock_create_ruleset, landlock_add_rule and landlock_restrict_self, called
// through syscall().
constexpr long sysCreateRuleset = 444;
constexpr long sysAddRule = 445;
constexpr long sysRestrictSelf = 446;
// With a null attribute and size 0, this flag makes create_ruleset return the ABI version instead
// of a descriptor.
constexpr unsigned createRulesetVersion = 1u << 0;
constexpr int rulePathBeneath = 1;

constexpr std::uint64_t fsExecute = 1ull << 0;
constexpr std::uint64_t fsWriteFile = 1ull << 1;
constexpr std::uint64_t fsReadFile = 1ull << 2;
constexpr std::uint64_t fsReadDir = 1ull << 3;
constexpr std::uint64_t fsRemoveDir = 1ull << 4;
constexpr std::uint64_t fsRemoveFile = 1ull << 5;
constexpr std::uint64_t fsMakeChar = 1ull << 6;
constexpr std::uint64_t fsMakeDir = 1ull << 7;
constexpr std::uint64_t fsMakeReg = 1ull << 8;
constexpr std::uint64_t fsMakeSock = 1ull << 9;
constexpr std::uint64_t fsMakeFifo = 1ull << 10;
constexpr std::uint64_t fsMakeBlock = 1ull << 11;
constexpr std::uint64_t fsMakeSym = 1ull << 12;
constexpr std::uint64_t fsRefer = 1ull << 13;     // ABI 2
constexpr std::uint64_t fsTruncate = 1ull << 14;  // ABI 3
constexpr std::uint64_t fsIoctlDev = 1ull << 15;  // ABI 5
constexpr std::uint64_t netBindTcp = 1ull << 0;   // ABI 4
constexpr std::uint64_t netConnectTcp = 1ull << 1;
constexpr std::uint64_t scopeSignal = 1ull << 1;  // ABI 6

// The rights Landlock accepts on a rule for a non-directory; addRule masks file rules down to
// these so that directory bits such as fsReadDir don't get the rule rejected.
constexpr std::uint64_t fileRights = fsExecute | fsWriteFile | fsReadFile | fsTruncate | fsIoctlDev;

// Example: ABI 4 gives the thirteen base bits plus fsRefer and fsTruncate, but not fsIoctlDev. A
// bit newer than the kernel's ABI would make ruleset creation fail.
std::uint64_t handledFs(int abi) {
    std::uint64_t fs = fsExecute | fsWriteFile | fsReadFile | fsReadDir | fsRemoveDir | fsRemoveFile | fsMakeChar |
                       fsMakeDir | fsMakeReg | fsMakeSock | fsMakeFifo | fsMakeBlock | fsMakeSym;
    if (abi >= 2) fs |= fsRefer;
    if (abi >= 3) fs |= fsTruncate;
    if (abi >= 5) fs |= fsIoctlDev;
    return fs;
}

// Closes a non-negative descriptor when it leaves scope; copying is deleted so only one owner ever
// closes it.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Adds one path; a path that is gone is skipped, any other failure is reported.
bool addRule(int ruleset, const std::filesystem::path& path, std::uint64_t access, std::uint64_t handled,
             std::string& error) {
    // O_PATH needs no read permission on the target; the descriptor only names the path to the
    // kernel as parentFd.
    Fd fd(::open(path.c_str(), O_PATH | O_CLOEXEC));
    // ENOENT, ENOTDIR and EACCES mean the path is skipped and true is returned; any other open
    // failure returns false.
    if (fd.get() < 0) return errno == ENOENT || errno == ENOTDIR || errno == EACCES;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return true;
    // Example: a file given the read-write set loses fsMakeReg and fsRemoveFile and keeps read,
    // write and truncate.
    if (!S_ISDIR(st.st_mode)) access &= fileRights;
    // Masking with handled drops bits this ABI lacks, for example fsTruncate below ABI 3.
    PathBeneathAttr rule{access & handled, fd.get()};
    // A rule left with no rights is not sent and counts as success.
    if (rule.allowedAccess == 0) return true;
    if (::syscall(sysAddRule, ruleset, rulePathBeneath, &rule, 0) != 0) {
        error = "rule for " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// An empty path or an error from exists (reported through ec, not thrown) leaves the path out.
void addIfPresent(std::vector<std::filesystem::path>& list, const std::filesystem::path& path) {
    std::error_code ec;
    if (!path.empty() && std::filesystem::exists(path, ec)) list.push_back(path);
}

}  // namespace

int landlockAbi() {
    // On failure syscall returns -1, which maps to 0.
    const long abi = ::syscall(sysCreateRuleset, nullptr, 0, createRulesetVersion);
    return abi > 0 ? int(abi) : 0;
}

SandboxPlan widgetPlan(const std::filesystem::path& snapshotFolder, const std::filesystem::path& placementsFolder,
                       const std::vector<std::filesystem::path>& bundleFolders) {
    SandboxPlan plan;
    addIfPresent(plan.readOnly, snapshotFolder);
    for (const auto& folder : bundleFolders) addIfPresent(plan.readOnly, folder);
    // Libraries, Qt's plug-ins, ICU and time zone data, fonts and their settings.
    for (const char* system : {"/usr", "/lib", "/lib64", "/etc", "/var/cache/fontconfig", "/dev/null", "/dev/urandom"})
        addIfPresent(plan.readOnly, system);
    if (auto data = xdg::dataHome()) addIfPresent(plan.readOnly, *data / "fonts");
    if (auto config = xdg::configHome()) addIfPresent(plan.readOnly, *config / "fontconfig");
    if (auto home = xdg::home()) {
        addIfPresent(plan.readOnly, *home / ".cache" / "fontconfig");
        addIfPresent(plan.readOnly, *home / ".fonts");
        addIfPresent(plan.readOnly, *home / ".Xauthority");
    }
    // The display's cookie; the connection itself is a socket, which Landlock leaves alone.
    if (const char* xauthority = std::getenv("XAUTHORITY"); xauthority && *xauthority)
        addIfPresent(plan.readOnly, xauthority);
    addIfPresent(plan.readWrite, placementsFolder);
    return plan;
}

const char* toString(SandboxOutcome::State state) {
    switch (state) {
    case SandboxOutcome::State::applied: return "applied";
    case SandboxOutcome::State::unsupported: return "unsupported";
    case SandboxOutcome::State::disabled: return "disabled";
    case SandboxOutcome::State::failed: return "failed";
    }
    return "?";
}

SandboxOutcome applySandbox(const SandboxPlan& plan) {
    SandboxOutcome outcome;
    // Probed before the switch check, so outcome.abi reports the kernel even when the sandbox is
    // disabled.
    outcome.abi = landlockAbi();
    // Only the exact value "off" disables it.
    if (const char* env = std::getenv("QUILLAVEN_WIDGETS_SANDBOX"); env && std::strcmp(env, "off") == 0) {
        outcome.state = SandboxOutcome::State::disabled;
        outcome.detail = "switched off by QUILLAVEN_WIDGETS_SANDBOX=off";
        return outcome;
    }
    if (outcome.abi == 0) {
        outcome.state = SandboxOutcome::State::unsupported;
        outcome.detail = "the kernel offers no Landlock";
        return outcome;
    }
    const std::uint64_t handled = handledFs(outcome.abi);
    RulesetAttr attr{handled, outcome.abi >= 4 ? (netBindTcp | netConnectTcp) : 0,
                     outcome.abi >= 6 ? scopeSignal : 0};
    // Older kernels take only the fields they know.
    const std::size_t size = outcome.abi >= 6 ? sizeof attr : outcome.abi >= 4 ? 2 * sizeof(std::uint64_t)
                                                                                 : sizeof(std::uint64_t);
    Fd ruleset(int(::syscall(sysCreateRuleset, &attr, size, 0)));
    if (ruleset.get() < 0) {
        outcome.state = SandboxOutcome::State::failed;
        outcome.detail = std::string("create ruleset: ") + std::strerror(errno);
        return outcome;
    }
    const std::uint64_t read = fsReadFile | fsReadDir;
    // fsTruncate is listed even on ABIs without it; addRule masks it away through handled.
    const std::uint64_t readWrite = read | fsWriteFile | fsMakeReg | fsRemoveFile | fsTruncate;
    for (const auto& path : plan.readOnly) {
        // /dev/null takes writes too; everything else only reads.
        const std::uint64_t access = path == "/dev/null" ? read | fsWriteFile : read;
        // On failure addRule has already written its message into outcome.detail.
        if (!addRule(ruleset.get(), path, access, handled, outcome.detail)) {
            outcome.state = SandboxOutcome::State::failed;
            return outcome;
        }
    }
    for (const auto& path : plan.readWrite)
        if (!addRule(ruleset.get(), path, readWrite, handled, outcome.detail)) {
            outcome.state = SandboxOutcome::State::failed;
            return outcome;
        }
    // Landlock demands no-new-privs before restrict_self; the short-circuit tries restrict only
    // after prctl succeeds. The restriction outlives the ruleset descriptor closed at return.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::syscall(sysRestrictSelf, ruleset.get(), 0) != 0) {
        outcome.state = SandboxOutcome::State::failed;
        outcome.detail = std::string("restrict: ") + std::strerror(errno);
        return outcome;
    }
    outcome.state = SandboxOutcome::State::applied;
    return outcome;
}

}  // namespace qv::widgets
