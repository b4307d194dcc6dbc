#pragma once

// The news card: a header with the megaphone and a close button, the announcement's title
// (two lines at most) and summary (three lines at most) as plain text, and a "Continue"
// button when the announcement has a full text; on the notification surface.

#include <QAbstractButton>
#include <QWidget>

#include "NativeWidgetsUI/Kit/Palette.h"
#include "Taldorix/Popups/PopupDesktop.h"
#include "Taldorix/Popups/Views/PopupSurface.h"

namespace qv {

// A flat button drawn by the card in its own colours.
class CardButton : public QAbstractButton {
    Q_OBJECT
public:
    CardButton(QString text, const char* symbol, QWidget* parent);
    QColor color;
    QColor background = Qt::transparent;
    QFont font;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const char* symbol_;
};

struct NewsPopupLook {
    QString header;
    QString title;
    QString summary;
    QString closeLabel;
    QString continueText;
    QString continueLabel;
    bool hasContinue = false;
    bool rightToLeft = false;
};

NewsPopupLook newsPopupLook(const NewsCard& card);

class NewsPopupView : public QWidget {
    Q_OBJECT
public:
    explicit NewsPopupView(NewsCard card, QWidget* parent = nullptr);

    const NewsPopupLook& look() const { return look_; }
    CardButton* closeButton() const { return close_; }
    CardButton* continueButton() const { return continue_; }  // null without a full text

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    NewsCard card_;
    NewsPopupLook look_;
    Palette palette_;
    SurfaceLook surface_;
    CardButton* close_ = nullptr;
    CardButton* continue_ = nullptr;
};

}  // namespace qv
