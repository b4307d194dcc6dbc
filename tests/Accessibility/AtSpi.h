#pragma once

// Reads this process's accessibility tree the way a screen reader does: over the AT-SPI bus
// (found through org.a11y.Bus on the session bus), with plain D-Bus calls. The program under
// test answers from this same thread, so every call spins the event loop until its reply.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QDBusConnection>
#include <QString>
#include <QStringList>

namespace qv::atspi {

// State bits of AT-SPI (AtspiStateType).
enum State : int {
    checked = 4,
    focusable = 11,
    focused = 12,
    selected = 23,
    showing = 25,
    visible = 30,
};

struct Node {
    QString service;
    QString path;
    QString role;  // the role's name, e.g. "push button"
    QString name;
    QString description;
    std::uint64_t states = 0;
    QStringList interfaces;
    QStringList labelledBy;  // names of the nodes in its "labelled by" relations
    std::vector<Node> children;

    bool has(State s) const { return (states >> s) & 1u; }
    // Depth first, this node included.
    template <class F>
    void visit(const F& f, int depth = 0) const {
        f(*this, depth);
        for (const Node& c : children) c.visit(f, depth + 1);
    }
};

class Reader {
public:
    Reader();
    bool ready() const { return connection_.has_value() && connection_->isConnected(); }
    QString error() const { return error_; }

    // The windows of this application (the children of its root), each with its whole tree.
    std::vector<Node> windows(int maxNodes = 6000);
    // The window whose name is `title` (empty: not found).
    std::optional<Node> window(const QString& title);

private:
    Node read(const QString& service, const QString& path, int depth, int& budget);
    QString appService();

    std::optional<QDBusConnection> connection_;
    QString error_;
    QString service_;
};

}  // namespace qv::atspi
