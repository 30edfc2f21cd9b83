#include "Program.h"

#include "Main.h"
#include "TApplication.h"
#include "TDialogFitter.h"

#include <QIcon>

#include <memory>

namespace {

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {48, 128, 256})
        icon.addFile(QString(":/icons/quendrel-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

void PrepareApplication(QApplication& application) {
    application.setApplicationName("Quendrel");
    // Docks and Wayland compositors match the window to quendrel.desktop.
    QGuiApplication::setDesktopFileName("quendrel");
    QApplication::setWindowIcon(ProgramIcon());
    application.installEventFilter(new TDialogFitter(&application));
}

int RunProgram() {
    std::unique_ptr<TForm1> form;
    try {
        form = std::make_unique<TForm1>();
    } catch (const std::exception& error) {
        TApplication::ShowException(error);
        return 1;
    }
    form->show();
    return QApplication::exec();
}
