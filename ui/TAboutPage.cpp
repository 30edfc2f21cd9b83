/*
 * Sets up the About page from its designer form, which it owns through ui, and gives the Tab key
 * its one stop, the about text.
 */
#include "TAboutPage.h"

#include "ui_TAboutPage.h"

TAboutPage::TAboutPage(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TAboutPage>()) {
    ui->setupUi(this);
    setObjectName("HelpTabSheet");
}

TAboutPage::~TAboutPage() = default;

QWidgetList TAboutPage::TabOrder() const {
    return {ui->AboutText};
}
