#pragma once

// An ordinary window of the coordinator's catalogue: it hosts one content widget, and closing
// it only hides it (the coordinator then releases the content).

#include <QWidget>

#include <memory>

namespace qv {

class CatalogueWindow : public QWidget {
    Q_OBJECT
public:
    CatalogueWindow();

    // Replaces the content; null releases it.
    void setContent(std::unique_ptr<QWidget> content);
    QWidget* content() const { return content_; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* content_ = nullptr;
};

}  // namespace qv
