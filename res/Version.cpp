#include "Version.h"

#include <QGuiApplication>

// Gives the application object the program's metadata as soon as it exists, the way the
// version resource travels with the executable on Windows.
static void applyVersionInformation()
{
    QCoreApplication::setOrganizationName(QStringLiteral(ZEMLO_COMPANY));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZEMLO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(ZEMLO_APP_ID));
}
Q_COREAPP_STARTUP_FUNCTION(applyVersionInformation)
