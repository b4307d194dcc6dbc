#pragma once

// One custom colour of the floating widget: a row with the title, a swatch that opens an editor
// below it and a reset button; the editor holds the saturation/brightness area with its hue
// slider, a button for the desktop's colour dialog, the hex field and seven quick colours.
// Everything reads and writes one colour text of the copy ("#RRGGBB", or empty for the theme's
// colour); the editor keeps only its hue, saturation and brightness.

#include <functional>
#include <string>

#include <QWidget>

#include "Taldorix/Settings/ColorRules.h"
#include "WidgetCore/Language.h"

class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;

namespace qv {

// The colour text a row edits.
struct ColorBinding {
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;
};

// The area and the hue slider. Laid out left to right in every language.
class InlineSpectrum : public QWidget {
    Q_OBJECT
public:
    InlineSpectrum(ColorBinding value, QWidget* parent = nullptr);

    const settings::Hsb& state() const { return hsb_; }
    QWidget* area() const { return area_; }
    QSlider* hueSlider() const { return slider_; }
    // Writes the editor's colour into the value.
    void commit();
    // Reads the value (or the fallback) into the editor; an invalid value changes nothing.
    void synchronize(const std::string& fallback);
    void setLanguage(Language language);
    // A press or drag at a point of the area (its own coordinates).
    void pick(QPointF point);

private:
    ColorBinding value_;
    settings::Hsb hsb_;
    QWidget* area_;
    QSlider* slider_;
};

class InlineColor : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* quickColors[] = {"#3478F6", "#7667DC", "#4FAF91", "#BE6489",
                                                  "#B58349", "#17243B", "#F5F3EF"};

    InlineColor(ColorBinding value, QWidget* parent = nullptr);

    // Shows the row again: title, the fallback "#RRGGBB" and the language.
    void load(const QString& title, const std::string& fallback, Language language);
    bool expanded() const { return expanded_; }
    void setExpanded(bool expanded);

    QToolButton* swatch() const { return swatch_; }
    QToolButton* resetButton() const { return reset_; }
    QLineEdit* hexField() const { return hex_; }
    InlineSpectrum* spectrum() const { return spectrum_; }
    QToolButton* quickButton(int index) const { return quick_[index]; }
    // The colour shown by the swatch.
    QColor shown() const;

private:
    ColorBinding value_;
    std::string fallback_;
    Language language_;
    bool expanded_ = false;
    std::string lastValue_;
    QLabel* title_;
    QToolButton* swatch_;
    QToolButton* reset_;
    QWidget* editor_;
    InlineSpectrum* spectrum_;
    QToolButton* well_;
    QLineEdit* hex_;
    QToolButton* quick_[7];
};

}  // namespace qv
