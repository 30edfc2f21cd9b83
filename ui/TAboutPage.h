#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TAboutPage;
}

// The "About" page: what the program is and does.
class TAboutPage : public QWidget {
    Q_OBJECT

  public:
    explicit TAboutPage(QWidget* parent = nullptr);
    ~TAboutPage() override;

    // The page's controls in the order the Tab key visits them.
    QWidgetList TabOrder() const;

  private:
    std::unique_ptr<Ui::TAboutPage> ui;
};
