#pragma once

// A row of the rate and city choosers: a painted button with an optional logo, a title, an
// optional second line and a trailing symbol (a check mark on the chosen entry). The whole row
// is the hit area; it mirrors in right-to-left layouts. Screen readers hear the chosen entry as
// checked; a click only asks for the choice, which the chooser then shows with setChosen.

#include <functional>
#include <string>

#include <QAbstractButton>

namespace qv::settings {

class ChooserRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit ChooserRow(QWidget* parent = nullptr);

    // `logo` paints into the leading 28 x 24 frame; none leaves no room for it.
    void setLogo(std::function<void(QPainter&, const QRectF&)> logo);
    void setTitles(const QString& title, const QString& detail);
    // An empty name draws no symbol.
    void setSymbol(std::string name);
    const std::string& symbol() const { return symbol_; }
    void setChosen(bool chosen) { setChecked(chosen); }
    QString detail() const { return detail_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    std::function<void(QPainter&, const QRectF&)> logo_;
    QString detail_;
    std::string symbol_;
};

}  // namespace qv::settings
