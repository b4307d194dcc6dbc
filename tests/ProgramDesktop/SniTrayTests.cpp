// The tray through StatusNotifierItem: a watcher of the test's own on the desktop's session bus
// stands in for a desktop's tray host; the program registers its item there, its tooltip
// carries the price text, and activating the item opens the menu window at the pointer.

#include <filesystem>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include "Desktop/Desktop.h"
#include "ProgramRun.h"

namespace qv {
namespace {

using test::Desktop;

class FakeWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return items_; }

    // The item's bus name and object path, as its owner announced them.
    QString service;
    QString path;

public slots:
    Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString& item) {
        // Either a bus name (the item at the usual path) or an object path of the caller.
        if (item.startsWith(QLatin1Char('/'))) {
            service = message().service();
            path = item;
        } else {
            service = item;
            path = QStringLiteral("/StatusNotifierItem");
        }
        items_ << service + path;
        emit StatusNotifierItemRegistered(service + path);
    }
    Q_SCRIPTABLE void RegisterStatusNotifierHost(const QString&) {}

signals:
    Q_SCRIPTABLE void StatusNotifierItemRegistered(const QString& item);
    Q_SCRIPTABLE void StatusNotifierHostRegistered();

private:
    QStringList items_;
};

// The text part of the item's ToolTip property: (icon name, icon pixmaps, title, text).
QString tooltipText(QDBusConnection& bus, const QString& service, const QString& path) {
    QDBusMessage get = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("ToolTip");
    const QDBusMessage reply = bus.call(get, QDBus::Block, 3000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    const QDBusArgument tip = reply.arguments().at(0).value<QDBusVariant>().variant().value<QDBusArgument>();
    QString iconName, title, text;
    tip.beginStructure();
    tip >> iconName;
    tip.beginArray();
    while (!tip.atEnd()) {
        int w = 0, h = 0;
        QByteArray bytes;
        tip.beginStructure();
        tip >> w >> h >> bytes;
        tip.endStructure();
    }
    tip.endArray();
    tip >> title >> text;
    tip.endStructure();
    return title + text;
}

TEST(ProgramTray, RegistersAnItemWhoseTooltipHasThePricesAndWhoseActivationOpensTheMenu) {
    ASSERT_TRUE(Desktop::current() && Desktop::current()->ready());
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(Desktop::current()->busAddress()),
                                                        QStringLiteral("sni-watcher"));
    ASSERT_TRUE(bus.isConnected());
    FakeWatcher watcher;
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                   QDBusConnection::ExportScriptableContents | QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));

    {
        programtest::Home home;
        programtest::ProgramRun run(home);
        EXPECT_TRUE(Desktop::waitUntil([&] { return !watcher.service.isEmpty(); }, 30000)) << run.errors();
        ASSERT_TRUE(Desktop::waitUntil([&] { return std::filesystem::exists(home.liveEvidence()); }, 30000));
        // The price text (digits of a quote) reaches the tooltip.
        EXPECT_TRUE(Desktop::waitUntil(
            [&] { return tooltipText(bus, watcher.service, watcher.path).contains(QRegularExpression("[0-9]")); },
            10000))
            << tooltipText(bus, watcher.service, watcher.path).toStdString();

        Desktop::current()->run({"xdotool", "mousemove", "640", "400"});
        QDBusMessage activate = QDBusMessage::createMethodCall(watcher.service, watcher.path,
                                                               QStringLiteral("org.kde.StatusNotifierItem"),
                                                               QStringLiteral("Activate"));
        activate << 640 << 400;
        bus.call(activate, QDBus::Block, 3000);
        std::optional<test::WindowId> menu;
        ASSERT_TRUE(Desktop::waitUntil([&] { return (menu = run.windowOfWidth(344)).has_value(); }, 5000));
        const auto frame = Desktop::current()->geometry(*menu);
        ASSERT_TRUE(frame);
        // Beside the pointer, since such a tray gives no icon rectangle.
        EXPECT_LE(std::abs(frame->x + frame->width / 2 - 640), 1);
    }
    bus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    QDBusConnection::disconnectFromBus(QStringLiteral("sni-watcher"));
}

}  // namespace
}  // namespace qv

#include "SniTrayTests.moc"
