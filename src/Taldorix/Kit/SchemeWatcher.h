#pragma once

// Follows the desktop's appearance (light or dark, reduced motion and transparency) so a
// window redraws with the right palette when the desktop switches.

#include <QObject>

#include "Platform/Appearance.h"

namespace qv::kit {

class SchemeWatcher : public QObject {
    Q_OBJECT

public:
    explicit SchemeWatcher(QObject* parent = nullptr);

    const Appearance& appearance() const { return appearance_; }
    bool dark() const { return appearance_.dark; }

public slots:
    // Reads the appearance again (the desktop's monitor calls it on every change; tests call it
    // after changing the override) and signals what changed.
    void recheck();

signals:
    void changed(const qv::Appearance& appearance);
    void schemeChanged(bool dark);

private:
    Appearance appearance_;
};

}  // namespace qv::kit
