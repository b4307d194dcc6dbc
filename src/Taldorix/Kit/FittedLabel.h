#pragma once

// A one-line plain label that takes a slightly smaller face when its room is short, down to a
// share of its size, rather than being cut or wrapping into a taller header. Its minimum width
// is the text at that smallest face.

#include <QLabel>

namespace qv::kit {

class FittedLabel : public QLabel {
    Q_OBJECT

public:
    // `pointSize` and `bold` name the face at full size; the face follows the interface language.
    FittedLabel(double pointSize, bool bold, double minimumScale, QWidget* parent = nullptr);

    void setFittedText(const QString& text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    double pointSize_;
    bool bold_;
    double minimumScale_;
};

}  // namespace qv::kit
