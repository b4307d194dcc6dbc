#pragma once

// logind's manager on a test's own bus, as much of it as sleep needs: Inhibit hands out delay
// locks (the far end of a pipe, so the test sees when a holder lets go) and PrepareForSleep
// is sent on request.

#include <poll.h>
#include <unistd.h>

#include <vector>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QStringList>

namespace qv::testsupport {

class FakeLogind final : public QDBusVirtualObject {
public:
    static constexpr const char* service = "org.freedesktop.login1";
    static constexpr const char* path = "/org/freedesktop/login1";
    static constexpr const char* interface = "org.freedesktop.login1.Manager";

    // The arguments of each Inhibit call (what, who, why, mode).
    std::vector<QStringList> inhibits;

    ~FakeLogind() override {
        for (int fd : ends_) ::close(fd);
    }

    // Whether every holder of the lock handed out `index`-th has let go of it.
    bool released(std::size_t index) const {
        if (index >= ends_.size()) return false;
        pollfd p{ends_[index], 0, 0};
        return ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
    }

    void prepareForSleep(const QDBusConnection& bus, bool start) const {
        QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(path), QString::fromLatin1(interface),
                                                         QStringLiteral("PrepareForSleep"));
        signal << start;
        bus.send(signal);
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
        if (message.interface() != QLatin1String(interface) || message.member() != QLatin1String("Inhibit"))
            return false;
        QStringList arguments;
        for (const QVariant& argument : message.arguments()) arguments << argument.toString();
        inhibits.push_back(arguments);
        int ends[2];
        if (::pipe(ends) != 0) return false;
        ends_.push_back(ends[0]);
        const QDBusUnixFileDescriptor handed(ends[1]);  // keeps its own copy
        ::close(ends[1]);
        bus.send(message.createReply(QVariant::fromValue(handed)));
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

private:
    std::vector<int> ends_;
};

}  // namespace qv::testsupport
