/*
 * Reduces QNetworkInformation's reachability to a boolean and announces only flips. start() loads
 * the default backend once, subscribes to its changes and applies the current value at once.
 * Without a backend nothing is subscribed, and the state stays reachable.
 */
#include "Platform/Reachability.h"

#include <QNetworkInformation>

namespace qv {

bool reachableFrom(int value) {
    return static_cast<QNetworkInformation::Reachability>(value) != QNetworkInformation::Reachability::Disconnected;
}

NetworkReachability::NetworkReachability(QObject* parent) : Reachability(parent) {}

bool NetworkReachability::hasBackend() const { return QNetworkInformation::instance() != nullptr; }

void NetworkReachability::start() {
    // A live connection means it is already started; subscribing again would report each change
    // twice.
    if (connection_) return;
    if (!QNetworkInformation::instance()) QNetworkInformation::loadDefaultBackend();
    auto* info = QNetworkInformation::instance();
    if (!info) return;  // no backend: reachable for good
    connection_ = connect(info, &QNetworkInformation::reachabilityChanged, this,
                          [this](QNetworkInformation::Reachability r) { update(reachableFrom(static_cast<int>(r))); });
    // Can emit changed at once when the backend already says disconnected.
    update(reachableFrom(static_cast<int>(info->reachability())));
}

void NetworkReachability::stop() {
    disconnect(connection_);
    connection_ = {};
}

void NetworkReachability::update(bool value) {
    if (value == reachable_) return;
    reachable_ = value;
    emit changed(value);
}

}  // namespace qv
