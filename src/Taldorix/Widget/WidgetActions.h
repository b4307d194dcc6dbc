#pragma once

// Where the widget's clicks go: the window coordinator's operations, handed in by the host so
// the face knows no windows. An absent action does nothing.

#include <functional>
#include <string>

#include <QPoint>
#include <QString>
#include <QUrl>

namespace qv {

struct WidgetActions {
    std::function<void(const std::string& id)> history;
    std::function<void()> settings;
    std::function<void()> calendar;  // at today
    std::function<void()> converter;
    std::function<void()> hide;
    // Absent: the desktop's default handler.
    std::function<void(const QUrl&)> openUrl;
    // The header was pressed to drag the panel; absent: the window manager moves the window.
    std::function<void(const QPoint& global)> drag;
    // Absent: the clipboard.
    std::function<void(const QString&)> copyText;
};

// The maker's rates page, opened by the globe tool.
inline const QUrl& marketWebsite() {
    static const QUrl url(QStringLiteral("https://taldorix.ir/rates"));
    return url;
}

}  // namespace qv
